// The home panels and filter bars against the web double on 8080/8081 of the test's own loopback
// address: the queries they send, how a reply fills the boxes, downloads with and without a
// logged-in user, the app install request, the busy spell of the bars on the steppable clock, the
// path button, and the replies and results that are not the panel's.
#include "home_fixture.h"

#include "actionlib/home/dlg_unit_group_box.h"
#include "actionlib/home/option_bars.h"
#include "actionlib/lib/act_list.h"
#include "actionlib/lib/act_tasks.h"
#include "actionlib/lib/module_resources.h"
#include "actionlib/web/http_oper.h"
#include "actionlib/widgets/async_get_pic_task.h"
#include "actionlib/widgets/color_button.h"
#include "actionlib/widgets/image_view_panel.h"
#include "actionlib/widgets/widget_globals.h"
#include "actionlib/widgets/static_ex.h"
#include "uibase/language.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <memory>

namespace
{

using namespace hometest;

const std::string kActList = "/qor/action/getListByPage";
const std::string kActHot = "/qor/action/getListByPageHost";
// The same constant plants faults with addFault and picks out requests with requestsTo, so both
// speak of the same path.
const std::string kAppList = "/opencenter/app/accessGetListByPage";

// Every test begins with the double already listening, because a panel sends its list query as
// soon as it is created. Faults meant for that first query must therefore be planted before
// makePanel.
class HomePanelTest : public HomeTest
{
protected:
    void SetUp() override
    {
        // The base part comes first: it sets the action folder, the library window and the
        // logged-in user. If startSim fails an ASSERT, GoogleTest skips the test body.
        HomeTest::SetUp();
        startSim();
    }
    // Pads the expected ids with zeros to 20 entries, because shownIds gives one entry for each
    // tile and 0 for a hidden one. ids({201, 202}) is those two and eighteen zeros; ids({}) means
    // that no tile is shown.
    std::vector<uint32_t> ids(std::initializer_list<uint32_t> first) const
    {
        std::vector<uint32_t> out(first);
        out.resize(20, 0);
        return out;
    }
    // Searches hidden tiles as well, by the id they hold, and gives null when none has it.
    CDlgUnitBase* tileWithId(const CDlgHomePanelBase* panel, uint32_t id) const
    {
        for (CDlgUnitBase* t : panel->GetAllTiles())
            if (t->GetItemID() == id) return t;
        return nullptr;
    }
    static QString text(const char* name) { return language_loadstringa(name); }
};

// Mended: a list that timed out or failed left the boxes empty without a word.
TEST_F(HomePanelTest, MendedAFailedListSaysSoOverTheEmptyBoxes)
{
    // The client gives up on a reply that does not come after a second (the test's own time-out).
    struct ShortTimeOut {
        ShortTimeOut() { CHttpOper::SetTimeoutsForTesting(10000, 1000); }
        // As a destructor this also runs when an ASSERT leaves the test early, so the one-second
        // time-out does not reach later tests.
        ~ShortTimeOut() { CHttpOper::SetTimeoutsForTesting(0, 0); }
    } shortTimeOut;
    // The two panels fail in different ways, the action list by a reply that never comes in time
    // and the app list by a status 500, and the loop expects the same line from both.
    const int held = sim->addFault(QString::fromStdString(kActList), QStringLiteral("hold"));
    Json::Value error;
    error["status"] = 500;
    ASSERT_GT(sim->addFault(QString::fromStdString(kAppList), QStringLiteral("status"), error), 0);
    CDlgActLibPanel* actions = makePanel<CDlgActLibPanel>();
    CDlgAppLibPanel* apps = makePanel<CDlgAppLibPanel>();
    for (CDlgHomePanelBase* panel :
         {static_cast<CDlgHomePanelBase*>(actions), static_cast<CDlgHomePanelBase*>(apps)}) {
        ASSERT_TRUE(qor::pumpingWait([&] { return !panel->GetFailureLine()->isHidden(); }, 30000));
        EXPECT_EQ(panel->GetFailureLine()->GetText(), text("ID_TEXT_LIBRARY_LIST_FAILED"));
        EXPECT_EQ(shownIds(panel), ids({}));
        // Over the boxes, below their titles, and as wide as the panel's content.
        const QRect line = panel->GetFailureLine()->geometry();
        // For boxes that start at 220 the line must begin at 270 or lower, which leaves the titles
        // readable.
        EXPECT_GE(line.top(), panel->GetBoxes().front()->geometry().top() + 50);
        EXPECT_GE(line.width(), 900);
    }
    sim->releaseFault(held);
    // A query that succeeds takes the line away.
    auto* bar = new CDlgActOptionBar;
    bar->Create(QRect(0, 0, 1000, 50), &host, 1);
    bar->SetOwner(actions);
    // The click reaches the action panel by way of SetOwner and makes it send a fresh query, the
    // first since the one that timed out.
    QTest::mouseClick(static_cast<QWidget*>(bar->GetTypeButton(0)), Qt::LeftButton);
    ASSERT_TRUE(qor::pumpingWait([&] { return shown(actions->GetAllTiles().front()); }, 30000));
    EXPECT_TRUE(actions->GetFailureLine()->isHidden());
}

// Mended: the lists shared one worker of the pool, so an action list that stalled held up the
// app list behind it.
TEST_F(HomePanelTest, MendedAStalledActionListHoldsUpNoAppList)
{
    const int held = sim->addFault(QString::fromStdString(kActList), QStringLiteral("hold"));
    CDlgActLibPanel* actions = makePanel<CDlgActLibPanel>();
    // Only when the stalled request has reached the double is it certain that the app panel's
    // query starts behind it.
    ASSERT_TRUE(waitForRequests(kActList, 1));
    CDlgAppLibPanel* apps = makePanel<CDlgAppLibPanel>();
    // If the app list had to wait for the action list, this would run into its 20 seconds, since
    // the hold is released only further down.
    ASSERT_TRUE(waitFilled(apps));
    // The action list is still out, and answers once the service lets it go.
    EXPECT_EQ(shownIds(actions), ids({}));
    EXPECT_TRUE(actions->GetFailureLine()->isHidden());
    ASSERT_TRUE(sim->releaseFault(held));
    ASSERT_TRUE(waitFilled(actions));
    EXPECT_TRUE(actions->GetFailureLine()->isHidden());
}

TEST_F(HomePanelTest, ActionPanelQueriesAtCreationAndFillsBoxesInOrder)
{
    // Seven items are enough to run over into the second box: 101 to 105 fill the five tiles of
    // box 0, and 106 and 107 go to box 1.
    replyWithActions(kActList.c_str(), {101, 102, 103, 104, 105, 106, 107});
    // Recorded before the panel exists, so that item 103 already counts as downloaded when the
    // reply fills its tile.
    ActItemData done;
    done.nItemId = 103;
    done.sGuid = QStringLiteral("{0000AAAA-0000-0000-0000-000000000103}");
    ASSERT_TRUE(AddDownloadedItem(done));

    CDlgActLibPanel* panel = makePanel<CDlgActLibPanel>();
    ASSERT_TRUE(waitFilled(panel));
    const auto sent = requestsTo(kActList);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FALSE(sent[0]["json"].isMember("actionType")) << "type 0 (all)";
    EXPECT_EQ(sent[0]["json"]["page"].asString(), "1");
    EXPECT_EQ(sent[0]["json"]["pageSize"].asString(), "20");

    EXPECT_EQ(shownIds(panel), ids({101, 102, 103, 104, 105, 106, 107}));
    // This local hides the fixture's member of the same name, which the download tests use to
    // answer message boxes.
    const auto boxes = panel->GetBoxes();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(panel->GetTiles(boxes[1])[1]->GetItemID(), 107u) << "box 1 takes items 6 and 7";
    for (CDlgUnitBase* t : panel->GetAllTiles()) {
        if (!shown(t)) continue;
        SCOPED_TRACE(t->GetItemID());
        EXPECT_EQ(rightHand(t), t->GetItemID() == 103 ? "open" : "download");
    }
    EXPECT_EQ(tileWithId(panel, 103)->GetActData().sGuid, done.sGuid) << "the recorded GUID";
    EXPECT_EQ(tileWithId(panel, 101)->GetName(), QString::fromStdString(entry(101)["name"].asString()));
    EXPECT_EQ(panel->GetBanner()->geometry(), QRect(0, 10, 1000, 200));
    // Four boxes share 1000 pixels less five gaps of 10: 950 / 4 gives 237. The top of 220 is the
    // banner's end at 210 plus a gap, and 480 is what remains of the height of 700.
    EXPECT_EQ(boxes[1]->geometry(), QRect(10 + 237 + 10, 220, 237, 480));
}

TEST_F(HomePanelTest, AppPanelQueriesAllTypesTenItems)
{
    // No reply is planted here, so the ids below are the app entries of the double's own
    // catalogue.
    CDlgAppLibPanel* panel = makePanel<CDlgAppLibPanel>();
    ASSERT_TRUE(waitFilled(panel));
    const auto sent = requestsTo(kAppList);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FALSE(sent[0]["json"].isMember("actionType")) << "type -1";
    EXPECT_EQ(sent[0]["json"]["page"].asString(), "1");
    EXPECT_EQ(sent[0]["json"]["pageSize"].asString(), "10");
    EXPECT_EQ(shownIds(panel), ids({201, 202, 203, 204}));
    // This runs over all twenty tiles, the hidden ones included.
    for (CDlgUnitBase* t : panel->GetAllTiles())
        EXPECT_NE(rightHand(t), "open");
}

TEST_F(HomePanelTest, MoreLinksPostTheSortKindOfTheirBox)
{
    // A panel whose boxes have the kinds of a row of the table.
    struct KindsPanel : CDlgActLibPanel {
        std::array<int, 4> kinds;
        explicit KindsPanel(std::array<int, 4> k) : kinds(k) {}
        // The override can only serve boxes made after construction: during a base constructor the
        // base's own MakeBox would run, and kinds would not be set yet.
        CDlgUnitGroupBoxBase* MakeBox(int index) override
        {
            auto* box = new CDlgActUnitGroupBox(kinds[size_t(index)], QStringLiteral("Box"));
            box->SetOwner(this);
            return box;
        }
    };
    host.show();
    const struct {
        std::array<int, 4> kinds;
        // Kinds 1, 2, 3 and 4 post the sorts 3, 2, 4 and 1. The second row holds kinds outside
        // that range, which all post 0.
        std::array<WPARAM, 4> sorts;
    } rows[] = {{{1, 2, 3, 4}, {3, 2, 4, 1}}, {{7, 0, 5, -1}, {0, 0, 0, 0}}};
    for (const auto& row : rows) {
        // waitFor counts all recorded messages, so those of the previous row must go before four
        // new ones are awaited.
        library.clear();
        auto* panel = new KindsPanel(row.kinds);
        panel->Create(QRect(0, 0, 1000, 700), &host, 1000);
        const auto boxes = panel->GetBoxes();
        for (CDlgUnitGroupBoxBase* box : boxes) {
            auto* link = static_cast<CDlgActUnitGroupBox*>(box)->GetMoreLink();
            QTest::mouseClick(static_cast<QWidget*>(link), Qt::LeftButton);
        }
        ASSERT_TRUE(library.waitFor(WM_MSG_LINKMORE, 4));
        const auto posted = library.messagesOf(WM_MSG_LINKMORE);
        // The links were clicked in box order, and posted messages arrive in the order they were
        // posted, so message i belongs to box i.
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(posted[i].wParam, row.sorts[i]) << "kind " << row.kinds[i];
            EXPECT_EQ(posted[i].lParam, reinterpret_cast<LPARAM>(static_cast<QWidget*>(boxes[i])));
        }
        // Deleted by hand so that the next row's panel does not share the host with this one; the
        // lParam checks above need the boxes alive.
        delete panel;
    }
}

TEST_F(HomePanelTest, TileClickGoesToTheLibraryWindow)
{
    CDlgActLibPanel* panel = makePanel<CDlgActLibPanel>();
    ASSERT_TRUE(waitFilled(panel));
    host.show();
    CDlgUnitBase* tile = panel->GetAllTiles()[2];
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(tile->width() / 2, 4));
    // The click is posted on, not handled within mouseClick, hence the wait.
    ASSERT_TRUE(library.waitFor(WM_MSG_ACTLIB_ACTUNIT_CLICKED));
    const auto m = library.messagesOf(WM_MSG_ACTLIB_ACTUNIT_CLICKED)[0];
    EXPECT_EQ(m.wParam, 0u);
    EXPECT_EQ(m.lParam, reinterpret_cast<LPARAM>(tile));
    // A tile that is not the panel's is not passed on.
    panel->OnActUnitClicked(0, reinterpret_cast<LPARAM>(tile));
    deliverPosts();
    EXPECT_EQ(library.messagesOf(WM_MSG_ACTLIB_ACTUNIT_CLICKED).size(), 1u);
}

TEST_F(HomePanelTest, TypeClickQueriesAndTheButtonsComeBackOnTheFirstTickAfterTheReply)
{
    CDlgActLibPanel* panel = makePanel<CDlgActLibPanel>();
    ASSERT_TRUE(waitFilled(panel));
    auto* bar = new CDlgActOptionBar;
    bar->Create(QRect(0, 0, 1000, 50), &host, 1);
    bar->SetOwner(panel);
    host.show();

    QTest::mouseClick(static_cast<QWidget*>(bar->GetTypeButton(2)), Qt::LeftButton);
    // The first request came from the panel's creation, the second from the click, which is why
    // index 1 is read below.
    ASSERT_TRUE(waitForRequests(kActList, 2));
    // These checks cannot race with the reply: even if it is already in, the buttons stay off
    // until the clock is stepped.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(static_cast<QWidget*>(bar->GetTypeButton(i))->isEnabled()) << i;
        EXPECT_EQ(bar->GetTypeButton(i)->GetChecked(), i == 2 ? TRUE : FALSE) << i;
    }
    EXPECT_EQ(requestsTo(kActList)[1]["json"]["actionType"].asString(), "2");
    // The bar and the panel hear the reply one after the other, in either order.
    ASSERT_TRUE(qor::pumpingWait(
        [&] {
            return !bar->IsBusy() && shownIds(panel) == ids({109, 108, 107, 106});
        },
        20000))
        << "music, newest first";
    EXPECT_FALSE(static_cast<QWidget*>(bar->GetTypeButton(0))->isEnabled()) << "until the next tick";
    // One timer period of the bar, so exactly one tick: it finds m_busy cleared and enables the
    // buttons.
    clock.advance(100);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(static_cast<QWidget*>(bar->GetTypeButton(i))->isEnabled()) << i;
}

TEST_F(HomePanelTest, WithoutAReplyTheButtonsComeBackOnThe21stTick)
{
    auto* bar = new CDlgAppOptionBar;
    bar->Create(QRect(0, 0, 1000, 50), &host, 1);
    qor::testing::RecordingMessageTarget owner;
    // The owner is a plain recording window that never queries or answers, so only the time limit
    // can end the spell.
    bar->SetOwner(&owner.window());
    host.show();
    QTest::mouseClick(static_cast<QWidget*>(bar->GetTypeButton(3)), Qt::LeftButton);
    ASSERT_TRUE(owner.waitFor(NOTIFY_MSG_APPLIB_QUERYLIST_SEND));
    EXPECT_EQ(owner.messagesOf(NOTIFY_MSG_APPLIB_QUERYLIST_SEND)[0].lParam, 3);
    // ASSERT stops at the first tick that enables the buttons too early, and the trace names that
    // tick.
    for (int tick = 1; tick <= 20; ++tick) {
        clock.advance(100);
        ASSERT_FALSE(static_cast<QWidget*>(bar->GetTypeButton(0))->isEnabled()) << "tick " << tick;
    }
    clock.advance(100);
    EXPECT_TRUE(static_cast<QWidget*>(bar->GetTypeButton(0))->isEnabled());
    // The all button sends -1; a click on the selected button queries again.
    QTest::mouseClick(static_cast<QWidget*>(bar->GetTypeButton(0)), Qt::LeftButton);
    // The earlier message is still recorded, so the count to wait for is two and the new one is at
    // index 1.
    ASSERT_TRUE(owner.waitFor(NOTIFY_MSG_APPLIB_QUERYLIST_SEND, 2));
    EXPECT_EQ(owner.messagesOf(NOTIFY_MSG_APPLIB_QUERYLIST_SEND)[1].lParam, -1);
}

TEST_F(HomePanelTest, DownloadWithoutLoginAsksAndQueuesNothing)
{
    CDlgActLibPanel* panel = makePanel<CDlgActLibPanel>();
    ASSERT_TRUE(waitFilled(panel));
    host.show();
    // Logged out only after the list is in, so the download click is the one step that meets the
    // missing login.
    g_userinfo.bLogin = 0;
    CDlgUnitBase* tile = panel->GetAllTiles()[0];
    // The answer is set up before the click, because the box opens while the click is being
    // handled.
    boxes.expect(IDOK, text("ID_TEXT_ASKLOGIN"));
    QTest::mouseClick(static_cast<QWidget*>(tile->GetDownloadButton()), Qt::LeftButton);
    ASSERT_TRUE(boxes.waitForBoxes(1));
    EXPECT_EQ(rightHand(tile), "download");

    // Logged in, the next tile's download is the first the double sees.
    g_userinfo.bLogin = 1;
    CDlgUnitBase* next = panel->GetAllTiles()[1];
    QTest::mouseClick(static_cast<QWidget*>(next->GetDownloadButton()), Qt::LeftButton);
    ASSERT_TRUE(qor::pumpingWait([&] { return rightHand(next) == "open"; }, 20000));
    // Adds 1 for each path that begins with "/download/". Had the click without a login queued its
    // item after all, that request would make the sum 2.
    int downloads = 0;
    for (const Json::Value& r : sim->requests())
        downloads += r["path"].asString().rfind("/download/", 0) == 0;
    EXPECT_EQ(downloads, 1);
    // The one box is the login question; the second download must finish without a message.
    EXPECT_EQ(boxes.count(), 1u);
}

TEST_F(HomePanelTest, DownloadShowsRisingPercentsThenTheOpenButton)
{
    CDlgActLibPanel* panel = makePanel<CDlgActLibPanel>();
    ASSERT_TRUE(waitFilled(panel));
    host.show();
    CDlgUnitBase* tile = panel->GetAllTiles()[0];
    // Faults are keyed by path alone, so the scheme, address and port of the URL are cut off.
    const QString path = QUrl(tile->GetDownloadURL()).path();
    // Half the package, a pause, then the rest: the tile shows a percent in between.
    Json::Value slow;
    slow["delay"] = 1;
    slow["where"] = "body";
    ASSERT_GE(sim->addFault(path, QStringLiteral("slow"), slow), 0);

    QTest::mouseClick(static_cast<QWidget*>(tile->GetDownloadButton()), Qt::LeftButton);
    deliverPosts();
    // The slowed body keeps the download from finishing first, so the progress control can be seen
    // at 0%.
    EXPECT_EQ(rightHand(tile), "progress");
    EXPECT_EQ(tile->GetProgress()->GetLabel()->GetText(), QStringLiteral("0%"));
    // Starts with the 0 just checked, so the lambda can compare with back() from its first call.
    std::vector<int> seen{0};
    ASSERT_TRUE(qor::pumpingWait(
        [&] {
            if (rightHand(tile) == "progress") {
                // The label ends in a percent sign: "50%" is chopped to "50" and read as 50. Only
                // changed values are added, however often the wait polls.
                const int p = tile->GetProgress()->GetLabel()->GetText().chopped(1).toInt();
                if (p != seen.back()) seen.push_back(p);
            }
            return rightHand(tile) == "open";
        },
        20000));
    // A run such as 0, 50, 100 passes, while 0, 50, 40 would fail.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](int p) { return p > 0 && p < 100; }))
        << "a percent between the two halves";
    // The finished download must also be in the list file, once, under the same GUID that the tile
    // now holds.
    std::vector<ActItemData> listed;
    ASSERT_TRUE(ReadActList(listed));
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].sGuid, tile->GetActData().sGuid);
}

// Mended in part: a package whose entry holds less than it declares was unpacked short and
// shown as downloaded.
TEST_F(HomePanelTest, AFailedDownloadBringsBackTheDownloadButtonAndTellsTheUser)
{
    replyWithActions(kActList.c_str(), {101, 102});
    CDlgActLibPanel* panel = makePanel<CDlgActLibPanel>();
    ASSERT_TRUE(waitFilled(panel));
    host.show();
    // The second tile is used so that the first can show that a failure does not touch its
    // neighbours.
    CDlgUnitBase* tile = panel->GetAllTiles()[1];
    Json::Value notFound;
    notFound["status"] = 404;
    const struct {
        const char* what;
        const char* mode;
        Json::Value more;
    } cases[] = {
        {"not found", "status", notFound},
        {"an archive whose entry holds less than it declares", "shortzip", {}},
    };
    QString package;
    // Works out where the package would be saved; its parent is the item's own folder, which must
    // be gone after a failure.
    ASSERT_TRUE(DownloadTargetPath(actPath(), tile->GetDownloadURL(), &package));
    const QString itemFolder = QFileInfo(package).path();
    // Counts the boxes over both cases, 1 and then 2, as waitForBoxes expects a running total. The
    // name hides the helper shown() within this test.
    size_t shown = 0;
    // Both cases click the same tile, so the second also proves that a failed download can be
    // tried again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GE(sim->addFault(QUrl(tile->GetDownloadURL()).path(), QLatin1String(c.mode), c.more), 0);
        boxes.expect(IDOK, text("ID_TEXT_DOWNLOAD") + text("ID_TEXT_FAILED"));
        QTest::mouseClick(static_cast<QWidget*>(tile->GetDownloadButton()), Qt::LeftButton);
        ASSERT_TRUE(boxes.waitForBoxes(++shown));
        EXPECT_EQ(rightHand(tile), "download");
        EXPECT_EQ(rightHand(panel->GetAllTiles()[0]), "download");
        EXPECT_FALSE(QFileInfo::exists(itemFolder)) << "no item folder, whole or in part";
    }
}

TEST_F(HomePanelTest, AppDownloadPostsTheAddressToTheLibraryWindowAndLeavesTheTile)
{
    std::vector<QString> urls;
    // The message hands over a heap QString. The handler takes it into a unique_ptr and copies the
    // text, so the recorded lParam dangles afterwards and the checks below read only wParam.
    library.onMessage(WM_MSG_DOWNLOAD_APK_CLICKED, [&](WPARAM, LPARAM l) -> LRESULT {
        std::unique_ptr<QString> url(reinterpret_cast<QString*>(l));
        urls.push_back(*url);
        return 0;
    });
    CDlgAppLibPanel* panel = makePanel<CDlgAppLibPanel>();
    ASSERT_TRUE(waitFilled(panel));
    host.show();
    CDlgUnitBase* tile = panel->GetAllTiles()[1];
    QTest::mouseClick(static_cast<QWidget*>(tile->GetDownloadButton()), Qt::LeftButton);
    ASSERT_TRUE(library.waitFor(WM_MSG_DOWNLOAD_APK_CLICKED));
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0], QString::fromStdString(entry(202, "apps")["package_url"].asString()));
    EXPECT_EQ(library.messagesOf(WM_MSG_DOWNLOAD_APK_CLICKED)[0].wParam,
              reinterpret_cast<WPARAM>(static_cast<QWidget*>(panel)));
    EXPECT_EQ(rightHand(tile), "download") << "no progress until install results exist";
    EXPECT_EQ(panel->GetLastRequestedApp(), 202u);

    // No library window: the panel frees the string itself (the sanitizer build checks).
    SetLibraryWindow(nullptr);
    QTest::mouseClick(static_cast<QWidget*>(tile->GetDownloadButton()), Qt::LeftButton);
    deliverPosts();
    EXPECT_EQ(urls.size(), 1u);

    // An action download result is not the app panel's: no box, the tile stays.
    ActItemData action;
    // The id is that of the app on the tile, so nothing but the kind of message can keep the panel
    // from taking the result.
    action.nItemId = 202;
    // A pointer to a local will do, as notifications are sent and not posted: the handlers have
    // finished when NotifyObservers returns, and the checks need no wait.
    g_actUpdateMangr.NotifyObservers(int(NOTIFY_MSG_ACTLIB_DOWNLOAD_RESULT), 0, 0,
                                     reinterpret_cast<LPARAM>(&action));
    g_actUpdateMangr.NotifyObservers(int(NOTIFY_MSG_ACTLIB_DOWNLOAD_PROGRESS), 0, 202, 40);
    EXPECT_EQ(rightHand(tile), "download");
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(HomePanelTest, RepliesToOtherQueriesDoNotLandOnAPanelOrItsBar)
{
    CDlgActLibPanel* panel = makePanel<CDlgActLibPanel>();
    ASSERT_TRUE(waitFilled(panel));
    const auto before = shownIds(panel);
    auto* bar = new CDlgActOptionBar;
    bar->Create(QRect(0, 0, 1000, 50), &host, 1);
    bar->SetOwner(panel);
    host.show();

    // The double holds the panel's own next reply until the other reply has been handled.
    const int held = sim->addFault(QString::fromStdString(kActList), QStringLiteral("hold"));
    ASSERT_GE(held, 0);
    QTest::mouseClick(static_cast<QWidget*>(bar->GetTypeButton(1)), Qt::LeftButton);
    // The panel's query must be at the double, and held there, before the other one runs;
    // otherwise the foreign reply would not arrive in the middle of the busy spell.
    ASSERT_TRUE(waitForRequests(kActList, 2));

    // A paged list's reply, on this thread: handled by every observer before Run returns.
    CActQueryTask(&g_actUpdateMangr, 3, 0, 1, 10, NewRequesterToken()).Run();
    // The task ran with a new requester token, so OwnerTakesReply turns its reply down and m_busy
    // stays set.
    EXPECT_TRUE(bar->IsBusy()) << "not the panel's reply";
    for (CDlgUnitBase* t : panel->GetAllTiles())
        EXPECT_FALSE(shown(t)) << "hidden by the type click, not filled by another's reply";

    // The bar and the panel take the reply one after the other: wait for both.
    ASSERT_TRUE(sim->releaseFault(held));
    ASSERT_TRUE(
        qor::pumpingWait([&] { return !bar->IsBusy() && shown(panel->GetAllTiles().front()); }, 20000));
    EXPECT_EQ(shownIds(panel), ids({105, 104, 103, 102, 101})) << "the panel's own reply: basic actions";
    // The list also has to differ from the first one, or tiles that were merely shown again would
    // pass.
    EXPECT_NE(shownIds(panel), before);
}

TEST_F(HomePanelTest, PathButtonStoresTheChosenFolder)
{
    // No owner is set: a path click returns before anything is posted to one.
    auto* bar = new CDlgActOptionBar;
    bar->Create(QRect(0, 0, 1000, 50), &host, 1);
    host.show();
    const QString ini = folder.path(QStringLiteral("Robot/Config.ini"));
    const QString chosen = folder.scratchPath(QStringLiteral("mine"));
    ASSERT_TRUE(QDir().mkpath(chosen));

    // Each answer is set before its click and serves that one dialog; the list of dialogs keeps
    // growing, hence the sizes 1 and 2.
    fileDialogs.cancel();
    QTest::mouseClick(static_cast<QWidget*>(bar->GetPathButton()), Qt::LeftButton);
    deliverPosts();
    ASSERT_EQ(fileDialogs.dialogs().size(), 1u);
    EXPECT_EQ(fileDialogs.dialogs()[0].options.title, language_loadstringa("ID_TEXT_SELECTACTDIR"));
    EXPECT_EQ(CurrentActPaths().actPath, actPath()) << "cancelled: nothing changes";

    fileDialogs.answer({chosen});
    QTest::mouseClick(static_cast<QWidget*>(bar->GetPathButton()), Qt::LeftButton);
    deliverPosts();
    ASSERT_EQ(fileDialogs.dialogs().size(), 2u);
    const ActPaths paths = CurrentActPaths();
    // The folder is chosen without a closing slash and stored with one, and both list files move
    // along with it.
    EXPECT_EQ(paths.actPath, chosen + QStringLiteral("/"));
    EXPECT_EQ(paths.downloadedInfoPath, chosen + QStringLiteral("/downloadedinfo.xml"));
    EXPECT_EQ(paths.downloadingInfoPath, chosen + QStringLiteral("/downloadinginfo.xml"));
    EXPECT_EQ(
        qor::GetPrivateProfileString(QStringLiteral("Config"), QStringLiteral("ActPath"), QString(), ini),
        chosen + QStringLiteral("/"));
}

TEST_F(HomePanelTest, ClosingTheAppPanelDeletesOnlyPicturesItFetched)
{
    // The hook holds its own reference to the counter, so a picture that finishes after an ASSERT
    // has left the test still has something to add to. A failed fetch adds 0.
    auto fetched = std::make_shared<std::atomic<int>>(0);
    AsyncGetPicTask::SetDoneHookForTesting([fetched](const PicTaskParam&, bool ok) { *fetched += ok; });
    // One app's picture is in the cache already: it is not the panel's to delete.
    const Json::Value alarm = entry(202, "apps");
    const QString alarmUrl = QString::fromStdString(alarm["image_url"].asString());
    // Rebuilds the place where the tile looks for its picture: the action folder, the app's name,
    // and the part of the URL after the last slash.
    const QString cached = actPath() + QString::fromStdString(alarm["name"].asString()) +
                           QStringLiteral("/") + alarmUrl.mid(alarmUrl.lastIndexOf('/') + 1);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(cached).path()));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // The format is named, so the file is a real PNG whatever the URL's ending.
    ASSERT_TRUE(image.save(cached, "PNG"));

    CDlgAppLibPanel* panel = makePanel<CDlgAppLibPanel>();
    ASSERT_TRUE(waitFilled(panel));
    QStringList own;
    for (CDlgUnitBase* t : panel->GetAllTiles())
        own += t->FetchedPictures();
    ASSERT_EQ(own.size(), 2) << "201 and 204 fetched; 202 cached; 203 has none";
    // The tiles name their pictures before the files are there, so the test waits for two
    // successful fetches before it looks for them.
    ASSERT_TRUE(qor::pumpingWait([&] { return fetched->load() >= 2; }, 20000));
    for (const QString& p : own)
        ASSERT_TRUE(QFileInfo::exists(p)) << p.toStdString();

    // The panel is destroyed here, not with the host, so that its clean-up can be checked while
    // the folder still exists.
    delete panel;
    AsyncGetPicTask::SetDoneHookForTesting(nullptr);
    for (const QString& p : own)
        EXPECT_FALSE(QFileInfo::exists(p)) << p.toStdString();
    EXPECT_TRUE(QFileInfo::exists(cached));
    // The program's shared pictures lie outside the panel's own list and must outlive it too.
    EXPECT_TRUE(QFileInfo::exists(g_sDefaultActHead));
    EXPECT_TRUE(QFileInfo::exists(g_sImagesDir + QStringLiteral("display1.png")));
}

} // namespace
