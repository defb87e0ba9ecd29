// The library window against the web double on 8080/8081 of the test's own loopback address
// (offscreen): what opening shows and removes, the tab stacks with their pushes and pops (a double
// return and a return handled after a tab switch included), the relays to the owner and to the app
// containers, and what closing drops, keeps and removes.
#include "window_fixture.h"

#include "actionlib/lib/act_tasks.h"
#include "actionlib/home/library_window.h"
#include "uibase/language.h"
#include "uibase/thread_pool.h"
#include "utility/qmobserver.h"

#include <QFile>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <atomic>
#include <thread>

namespace
{

using namespace windowtest;

// What the window shows: each direct child's place and visibility, and each tab button's state.
std::string layoutOf(const CDlgActOper& dlg)
{
    std::string out;
    for (QWidget* w : dlg.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect g = w->geometry();
        out += std::to_string(qor::GetDlgCtrlID(w)) + (w->isHidden() ? " hidden " : " shown ") +
               std::to_string(g.x()) + "," + std::to_string(g.y()) + " " + std::to_string(g.width()) + "x" +
               std::to_string(g.height()) + "\n";
    }
    for (int tab = 0; tab < 3; ++tab)
        out += "tab " + std::to_string(tab) + " " + std::to_string(dlg.GetTabButton(tab)->GetChecked()) +
               " " + std::to_string(dlg.GetTabButton(tab)->GetState()) + "\n";
    return out;
}

TEST_F(WindowTest, OpensOnTheActionTabWithTheOtherTabsBuiltAndHidden)
{
    ASSERT_TRUE(AddDownloadingItem(record(1)));
    ASSERT_TRUE(QFile::exists(CurrentActPaths().downloadingInfoPath));
    open();

    EXPECT_EQ(dlg->size(), QSize(1045, 625));
    EXPECT_EQ(CDlgActOper::GetInstance(), dlg.get());
    EXPECT_EQ(GetLibraryWindow(), qor::windowHandle(dlg.get()));
    EXPECT_FALSE(QFile::exists(CurrentActPaths().downloadingInfoPath)) << "a list left from before is gone";

    const struct {
        int tab;
        UINT id;
        const char* text; // of the tab's button
        bool shown;
    } tabs[] = {
        {CDlgActOper::kTabActionLib, 1001, "ID_TEXT_ACTIONLIB", true},
        {CDlgActOper::kTabAppLib, 1005, "ID_TEXT_APPIONLIB", false},
        {CDlgActOper::kTabDownload, 1002, "ID_TEXT_DOWNLOAD", false},
        {CDlgActOper::kTabUpload, 1003, nullptr, false},
    };
    const QRect panel(1, 52, 1043, 572); // one pixel below the buttons, inside the 1-pixel border
    for (const auto& t : tabs) {
        SCOPED_TRACE(t.tab);
        const auto& stack = dlg->GetStack(t.tab);
        ASSERT_EQ(stack.size(), 1u);
        EXPECT_EQ(qor::GetDlgCtrlID(stack[0]), int(t.id));
        EXPECT_EQ(shown(stack[0]), t.shown);
        if (t.shown) {
            EXPECT_EQ(stack[0]->geometry(), panel);
        }
        CColorButton* b = dlg->GetTabButton(t.tab);
        if (!t.text) {
            EXPECT_EQ(b, nullptr);
            continue;
        }
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->geometry(), QRect(6 + 180 * t.tab, 11, 180, 40));
        EXPECT_EQ(b->GetText(), language_loadstringa(t.text));
        EXPECT_EQ(bool(b->GetChecked()), t.shown);
        EXPECT_EQ(b->GetState(), t.shown ? kButtonPressed : kButtonNormal);
    }
    EXPECT_NE(root<CActDownloadContainerMangr>(CDlgActOper::kTabDownload), nullptr);
    EXPECT_NE(root<CAppLibPanelContainer>(CDlgActOper::kTabAppLib), nullptr);
    EXPECT_NE(root<CActUploadContainerMangr>(CDlgActOper::kTabUpload), nullptr);

    // The selected tab again, and Enter: nothing changes.
    const std::string before = layoutOf(*dlg);
    clickTab(CDlgActOper::kTabActionLib);
    QTest::keyClick(dlg.get(), Qt::Key_Return);
    deliverPosts();
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->GetCurrentTab(), CDlgActOper::kTabActionLib);
    EXPECT_EQ(layoutOf(*dlg), before);
}

TEST_F(WindowTest, OpensCentredOnTheWindowOfItsOwner)
{
    // The main program names its frame's message window as the owner.
    host.setGeometry(120, 90, 1200, 800);
    dlg->SetOwner(qor::messageWindow(&host));
    open();
    EXPECT_EQ(dlg->frameGeometry().center(), host.frameGeometry().center());
    dlg->OnCancel();

    // An owner that belongs to no widget: the middle of the screen.
    dlg->SetOwner(&owner.window());
    open();
    EXPECT_EQ(dlg->frameGeometry().center(), dlg->screen()->availableGeometry().center());
    EXPECT_EQ(dlg->size(), QSize(1045, 625));
}

// An observer of the library that keeps a notification walking its subscribers (and so their
// registry locked) until it is released.
struct HoldingObserver : qmLib::qmObserverBase {
    ~HoldingObserver() override { RemoveAllSubscribe(); }
    void OnNotify(const qmLib::qmObserverSubjectBase*, int, DWORD, UINT, LPARAM) override
    {
        entered = true;
        entered.notify_all();
        released.wait(false);
    }
    void release()
    {
        released = true;
        released.notify_all();
    }
    std::atomic<bool> entered{false};
    std::atomic<bool> released{false};
};

TEST_F(WindowTest, AnEscapeDeliveredWhileTheWindowOpensClosesItOnceItIsUp)
{
    // A notification on another thread holds the library's observer registry, so the panels that
    // subscribe while the window opens wait, delivering this thread's queued messages meanwhile:
    // an Escape typed at once among them.
    HoldingObserver holder;
    holder.AddSubscribe(&g_actUpdateMangr, 0, 1);
    std::thread notifier([] { g_actUpdateMangr.NotifyObservers(1, 0, 0, 0); });
    holder.entered.wait(false);
    bool duringStart = false;
    QTimer::singleShot(0, dlg.get(), [&] {
        duringStart = dlg->IsStarting();
        QTest::keyClick(dlg.get(), Qt::Key_Escape);
        holder.release();
    });
    // Turns a run left in its loop with nothing shown into a failure instead of a hang.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, dlg.get(), [&] { dlg->QDialog::done(-1); });
    guard.start(20000);
    EXPECT_EQ(dlg->exec(), IDCANCEL);
    guard.stop();
    holder.release();
    notifier.join();
    EXPECT_TRUE(duringStart) << "the Escape came while the window was opening";
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_FALSE(dlg->IsInitialized());
    for (int tab = 0; tab < 4; ++tab)
        EXPECT_TRUE(dlg->GetStack(tab).empty()) << tab;
    EXPECT_EQ(GetLibraryWindow(), nullptr);

    // The next opening is whole.
    open();
    for (int tab = 0; tab < 4; ++tab)
        EXPECT_EQ(dlg->GetStack(tab).size(), 1u) << tab;
    EXPECT_TRUE(waitFilled(actPanel()));
}

// A task that says whether it ran and when the pool deleted it.
struct ProbeTask : qmLib::IThreadTask {
    ProbeTask(std::atomic<int>& ran, std::atomic<int>& gone) : m_ran(ran), m_gone(gone) {}
    ~ProbeTask() override { ++m_gone; }
    void Run() override { ++m_ran; }
    std::atomic<int>& m_ran;
    std::atomic<int>& m_gone;
};

class OneWorkerTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // One worker: tasks run one at a time in the order queued, and stay queued behind a
        // download the double holds.
        g_threadpool.SetManagerPeriodForTesting(0);
        for (int i = 0; i < 40 && g_threadpool.GetWorkerCountForTesting() > 1; ++i)
            g_threadpool.ManagerPassForTesting();
        ASSERT_EQ(g_threadpool.GetWorkerCountForTesting(), 1);
    }
    void TearDown() override
    {
        if (held >= 0) sim->releaseFault(held);
        g_threadpool.SetManagerPeriodForTesting(1000);
        WindowTest::TearDown();
    }
    // Waits until every task queued so far has run: a probe queued now runs after them.
    bool runQueuedTasks()
    {
        std::atomic<int> ran{0}, gone{0};
        g_threadpool.AddTask(new ProbeTask(ran, gone));
        return qor::pumpingWait([&] { return gone.load() == 1; }, 30000) && ran.load() == 1;
    }
    int held = -1;
};

TEST_F(OneWorkerTest, ATileClickPushesTheDetailViewThatATabSwitchKeepsAndReturnPops)
{
    open();
    ASSERT_TRUE(waitFilled(actPanel()));
    CActLibPanelContainer* home = top<CActLibPanelContainer>();
    const size_t queries = requestsTo(kActList).size();
    CDlgUnitBase* tile = actPanel()->GetAllTiles()[2];
    const ActItemData item = tile->GetActData();

    clickTile(tile);
    ASSERT_TRUE(waitForStack(0, 2));
    auto* info = top<CActInfoPanelContainer>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(qor::GetDlgCtrlID(info), 1004);
    EXPECT_EQ(info->geometry(), dlg->PanelRect());
    EXPECT_TRUE(shown(info));
    EXPECT_FALSE(shown(home));
    EXPECT_EQ(info->GetPanel()->GetActData().nItemId, item.nItemId);
    EXPECT_EQ(info->GetBar()->GetTitle(), item.sName);

    // Each tab keeps its own stack.
    clickTab(CDlgActOper::kTabAppLib);
    EXPECT_FALSE(shown(info));
    EXPECT_TRUE(shown(top<CAppLibPanelContainer>()));
    clickTab(CDlgActOper::kTabActionLib);
    EXPECT_EQ(dlg->GetTopContainer(), info);
    EXPECT_TRUE(shown(info));
    EXPECT_EQ(info->geometry(), dlg->PanelRect());

    // Return shows the same home panel, not queried again.
    click(info->GetBar()->GetReturnButton());
    ASSERT_TRUE(waitForStack(0, 1));
    EXPECT_EQ(dlg->GetTopContainer(), home);
    EXPECT_TRUE(shown(home));
    EXPECT_EQ(home->geometry(), dlg->PanelRect());
    EXPECT_EQ(hometest::HomeTest::shownIds(actPanel())[2], item.nItemId);
    ASSERT_TRUE(runQueuedTasks());
    EXPECT_EQ(requestsTo(kActList).size(), queries);
}

// A rect of a child of the window in the window's coordinates.
QRect inWindow(const QWidget* child, const QWidget* window, QRect rect)
{
    return QRect(child->mapTo(window, rect.topLeft()), rect.size());
}

// Every row of the library's lists can be seen whole: the last row of a list longer than its
// panel, scrolled to the end with the wheel, ends above the panel's lower edge, the panel above
// the page bar and the window's border; the home boxes' tiles lie inside their boxes.
TEST_F(WindowTest, TheLastRowOfEveryListCanBeSeenWhole)
{
    writeDownloaded(15);
    open();
    ASSERT_TRUE(waitFilled(actPanel()));
    const QRect inner = dlg->rect().adjusted(1, 1, -1, -1);
    for (CDlgUnitGroupBoxBase* box : actPanel()->GetBoxes())
        for (CDlgUnitBase* tile : actPanel()->GetTiles(box)) {
            const QRect t = inWindow(tile, dlg.get(), tile->rect());
            EXPECT_TRUE(inWindow(box, dlg.get(), box->rect().adjusted(1, 1, -1, -1)).contains(t));
            EXPECT_TRUE(inner.contains(t));
        }

    const auto scrolledToTheEnd = [&](CScrollPanel* list, QWidget* last, const QWidget* below) {
        for (int i = 0; i < 40; ++i) {
            QWheelEvent wheel(QPointF(10, 10), list->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(list, &wheel);
        }
        const QRect row = inWindow(last, dlg.get(), last->rect());
        QRect seen = inWindow(list, dlg.get(), list->rect());
        if (QScrollBar* bar = list->GetHScrollBar(); bar && !bar->isHidden())
            seen.setBottom(seen.bottom() - bar->height());
        EXPECT_GT(list->GetScrollPos().y(), 0) << "the list is longer than its panel";
        EXPECT_TRUE(seen.contains(row))
            << "row " << row.top() << ".." << row.bottom() << ", seen to " << seen.bottom();
        EXPECT_TRUE(inner.contains(seen));
        if (below) EXPECT_LT(seen.bottom(), inWindow(below, dlg.get(), below->rect()).top());
    };

    // The paged list.
    click(actBox(2)->GetMoreLink());
    ASSERT_TRUE(waitForStack(0, 2));
    auto* more = top<CActMoreListPanelContainer>();
    ASSERT_TRUE(qor::pumpingWait([&] { return more->GetPanel()->GetTiles().size() == 10; }, 20000));
    scrolledToTheEnd(more->GetPanel(), more->GetPanel()->GetTiles().back(), more->GetPageBar());

    // The downloaded actions.
    clickTab(CDlgActOper::kTabDownload);
    CDlgActDownloadedPanel* downloaded = downloadTab()->GetDownloaded()->GetPanel();
    ASSERT_EQ(downloaded->GetTiles().size(), 15u);
    scrolledToTheEnd(downloaded, downloaded->GetTiles().back(), nullptr);
}

TEST_F(WindowTest, OnlyTheViewThatAskedIsPoppedAndNeverARoot)
{
    open();
    ASSERT_TRUE(waitFilled(actPanel()));
    CActLibPanelContainer* home = top<CActLibPanelContainer>();
    CAppLibPanelContainer* apps = root<CAppLibPanelContainer>(CDlgActOper::kTabAppLib);

    // A double click on return: the second finds its view gone.
    clickTile(actPanel()->GetAllTiles()[0]);
    ASSERT_TRUE(waitForStack(0, 2));
    QWidget* back = top<CActInfoPanelContainer>()->GetBar()->GetReturnButton();
    click(back);
    click(back);
    ASSERT_TRUE(waitForStack(0, 1));
    deliverPosts();
    ASSERT_EQ(dlg->GetStack(0).size(), 1u);
    EXPECT_EQ(dlg->GetStack(0)[0], home);
    EXPECT_TRUE(shown(home));

    // Return, then a tab switch before the window handles it: the detail view goes, the app tab
    // stays as it is.
    clickTile(actPanel()->GetAllTiles()[1]);
    ASSERT_TRUE(waitForStack(0, 2));
    QPointer<QWidget> info = dlg->GetTopContainer();
    QTest::mouseClick(top<CActInfoPanelContainer>()->GetBar()->GetReturnButton(), Qt::LeftButton);
    QTest::mouseClick(dlg->GetTabButton(CDlgActOper::kTabAppLib), Qt::LeftButton);
    ASSERT_TRUE(waitForStack(0, 1));
    deliverPosts();
    EXPECT_TRUE(info.isNull());
    EXPECT_EQ(dlg->GetCurrentTab(), CDlgActOper::kTabAppLib);
    ASSERT_EQ(dlg->GetStack(1).size(), 1u);
    EXPECT_EQ(dlg->GetStack(1)[0], apps);
    EXPECT_TRUE(shown(apps));
    EXPECT_FALSE(shown(home)) << "the popped tab is not the shown one";
    clickTab(CDlgActOper::kTabActionLib);
    EXPECT_TRUE(shown(home));

    // Returns that name a root, something else or nothing pop nothing.
    const HWND w = qor::windowHandle(dlg.get());
    for (LPARAM asker : {reinterpret_cast<LPARAM>(static_cast<QWidget*>(home)),
                         reinterpret_cast<LPARAM>(static_cast<QWidget*>(actPanel())), LPARAM(0)})
        qor::PostMessage(w, WM_MSG_ACTLIB_ACTINFO_RETURN_CLICKED, 0, asker);
    deliverPosts();
    for (int tab = 0; tab < 4; ++tab)
        EXPECT_EQ(dlg->GetStack(tab).size(), 1u) << tab;
    EXPECT_EQ(dlg->GetStack(0)[0], home);
}

TEST_F(WindowTest, TheLatestUpdatesLinkPushesThePagedListQueriedFromPageOne)
{
    open();
    ASSERT_TRUE(waitFilled(actPanel()));
    CDlgActUnitGroupBox* latest = actBox(2);
    ASSERT_NE(latest, nullptr);
    const size_t before = requestsTo(kActList).size();
    click(latest->GetMoreLink());
    ASSERT_TRUE(waitForStack(0, 2));
    auto* more = top<CActMoreListPanelContainer>();
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(qor::GetDlgCtrlID(more), 1004);
    EXPECT_EQ(more->geometry(), dlg->PanelRect());
    EXPECT_EQ(more->GetBar()->GetSortKind(), 2);
    EXPECT_EQ(more->GetBar()->GetActionType(), 0);

    // (sort kind 2, all types, page 1, 10 a page): the list path without a type.
    ASSERT_TRUE(waitForRequests(kActList, before + 1));
    const Json::Value q = requestsTo(kActList)[before]["json"];
    EXPECT_FALSE(q.isMember("actionType"));
    EXPECT_EQ(q["page"].asString(), "1");
    EXPECT_EQ(q["pageSize"].asString(), "10");
    ASSERT_TRUE(qor::pumpingWait([&] { return !more->GetPanel()->GetTiles().empty(); }, 20000));

    // A tile of the list pushes its detail view on top; the list's own return button pops the list.
    clickTile(more->GetPanel()->GetTiles()[0]);
    ASSERT_TRUE(waitForStack(0, 3));
    click(top<CActInfoPanelContainer>()->GetBar()->GetReturnButton());
    ASSERT_TRUE(waitForStack(0, 2));
    EXPECT_EQ(dlg->GetTopContainer(), more);
    EXPECT_TRUE(shown(more));
    click(more->GetBar()->GetReturnButton());
    ASSERT_TRUE(waitForStack(0, 1));
    EXPECT_TRUE(shown(top<CActLibPanelContainer>()));

    // A link or a tile that is not in the shown view pushes nothing.
    const HWND w = qor::windowHandle(dlg.get());
    clickTab(CDlgActOper::kTabDownload);
    qor::PostMessage(w, WM_MSG_LINKMORE, 2, reinterpret_cast<LPARAM>(static_cast<QWidget*>(latest)));
    qor::PostMessage(w, WM_MSG_ACTLIB_ACTUNIT_CLICKED, 0,
                     reinterpret_cast<LPARAM>(static_cast<QWidget*>(actPanel()->GetAllTiles()[0])));
    qor::PostMessage(w, WM_MSG_LINKMORE, 2, 0);
    qor::PostMessage(w, WM_MSG_ACTLIB_ACTUNIT_CLICKED, 0, 0);
    deliverPosts();
    for (int tab = 0; tab < 4; ++tab)
        EXPECT_EQ(dlg->GetStack(tab).size(), 1u) << tab;
}

TEST_F(WindowTest, RequestsGoToTheOwnerAndNotificationsToTheAppContainers)
{
    writeApps({QStringLiteral("Dance party"), QStringLiteral("Story teller")});
    open();
    const HWND w = qor::windowHandle(dlg.get());

    // The app panel's install request, as clicked.
    clickTab(CDlgActOper::kTabAppLib);
    ASSERT_TRUE(waitFilled(appPanel()));
    CDlgUnitBase* app = appPanel()->GetAllTiles()[1];
    click(app->GetDownloadButton());
    ASSERT_TRUE(owner.waitFor(WM_MSG_DOWNLOAD_APK_CLICKED));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], app->GetDownloadURL());
    EXPECT_EQ(owner.messagesOf(WM_MSG_DOWNLOAD_APK_CLICKED)[0].wParam,
              reinterpret_cast<WPARAM>(static_cast<QWidget*>(appPanel())));

    // Exactly the pointer given, with its wParam; the owner frees it.
    auto* url = new QString(QStringLiteral("http://apps/x.apk"));
    ASSERT_TRUE(qor::PostMessage(w, WM_MSG_DOWNLOAD_APK_CLICKED, 7, reinterpret_cast<LPARAM>(url)));
    ASSERT_TRUE(owner.waitFor(WM_MSG_DOWNLOAD_APK_CLICKED, 2));
    EXPECT_EQ(owner.messagesOf(WM_MSG_DOWNLOAD_APK_CLICKED)[1].wParam, 7u);
    EXPECT_EQ(owner.messagesOf(WM_MSG_DOWNLOAD_APK_CLICKED)[1].lParam, reinterpret_cast<LPARAM>(url));

    // The installed-app row's uninstall leaves as the main program's message.
    clickTab(CDlgActOper::kTabDownload);
    click(downloadTab()->GetTabButton(1));
    deliverPosts();
    ASSERT_EQ(downloadTab()->GetInstalled()->GetRows().size(), 2u);
    click(downloadTab()->GetInstalled()->GetRows()[0]->GetUninstallButton());
    ASSERT_TRUE(owner.waitFor(WM_MSG_UNINSTALL_APP_CLICKED));
    EXPECT_EQ(received.back(), QStringLiteral("Dance party"));
    EXPECT_EQ(owner.messagesOf(WM_MSG_UNINSTALL_APP_CLICKED)[0].wParam, 0u);

    // The two notifications reach their containers whichever tab is shown; parameters are not
    // passed on.
    std::vector<std::pair<WPARAM, LPARAM>> results;
    qor::messageWindow(appPanel())->on(WM_MSG_INSTALL_APK_RESULT, [&](WPARAM a, LPARAM b) -> LRESULT {
        results.emplace_back(a, b);
        return 0;
    });
    for (int tab : {CDlgActOper::kTabActionLib, CDlgActOper::kTabAppLib, CDlgActOper::kTabDownload}) {
        SCOPED_TRACE(tab);
        clickTab(tab);
        writeApps({QStringLiteral("A%1").arg(tab), QStringLiteral("B"), QStringLiteral("C")});
        qor::PostMessage(w, WM_MSG_APPLIST_RELOAD, 5, 6);
        qor::PostMessage(w, WM_MSG_APP_INSTALL_RESULT, 5, 6);
        deliverPosts();
        ASSERT_EQ(downloadTab()->GetInstalled()->GetRows().size(), 3u);
        EXPECT_EQ(downloadTab()->GetInstalled()->GetRows()[0]->GetAppName(), QStringLiteral("A%1").arg(tab));
    }
    ASSERT_EQ(results.size(), 3u);
    for (const auto& r : results)
        EXPECT_EQ(r, std::make_pair(WPARAM(0), LPARAM(0)));

    // With nobody to receive them the window frees the strings (the sanitizer build checks).
    const size_t relayed = owner.messages().size();
    dlg->SetOwner(nullptr);
    qor::PostMessage(w, WM_MSG_DOWNLOAD_APK_CLICKED, 0,
                     reinterpret_cast<LPARAM>(new QString(QStringLiteral("a"))));
    qor::PostMessage(w, WM_MSG_UNINSTALL_APK_CLICKED, 0,
                     reinterpret_cast<LPARAM>(new QString(QStringLiteral("b"))));
    deliverPosts();
    EXPECT_EQ(owner.messages().size(), relayed);
}

TEST_F(OneWorkerTest, ClosingDropsQueuedTasksLetsTheDownloadFinishAndRemovesTheDownloadingList)
{
    open();
    ASSERT_TRUE(waitFilled(actPanel()));
    QPointer<QWidget> oldRoot = dlg->GetTopContainer();
    CDlgUnitBase* tile = actPanel()->GetAllTiles()[0];
    const ActItemData item = tile->GetActData();
    const std::string path = QUrl(item.sDownloadUrl).path().toStdString();
    held = sim->addFault(QString::fromStdString(path), QStringLiteral("hold"));
    ASSERT_GE(held, 0);
    click(tile->GetDownloadButton());
    ASSERT_TRUE(waitForRequests(path, 1));
    ASSERT_TRUE(QFile::exists(CurrentActPaths().downloadingInfoPath));

    // Behind it wait the tiles' picture fetches and three probes.
    std::atomic<int> ran{0}, gone{0};
    for (int i = 0; i < 3; ++i)
        g_threadpool.AddTask(new ProbeTask(ran, gone));
    EXPECT_GE(g_threadpool.GetTaskCount(), 3);

    QTest::keyClick(dlg.get(), Qt::Key_Escape);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(g_threadpool.GetTaskCount(), 0);
    EXPECT_EQ(gone.load(), 3);
    EXPECT_EQ(ran.load(), 0);
    EXPECT_TRUE(oldRoot.isNull());
    for (int tab = 0; tab < 4; ++tab)
        EXPECT_TRUE(dlg->GetStack(tab).empty()) << tab;
    EXPECT_FALSE(QFile::exists(CurrentActPaths().downloadingInfoPath));
    EXPECT_EQ(GetLibraryWindow(), nullptr);
    EXPECT_EQ(CDlgActOper::GetInstance(), dlg.get());

    // The running download completes and records its item; the downloading list stays gone.
    ASSERT_TRUE(sim->releaseFault(held));
    held = -1;
    std::vector<ActItemData> listed;
    ASSERT_TRUE(qor::pumpingWait(
        [&] {
            listed.clear();
            return ReadActList(listed) && !listed.empty();
        },
        20000));
    EXPECT_EQ(listed[0].nItemId, item.nItemId);
    EXPECT_FALSE(QFile::exists(CurrentActPaths().downloadingInfoPath));

    // An app panel's request after the close (one outside the window, as one left over would post)
    // finds no library window: it keeps and frees the string (the sanitizer build checks), and
    // nothing reaches the owner.
    auto* strayApps = new CDlgAppLibPanel;
    strayApps->Create(QRect(0, 0, 1000, 600), &host, 1);
    ASSERT_TRUE(waitFilled(strayApps));
    host.show();
    click(strayApps->GetAllTiles()[0]->GetDownloadButton());
    deliverPosts();
    EXPECT_TRUE(owner.messagesOf(WM_MSG_DOWNLOAD_APK_CLICKED).empty());

    // Opening again builds fresh roots that query the double again.
    const size_t queries = requestsTo(kActList).size();
    open();
    for (int tab = 0; tab < 4; ++tab)
        EXPECT_EQ(dlg->GetStack(tab).size(), 1u) << tab;
    EXPECT_TRUE(shown(top<CActLibPanelContainer>()));
    EXPECT_EQ(GetLibraryWindow(), qor::windowHandle(dlg.get()));
    EXPECT_TRUE(waitForRequests(kActList, queries + 1));
    ASSERT_TRUE(waitFilled(actPanel()));
    EXPECT_EQ(rightHand(actPanel()->GetAllTiles()[0]), "open") << "the finished download is known";
}

} // namespace
