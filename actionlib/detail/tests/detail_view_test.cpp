// The action detail view against the web double on 8080/8081 of the test's own loopback address:
// what it shows of an item, praise with the service's answer, the login check, and the download
// notifications of its item and of others.
#include "detail_fixture.h"

#include "actionlib/detail/dlg_act_info_panel.h"
#include "actionlib/lib/act_list.h"
#include "actionlib/web/web_worker.h"
#include "actionlib/widgets/gif_progress_ctrl.h"
#include "actionlib/widgets/img_view_ctrl.h"
#include "actionlib/widgets/my_button.h"
#include "actionlib/widgets/static_ex.h"
#include "uibase/language.h"

#include <QFontMetrics>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QUrl>

namespace
{

using namespace detailtest;
using hometest::shown;

const std::string kPraise = "/qor/action/praise";
const std::string kDetail = "/qor/action/detail";

// Each test gets a running web double and a view already on screen. The bar is made before the
// panel because the panel's constructor takes it.
class DetailViewTest : public DetailTest
{
protected:
    void SetUp() override
    {
        DetailTest::SetUp();
        startSim();
        bar = new CDlgActInfoOptionBar;
        bar->Create(QRect(0, 0, 900, 50), &host, 1);
        panel = new CDlgActInfoPanel(bar);
        panel->Create(QRect(0, 50, 900, 600), &host, 2);
        host.show();
    }
    // The state of the three right-hand controls.
    std::string downloadState() const
    {
        // The names of the visible controls are joined in a fixed order, each with a space after
        // it. Comparing with "download " therefore also proves that the other two are hidden.
        std::string s;
        if (shown(static_cast<QWidget*>(panel->GetDownloadButton()))) s += "download ";
        if (shown(panel->GetProgress())) s += "progress ";
        if (shown(static_cast<QWidget*>(panel->GetDownloadedButton()))) s += "downloaded ";
        return s;
    }
    void click(CMyButton* b) { QTest::mouseClick(static_cast<QWidget*>(b), Qt::LeftButton); }
    // Until the view's requests are answered.
    void waitForTheView()
    {
        // Waiting runs the event loop, so replies can arrive. A failure here ends only this
        // helper, not the test that called it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->IsBusy(); }, 30000));
    }
    // Fills the view and waits for the service's detail.
    void show(const ActItemData& item)
    {
        panel->SetActData(item);
        waitForTheView();
    }
    // Clicks b and waits until the panel handled the click and what it asked was answered.
    void clickAndHandle(CMyButton* b)
    {
        click(b);
        // The click reaches the panel as a posted message. Without delivering it first, the panel
        // would not yet be busy and the wait below would end before any request had been sent.
        hometest::deliverPosts();
        waitForTheView();
    }
    int praiseCountOf(int id) const { return entry(id)["praise"].asInt(); }

    CDlgActInfoOptionBar* bar = nullptr;
    CDlgActInfoPanel* panel = nullptr;
};

TEST_F(DetailViewTest, ShowsTheItem)
{
    const ActItemData wave = action(104); // picture and video
    show(wave);
    EXPECT_EQ(bar->GetTitle(), wave.sName);
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->GetUrl(), wave.sVideoUrl);
    EXPECT_FALSE(wave.sVideoUrl.isEmpty());
    EXPECT_EQ(panel->GetDescLabel()->GetText(), wave.sDesc);
    EXPECT_EQ(downloadState(), "download ");

    const struct {
        int type;
        int seconds;
        const char* icon;
        const char* duration;
    } rows[] = {{1, 0, "actbasic.png", "00:00"},
                {2, 75, "actmusic.png", "01:15"},
                {3, 3600, "actstory.png", "60:00"},
                {0, 6000, "", "100:00"}};
    // The same view is filled again for each row. Type 0 comes after type 3, so its empty icon
    // also proves that the icon of the row before was removed.
    for (const auto& r : rows) {
        ActItemData item = wave;
        item.nType = r.type;
        item.nTimeLen = r.seconds;
        show(item);
        EXPECT_EQ(panel->GetTypeIconName().toStdString(), r.icon);
        EXPECT_EQ(panel->GetTypeIcon()->GetImage() != nullptr, r.type != 0) << "no icon for type 0";
        EXPECT_EQ(panel->GetDurationLabel()->GetText().toStdString(), r.duration);
    }

    // Layout: the video centred, the controls under it.
    EXPECT_EQ(video->Widget()->geometry(), QRect(180, 10, 540, 350));
    EXPECT_EQ(static_cast<QWidget*>(panel->GetPraiseButton())->pos(), QPoint(180, 435));
    // The video is 540 wide in a panel of 900, so it starts at (900 - 540) / 2 = 180.
    // QRect::right() is the last column inside, hence the - 1: the button ends at 719, flush with
    // the video.
    EXPECT_EQ(static_cast<QWidget*>(panel->GetDownloadButton())->geometry().right(), 180 + 540 - 1);
}

TEST_F(DetailViewTest, AnItemInTheDownloadedListShowsOnlyTheDownloadedButton)
{
    const ActItemData item = action(101);
    // The item is listed before the view is filled, so the state is there from the start and no
    // download notification is needed.
    ASSERT_TRUE(AddDownloadedItem(item));
    show(item);
    EXPECT_EQ(downloadState(), "downloaded ");
}

TEST_F(DetailViewTest, PraiseIsSentOnceAndCountsWhenTheServiceTakesIt)
{
    // Read before anything is praised, since the praise below changes what the service counts. The
    // label must go from n to n + 1.
    const int n = praiseCountOf(102);
    show(action(102));
    EXPECT_FALSE(panel->IsPraised());
    EXPECT_EQ(panel->GetCountLabel()->GetText(), QString::number(n)) << "from the detail reply";
    ASSERT_EQ(requestsTo(kDetail).size(), 1u);
    EXPECT_EQ(requestsTo(kDetail)[0]["json"]["userId"].asString(), "42");

    clickAndHandle(panel->GetPraiseButton());
    ASSERT_EQ(requestsTo(kPraise).size(), 1u);
    EXPECT_EQ(requestsTo(kPraise)[0]["json"]["praiseObjectId"].asString(), "102");
    EXPECT_EQ(requestsTo(kPraise)[0]["json"]["praiseUserId"].asString(), "42");
    EXPECT_TRUE(panel->IsPraised());
    EXPECT_EQ(panel->GetCountLabel()->GetText(), QString::number(n + 1));

    // The expected box is registered before the click, because it opens while the click is being
    // handled.
    boxes.expect(IDOK, language_loadstringa("ID_TEXT_CLICK_PARISE_TIP"));
    clickAndHandle(panel->GetPraiseButton());
    EXPECT_EQ(boxes.count(), 1u);
    EXPECT_EQ(requestsTo(kPraise).size(), 1u) << "a second click sends nothing";

    // Opened again, the service says the user praised it.
    show(action(102));
    EXPECT_TRUE(panel->IsPraised());
    EXPECT_EQ(panel->GetCountLabel()->GetText(), QString::number(n + 1));
}

// Mended: a detail request that failed showed a praise count of 0 as if the service had sent it.
TEST_F(DetailViewTest, MendedAFailedDetailSaysSoWhereTheCountWouldStand)
{
    const char* faults[] = {"badjson", "status", "drop"};
    for (const char* fault : faults) {
        SCOPED_TRACE(fault);
        // A fault spoils one request and is then used up: each round sets its own, and the show()
        // after the loop gets a proper reply.
        ASSERT_GE(sim->addFault(QString::fromStdString(kDetail), QLatin1String(fault)), 0);
        show(action(102));
        EXPECT_EQ(panel->GetCountLabel()->GetText(), language_loadstringa("ID_TEXT_DETAIL_FAILED"));
        EXPECT_FALSE(panel->IsPraised());
        // The text fits beside the praise button.
        const QFontMetrics metrics(panel->GetCountLabel()->font());
        EXPECT_GE(panel->GetCountLabel()->width(),
                  metrics.horizontalAdvance(panel->GetCountLabel()->GetText()));
        // A failed detail leaves the count unknown but does not lock the praise button.
        EXPECT_TRUE(static_cast<QWidget*>(panel->GetPraiseButton())->isEnabled());
    }
    show(action(102));
    EXPECT_EQ(panel->GetCountLabel()->GetText(), QString::number(praiseCountOf(102)));
}

// Mended: the detail request blocked the window while the view was filled.
TEST_F(DetailViewTest, MendedASlowDetailLeavesTheWindowWorkingAndAReturnDropsItsAnswer)
{
    // The service keeps this answer back until releaseFault is called with the number returned
    // here.
    const int held = sim->addFault(QString::fromStdString(kDetail), QStringLiteral("hold"));
    panel->SetActData(action(102));
    EXPECT_EQ(bar->GetTitle(), action(102).sName);
    bool timerFired = false;
    // A zero timer fires only when the event loop runs. That it fires while the request is still
    // unanswered shows that the window's thread is not blocked.
    QTimer::singleShot(0, [&] { timerFired = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return timerFired && requestsTo(kDetail).size() == 1; }, 30000));
    EXPECT_TRUE(panel->IsBusy());
    EXPECT_EQ(panel->GetCountLabel()->GetText(), language_loadstringa("ID_TEXT_REQUEST_WAITING"));
    EXPECT_FALSE(static_cast<QWidget*>(panel->GetPraiseButton())->isEnabled());
    // Return: the view goes while its request is out; the answer finds nobody.
    delete panel;
    panel = nullptr;
    // The answer is released only after the view is deleted, so it is sure to come too late.
    // Waiting for the request count to reach 0 and then delivering the posts brings out anything
    // that would still reach for the deleted panel.
    ASSERT_TRUE(sim->releaseFault(held));
    ASSERT_TRUE(QTest::qWaitFor([] { return qor::web::RunningWebRequests() == 0; }, 30000));
    hometest::deliverPosts();
}

TEST_F(DetailViewTest, APraiseTheServiceRefusesKeepsTheCount)
{
    const int n = praiseCountOf(105);
    show(action(105));
    // A well-formed reply with a false status is a refusal, unlike the broken replies of the
    // detail test above. The count must stay at n and the button must remain usable.
    Json::Value refused;
    refused["body"]["status"] = false;
    refused["body"]["info"] = "9999";
    ASSERT_GE(sim->addFault(QString::fromStdString(kPraise), QStringLiteral("json"), refused), 0);
    clickAndHandle(panel->GetPraiseButton());
    ASSERT_EQ(requestsTo(kPraise).size(), 1u);
    EXPECT_FALSE(panel->IsPraised());
    EXPECT_EQ(panel->GetCountLabel()->GetText(), QString::number(n));
    // The user may try again (the double counted the first one, so it refuses this one too).
    clickAndHandle(panel->GetPraiseButton());
    EXPECT_EQ(requestsTo(kPraise).size(), 2u);
    EXPECT_FALSE(panel->IsPraised());
    EXPECT_EQ(panel->GetCountLabel()->GetText(), QString::number(n));
}

TEST_F(DetailViewTest, WithoutLoginEveryButtonAsksAndSendsNothing)
{
    show(action(103));
    // Taken after the view was filled, so its detail request is already counted and any increase
    // would come from the clicks.
    const size_t before = sim->requests().size();
    // The login is dropped only now; the view was filled for a logged-in user, so just the clicks
    // meet the missing login.
    g_userinfo.bLogin = 0;
    for (CMyButton* b : {panel->GetPraiseButton(), panel->GetDownloadButton()}) {
        boxes.expect(IDOK, language_loadstringa("ID_TEXT_ASKLOGIN"));
        const BOOL checked = b->GetChecked();
        clickAndHandle(b);
        EXPECT_NE(b->GetChecked(), checked) << "its look flips";
    }
    EXPECT_EQ(boxes.count(), 2u);
    EXPECT_EQ(sim->requests().size(), before);
    EXPECT_EQ(downloadState(), "download ");
}

TEST_F(DetailViewTest, DownloadNotificationsOfItsItemOnly)
{
    const ActItemData item = action(106);
    show(item);
    ActItemData other = action(107);
    // Calls the observers directly, with no download running. The states below are read without
    // pumping events, so the view must have handled a notification by the time this returns.
    const auto notify = [](UINT id, UINT w, LPARAM l) { g_actUpdateMangr.NotifyObservers(int(id), 0, w, l); };

    // Progress carries the item id and the percentage. A result carries success as 1 or 0 and a
    // pointer to the item, which must live until the call returns.
    notify(NOTIFY_MSG_ACTLIB_DOWNLOAD_PROGRESS, other.nItemId, 50);
    notify(NOTIFY_MSG_ACTLIB_DOWNLOAD_RESULT, 1, reinterpret_cast<LPARAM>(&other));
    EXPECT_EQ(downloadState(), "download ") << "another item's notifications change nothing";

    notify(NOTIFY_MSG_ACTLIB_DOWNLOAD_PROGRESS, item.nItemId, 37);
    EXPECT_EQ(downloadState(), "progress ");
    EXPECT_EQ(panel->GetProgress()->GetLabel()->GetText(), QStringLiteral("37%"));
    // A failed result brings the download button back. The progress sent next must be accepted
    // again, so a failure does not end the item's notifications.
    notify(NOTIFY_MSG_ACTLIB_DOWNLOAD_RESULT, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(downloadState(), "download ");

    notify(NOTIFY_MSG_ACTLIB_DOWNLOAD_PROGRESS, item.nItemId, 90);
    notify(NOTIFY_MSG_ACTLIB_DOWNLOAD_RESULT, 1, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(downloadState(), "downloaded ");
}

TEST_F(DetailViewTest, DownloadFromTheViewAndReturn)
{
    const ActItemData item = action(110);
    show(item);
    clickAndHandle(panel->GetDownloadButton());
    // The view can stop being busy before the download is finished, so the end is awaited
    // separately, by the button that appears.
    ASSERT_TRUE(qor::pumpingWait([&] { return downloadState() == "downloaded "; }, 20000));
    std::vector<ActItemData> listed;
    // The download must also be entered in the stored action list, as its single item.
    ASSERT_TRUE(ReadActList(listed));
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].nItemId, item.nItemId);

    // Stands in for the container that owns the bar. It is set before the return click, since the
    // bar reports the click to its owner.
    qor::testing::RecordingMessageTarget container;
    bar->SetOwner(&container.window());
    click(bar->GetReturnButton());
    ASSERT_TRUE(container.waitFor(WM_MSG_ACTLIB_ACTINFO_RETURN_CLICKED));
    const auto m = container.messagesOf(WM_MSG_ACTLIB_ACTINFO_RETURN_CLICKED)[0];
    // The message carries the bar's parent window and the bar itself. Both are cast to QWidget*
    // before the comparison, because the address of a base can differ from that of the whole
    // object.
    EXPECT_EQ(m.wParam, reinterpret_cast<WPARAM>(static_cast<QWidget*>(&host)));
    EXPECT_EQ(m.lParam, reinterpret_cast<LPARAM>(static_cast<QWidget*>(bar)));
}

} // namespace

namespace
{

// The real surface (Qt Multimedia): a video it cannot play is reported and the player stops.
TEST(MediaVideoSurface, AVideoThatCannotBePlayedIsReported)
{
    QWidget host;
    // Declared after host and so destroyed before it, while the parent of the video's widget still
    // exists.
    std::unique_ptr<IVideoSurface> video = CreateVideoSurface(&host);
    ASSERT_NE(video->Widget(), nullptr);
    EXPECT_EQ(video->Widget()->parentWidget(), &host);
    QTemporaryDir dir;
    // The folder is new and empty, so the file cannot exist; the address is well formed and only
    // playing it can fail.
    const QString missing = QUrl::fromLocalFile(dir.filePath(QStringLiteral("none.mp4"))).toString();
    video->SetUrl(missing);
    EXPECT_EQ(video->GetUrl(), missing);
    // The player reports the error some time after SetUrl has returned, so events are pumped until
    // the text appears. An empty address then clears it.
    ASSERT_TRUE(qor::pumpingWait([&] { return !video->ErrorText().isEmpty(); }, 20000));
    video->SetUrl(QString());
    EXPECT_TRUE(video->ErrorText().isEmpty());
}

} // namespace
