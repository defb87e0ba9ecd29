// The online-info pane with fake file sessions and the frame's sink mocked: its tabs and
// enabling, pushes of announced files only, where received files may go, the reaper, an abort
// and the release order.
#include "app/actionlist/action_list_dialog.h"
#include "app/deviceinfo/device_info_dlg.h"
#include "app/infopane/file_sock_manage_thread.h"
#include "app/infopane/show_orvel_info.h"
#include "app/infopane/show_orvel_info_impl.h"
#include "app/listctrlex/list_ctrl_ex.h"
#include "app/transferqueue/download_list_dlg.h"
#include "common/testing/manual_clock.h"
#include "common/testing/mock_main_program.h"
#include "common/testing/program_folder.h"
#include "platform/ini.h"
#include "platform/message.h"
#include "uibase/language.h"

#include "session_fakes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <thread>

using namespace infopane_testing;
using ::testing::NiceMock;

namespace
{

// Drives the pane by direct calls in place of the robot and the user, and reads the outcome from
// the queue's rows, the fake sessions' counters and the mocked sink. A push takes two steps, an
// announcement through the queue or the device page and then the robot's reply, played by push; a
// receive takes just fetch. Where time matters, a ManualClock wakes the reaper, which picks up the
// states the test has set in the fakes. The fixture makes the pane, but a test must call create
// before using its pages or queue.
QString text(const char* name)
{
    return language_loadstringa(name);
}

// Fixture whose sessions, sink and host are members, so they are still there when TearDown
// releases the pane; gtest destroys the members after TearDown.
class InfoPaneTest : public qor::testing::UiTest
{
protected:
    void SetUp() override { pane = new CShowOrvelInfoImpl(sessions.factories()); }
    void TearDown() override
    {
        // A test that releases the pane itself must set pane to null, or it would be released a
        // second time here.
        if (pane) pane->Release();
    }
    void create(IShowOrvelInfoEvent* sink)
    {
        ASSERT_TRUE(pane->Create(&host, sink));
        host.resize(320, 440);
        pane->setGeometry(host.rect());
    }
    // A file of size bytes under the test's folder.
    QString file(const QString& relative, int size)
    {
        // The path may name folders that do not exist yet. The file is closed when f leaves scope,
        // so all its bytes are on disk before the path is announced.
        const QString path = folder.scratchPath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, 'q'));
        return path;
    }
    // Announces every file of the folder as the queue does for a side folder.
    void announceFolder(const QString& relative)
    {
        pane->transferQueue()->SendSideFolderFiles(folder.scratchPath(relative));
    }
    // Plays the robot's reply to an announcement: it names a file and the port to send it to. The
    // firmware flag picks which of the pane's two calls receives the reply, and the pane treats
    // the two kinds separately.
    void push(const QString& path, bool firmware = false)
    {
        FileSendTarget target;
        target.port = 6011;
        target.address = "127.0.0.9";
        target.filePath = path;
        firmware ? pane->StartSendFirmware(&target) : pane->StartSendFile(&target);
    }
    void fetch(const QString& robotPath, int size = 10)
    {
        // Unlike the push's target, which lives on the stack for the length of the call, source is
        // made on the heap and not deleted here.
        auto* source = new FileFetchSource;
        source->port = 6012;
        source->fileSize = size;
        source->address = "127.0.0.9";
        source->filePath = robotPath;
        pane->StartFetchFile(source);
    }
    ListCtrlEx::CListCtrlEx* rows() const { return pane->transferQueue()->list(); }
    // Rows are found by the full local path in the name column; the first match wins, and -1 means
    // there is none.
    int rowOf(const QString& name) const
    {
        for (int r = 0; r < rows()->GetItemCount(); ++r)
            if (rows()->GetItemText(r, CDownloadListDlg::kColName) == name) return r;
        return -1;
    }
    QString stateOf(const QString& name) const
    {
        const int r = rowOf(name);
        // A missing row gets a text of its own because an existing row may have an empty state, as
        // a paused one does.
        return r < 0 ? QStringLiteral("<no row>") : rows()->GetItemText(r, CDownloadListDlg::kColState);
    }

    FakeSessions sessions;
    NiceMock<qor::testing::MockIShowOrvelInfoEvent> events;
    QWidget host;
    CShowOrvelInfoImpl* pane = nullptr;
};

TEST_F(InfoPaneTest, CreateMakesTheTwoPagesOnceAndHidesTheQueue)
{
    for (int language : {qor::kLanguageChinese, qor::kLanguageEnglish}) {
        SCOPED_TRACE(language);
        folder.useLanguage(language);
        auto* made = static_cast<CShowOrvelInfoImpl*>(nullptr);
        IShowOrvelInfo* created = nullptr;
        // The public factory is tested here, so the fixture's own pane stays unused and is
        // released in TearDown without ever being created.
        ASSERT_TRUE(CreateShowOrvelInfo(&created));
        made = static_cast<CShowOrvelInfoImpl*>(created);
        EXPECT_EQ(created->GetWnd(), nullptr);
        ASSERT_TRUE(created->Create(&host, &events));
        // A second Create is refused; the count of two tabs below shows that it added no pages
        // either.
        EXPECT_FALSE(created->Create(&host, &events));
        EXPECT_EQ(created->GetWnd(), made);
        EXPECT_EQ(made->parentWidget(), &host);
        EXPECT_FALSE(made->isWindow());
        QTabWidget* tabs = made->tabs();
        ASSERT_NE(tabs, nullptr);
        ASSERT_EQ(tabs->count(), 2);
        EXPECT_EQ(tabs->tabText(0), text("IDS_STRING_ACTIONLIST"));
        EXPECT_EQ(tabs->tabText(1), text("IDS_STRING_DEVINFO"));
        // The comparisons above look up the same names on both sides, so they would also pass if
        // the texts were missing and both came back empty.
        EXPECT_FALSE(tabs->tabText(0).isEmpty());
        EXPECT_EQ(tabs->widget(0), made->actionList());
        EXPECT_EQ(tabs->widget(1), made->deviceInfo());
        EXPECT_EQ(tabs->currentIndex(), 0);
        // The queue belongs to the pane but is a window of its own, and it stays hidden until a
        // transfer needs it.
        EXPECT_TRUE(made->transferQueue()->isWindow());
        EXPECT_FALSE(made->transferQueue()->isVisible());
        EXPECT_EQ(made->actionsFolder(), folder.path("Actions/"));
        // The tab control fills the pane at every size.
        host.show();
        // The host is shown first because Qt puts off the resize event of a hidden widget until it
        // is shown.
        made->resize(250, 300);
        EXPECT_EQ(tabs->geometry(), made->rect());
        tabs->setCurrentIndex(1);
        EXPECT_TRUE(made->deviceInfo()->isVisible());
        EXPECT_FALSE(made->actionList()->isVisible());
        host.hide();
        created->Release();
    }
}

TEST_F(InfoPaneTest, DisablingReachesEveryControlAndEmptiesTheListWhichEnablingDoesNotRefill)
{
    create(&events);
    const std::list<QString> names{"wave", "bow"};
    pane->ShowActionList(&names);
    QTableWidget* list = pane->actionList()->list();
    ASSERT_EQ(list->rowCount(), 2);

    pane->EnableRobotPanel(false);
    EXPECT_EQ(list->rowCount(), 0);
    int controls = 0;
    // findChildren goes through all levels, so it also returns the queue and its controls, which
    // the window comparison leaves out.
    for (QWidget* w : pane->findChildren<QWidget*>()) {
        if (w->window() != pane->window()) continue; // the queue is a window of its own
        ++controls;
        EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className() << " " << qPrintable(w->objectName());
        // isEnabled is also false for a child of a disabled parent. This attribute is set when the
        // widget itself was disabled, so the check shows that the pane reached every control and
        // not just their container.
        EXPECT_TRUE(w->testAttribute(Qt::WA_ForceDisabled)) << qPrintable(w->objectName());
    }
    // Keeps the loop from passing because it found hardly any controls to check.
    EXPECT_GT(controls, 15);

    pane->EnableRobotPanel(true);
    for (QWidget* w : pane->findChildren<QWidget*>())
        if (w->window() == pane->window()) {
            EXPECT_TRUE(w->isEnabled()) << qPrintable(w->objectName());
        }
    // Enabling brings back the controls but not the names; the list stays empty until
    // ShowActionList is called again.
    EXPECT_EQ(list->rowCount(), 0);
    pane->ShowActionList(&names);
    EXPECT_EQ(list->rowCount(), 2);
}

TEST_F(InfoPaneTest, OnlyAnAnnouncedFileIsPushedAndAFileGoneMeanwhileFailsWithoutASession)
{
    create(&events);
    const QString qor = file("acts/wave/hello.mp3", 300);
    const QString other = file("acts/wave/eyes.bin", 40);
    const QString secret = file("secret.txt", 12);
    // Expected once for each file, with the folder ending in a slash and the name apart from it.
    // secret.txt lies outside the announced folder, so it gets no call.
    EXPECT_CALL(events, RequestSendFile(folder.scratchPath("acts/wave/"), QString("hello.mp3"), 300,
                                        RMT_SEND_ATTACHED_FILE));
    EXPECT_CALL(events, RequestSendFile(folder.scratchPath("acts/wave/"), QString("eyes.bin"), 40,
                                        RMT_SEND_ATTACHED_FILE));
    announceFolder("acts/wave");
    ASSERT_EQ(rows()->GetItemCount(), 2);

    // The robot names a file nobody announced: nothing is opened, no session, no row.
    push(secret);
    // The kind of push has to match the announcement. This reply marks the row as failed but does
    // not use the announcement up, as the matching reply further down still gets its session.
    push(QString(qor).replace(u'/', u'\\'), true); // announced, but for an action push
    EXPECT_EQ(sessions.pushCount(), 0);
    EXPECT_EQ(rowOf(secret), -1);
    EXPECT_EQ(stateOf(qor), text("IDS_LIBSHOW_DOWNLOADLISTDLG_FAILED"));

    // The announced file, named with the robot's separators: one session reads it.
    push(QString(qor).replace(u'/', u'\\'));
    ASSERT_EQ(sessions.pushCount(), 1);
    const Started& s = sessions.pushes[0]->started;
    // The session gets the path as it was announced, with forward slashes, although the reply used
    // backslashes.
    EXPECT_EQ(s.path, qor.toStdString());
    EXPECT_EQ(s.address, "127.0.0.9");
    EXPECT_EQ(s.port, 6011);
    EXPECT_EQ(s.timeout, CShowOrvelInfoImpl::kSessionTimeout);
    EXPECT_EQ(s.events, static_cast<IQORFileTransferEvent*>(pane));
    EXPECT_EQ(s.notify, qor::windowHandle(pane));
    EXPECT_TRUE(pane->transferQueue()->isVisible());
    EXPECT_TRUE(pane->hasReaper());
    // Its announcement is used up: a second reply naming it reads nothing.
    push(qor);
    EXPECT_EQ(sessions.pushCount(), 1);

    // Announced, then deleted before the robot answered: the row fails at once, no session.
    ASSERT_TRUE(QFile::remove(other));
    push(other);
    EXPECT_EQ(sessions.pushCount(), 1);
    EXPECT_EQ(stateOf(other), text("IDS_LIBSHOW_DOWNLOADLISTDLG_FAILED"));
}

TEST_F(InfoPaneTest, FirmwarePushesNeedAFirmwareAnnouncementAndAFailedStartFailsTheRow)
{
    create(&events);
    const QString head = file("fw/head.bin", 64);
    const QString chest = file("fw/chest.bin", 32);
    CDeviceInfoDlg* page = pane->deviceInfo();
    ASSERT_NE(page, nullptr);
    // The page announces through the pane; the robot answers while the progress window runs.
    qor::testing::ManualClock clock;
    // Clicking update runs the progress window and returns when that window ends, so the robot's
    // answer has to be queued beforehand. The zero timer fires inside the window's event loop,
    // plays the reply and then moves the clock on by one progress period to end the window. path
    // is captured by value because the timer's lambda runs after this one has returned.
    auto answerThenEndWindow = [&](const QString& path) {
        QTimer::singleShot(0, [&, path] {
            push(path, true);
            clock.advance(CDeviceInfoDlg::kTimerProgressMs);
        });
    };
    EXPECT_CALL(events, RequestSendHeadFirmware(folder.scratchPath("fw/"), QString("head.bin"), 64,
                                                RMT_SEND_HEAD_FIRMWARE));
    // The file dialog's answer must also be waiting before the click, which opens the dialog.
    fileDialogs.answer({head});
    answerThenEndWindow(head);
    page->OnBnClickedUpdateHead();
    ASSERT_EQ(sessions.pushCount(), 1);
    EXPECT_EQ(sessions.push(0).started.path, head.toStdString());
    EXPECT_FALSE(pane->transferQueue()->isVisible()); // firmware does not show the queue
    EXPECT_EQ(stateOf(head), text("IDS_LIBSHOW_DOWNLOADLISTDLG_TOBEDOWNLOAD"));

    // A firmware reply does not take an action file's announcement.
    push(head, false);
    EXPECT_EQ(sessions.pushCount(), 1);

    // A session that does not start is released and its row fails.
    sessions.startResult = false;
    EXPECT_CALL(events, RequestSendChestFirmware(folder.scratchPath("fw/"), QString("chest.bin"), 32,
                                                 RMT_SEND_CHEST_FIRMWARE));
    fileDialogs.answer({chest});
    answerThenEndWindow(chest);
    page->OnBnClickedUpdateChest();
    ASSERT_EQ(sessions.pushCount(), 2);
    EXPECT_EQ(sessions.push(1).releases, 1);
    EXPECT_EQ(stateOf(chest), text("IDS_LIBSHOW_DOWNLOADLISTDLG_FAILED"));
    // The head's session is the one left. The chest's was made, and so counts in pushCount, but
    // the pane did not keep it after its failed start.
    EXPECT_EQ(pane->sessionCount(), 1);
}

TEST_F(InfoPaneTest, ReceivesLandInsideTheActionsFolderWithEveryLevelMade)
{
    create(&events);
    const QString actions = pane->actionsFolder();
    // Here the robot's path uses backslashes, so wave\wave.qor has to end up as wave/wave.qor
    // under the actions folder, with the folder wave made on the way.
    fetch("wave\\wave.qor", 25000);
    fetch("a\\b\\c.mp3", 10);
    ASSERT_EQ(sessions.receiveCount(), 2);
    EXPECT_EQ(sessions.receive(0).started.path, (actions + "wave/wave.qor").toStdString());
    EXPECT_EQ(sessions.receive(0).started.size, 25000);
    EXPECT_EQ(sessions.receive(1).started.path, (actions + "a/b/c.mp3").toStdString());
    EXPECT_TRUE(QFileInfo(actions + "a/b").isDir());
    EXPECT_TRUE(pane->transferQueue()->isVisible());
    const int r = rowOf(actions + "wave/wave.qor");
    ASSERT_GE(r, 0);
    EXPECT_EQ(rows()->GetItemText(r, CDownloadListDlg::kColType), text("IDS_LIBSHOW_DOWNLOADLISTDLG_UPLOAD"));
    // The size announced by the robot becomes the full length of the progress bar.
    EXPECT_EQ(rows()->GetCellInfo(r, CDownloadListDlg::kColProgress).progressMax, DWORD(25000));
    EXPECT_EQ(stateOf(actions + "wave/wave.qor"), text("IDS_LIBSHOW_DOWNLOADLISTDLG_TOBEDOWNLOAD"));
    // Fetched again: the same row is updated.
    fetch("wave/wave.qor", 25000);
    EXPECT_EQ(rows()->GetItemCount(), 2);

    // Paths that leave the folder: their rows fail, no session, nothing made outside.
    ASSERT_TRUE(QFile::link(folder.scratchPath(""), actions + "up"));
    // Each path fails in its own way: a/../../x enters a folder and then climbs two levels, which
    // comes to ../x; the backslash form must be converted before it is judged; the empty path
    // names the folder itself and no file.
    for (const char* path : {"../../x", "/../x", "a/../../x", "..\\evil\\x", "up/x/y.qor", ""}) {
        SCOPED_TRACE(path);
        fetch(path);
        EXPECT_EQ(sessions.receiveCount(), 3);
        // The refused row keeps the path as the robot gave it, with just the slashes changed and
        // the dots left in, so the lookup must not tidy it.
        EXPECT_EQ(stateOf(actions + QString(path).replace(u'\\', u'/')),
                  text("IDS_LIBSHOW_DOWNLOADLISTDLG_FAILED"));
    }
    EXPECT_FALSE(QFileInfo::exists(QDir::cleanPath(actions + "../../x")));
    EXPECT_FALSE(QFileInfo::exists(QDir::cleanPath(actions + "../evil")));
    // Making the levels of up/x/y.qor through the link would have created x here.
    EXPECT_FALSE(QFileInfo::exists(folder.scratchPath("x")));

    // A session that does not start fails its row.
    sessions.startResult = false;
    fetch("late.qor");
    // Three sessions came before, so the one that does not start is number 3 counted from zero.
    ASSERT_EQ(sessions.receiveCount(), 4);
    EXPECT_EQ(sessions.receive(3).releases, 1);
    EXPECT_EQ(stateOf(actions + "late.qor"), text("IDS_LIBSHOW_DOWNLOADLISTDLG_FAILED"));
}

TEST_F(InfoPaneTest, TheReaperReleasesFinishedSessionsAndAsksTheListOncePerFinishedPush)
{
    // Must stand before the first transfer starts the reaper, so that the reaper sleeps on this
    // clock.
    qor::testing::ManualClock clock;
    create(&events);
    std::atomic<int> listRequests{0};
    // A counter instead of an expectation, because the number is read twice during the test. It is
    // atomic since the request may come from another thread.
    ON_CALL(events, RequestActionList()).WillByDefault([&] { ++listRequests; });
    file("acts/a.qor", 5);
    file("acts/b.mp3", 5);
    file("acts/c.mp3", 5);
    announceFolder("acts");
    for (const char* name : {"a.qor", "b.mp3", "c.mp3"})
        push(folder.scratchPath("acts/") + name);
    fetch("r.qor");
    ASSERT_EQ(sessions.pushCount(), 3);
    ASSERT_TRUE(pane->hasReaper());
    // The reaper has to be asleep before the clock moves, or the advance could pass before it
    // began to wait.
    ASSERT_TRUE(clock.waitForSleepers(1));

    // One pass: the done push and the failed one go, the running one stays; one list request.
    sessions.push(0).state = TRANSFER_DONE;
    sessions.push(1).state = TRANSFER_FAILED;
    sessions.push(2).state = TRANSFER_RUNNING;
    sessions.receive(0).state = TRANSFER_DONE;
    clock.advance(CFileSockManageThread::kPeriodMs);
    ASSERT_TRUE(qor::pumpingWait([&] { return pane->sessionCount() == 1; }, 10000));
    // Four sessions were open and one stays. Of the three that ended, just the finished push asks
    // for the list: the failed push and the finished receive do not, hence one request.
    EXPECT_EQ(sessions.releases(), 3);
    EXPECT_EQ(listRequests, 1);

    // A session still waiting for its robot (the status message came) is kept.
    EXPECT_EQ(
        qor::SendMessage(qor::windowHandle(pane), WM_MSG_FILE_SOCKET_STATUS, kFileSocketConnectFailed, 0), 1);
    // Nothing should change in this pass, so there is no result to wait for. The test waits until
    // the reaper sleeps again and then looks.
    ASSERT_TRUE(clock.waitForSleepers(1));
    clock.advance(CFileSockManageThread::kPeriodMs);
    ASSERT_TRUE(clock.waitForSleepers(1));
    EXPECT_EQ(pane->sessionCount(), 1);

    sessions.push(2).state = TRANSFER_DONE;
    clock.advance(CFileSockManageThread::kPeriodMs);
    ASSERT_TRUE(qor::pumpingWait([&] { return pane->sessionCount() == 0; }, 10000));
    EXPECT_EQ(listRequests, 2);
    EXPECT_EQ(sessions.push(2).releases, 1);
}

TEST_F(InfoPaneTest, AbortFailsEveryUnfinishedRowReleasesEachSessionOnceAndStopsTheReaper)
{
    create(&events);
    file("acts/done.qor", 5);
    file("acts/running.mp3", 5);
    file("acts/waiting.mp3", 5);
    file("acts/paused.mp3", 5);
    announceFolder("acts");
    for (const char* name : {"done.qor", "running.mp3", "waiting.mp3", "paused.mp3"})
        push(folder.scratchPath("acts/") + name);
    fetch("in.qor", 10);
    ASSERT_EQ(sessions.pushCount(), 4);
    // Progress as the transfer threads report it.
    pane->OnSendProgress(folder.scratchPath("acts/done.qor"), 5, 80, 5, TRANSFER_DONE);
    pane->OnSendProgress(folder.scratchPath("acts/running.mp3"), 2, 80, 5, TRANSFER_RUNNING);
    pane->OnSendProgress(folder.scratchPath("acts/paused.mp3"), 2, 80, 5, TRANSFER_PAUSED);
    pane->OnReceiveProgress(pane->actionsFolder() + "in.qor", 3, 80, 10, TRANSFER_RUNNING);
    pane->OnSendProgress(folder.scratchPath("acts/nowhere.qor"), 2, 80, 5,
                         TRANSFER_RUNNING); // no row: dropped
    // Four pushes and one receive; the report for nowhere.qor added no row.
    EXPECT_EQ(rows()->GetItemCount(), 5);
    // A paused row exists but shows no state text. The abort must still count it as unfinished, so
    // an empty state may not be taken for a finished one.
    EXPECT_EQ(stateOf(folder.scratchPath("acts/paused.mp3")), QString());
    ASSERT_TRUE(pane->hasReaper());

    pane->AbortTransfers();
    // A finished row keeps its success although its session is released along with the others.
    EXPECT_EQ(stateOf(folder.scratchPath("acts/done.qor")), text("IDS_LIBSHOW_DOWNLOADLISTDLG_SUCESS"));
    for (const QString& name :
         {folder.scratchPath("acts/running.mp3"), folder.scratchPath("acts/waiting.mp3"),
          folder.scratchPath("acts/paused.mp3"), pane->actionsFolder() + "in.qor"})
        EXPECT_EQ(stateOf(name), text("IDS_LIBSHOW_DOWNLOADLISTDLG_FAILED")) << qPrintable(name);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(sessions.push(i).releases, 1);
    EXPECT_EQ(sessions.receive(0).releases, 1);
    EXPECT_EQ(pane->sessionCount(), 0);
    // The abort is complete when it returns: sessions, reaper and queue window are checked without
    // pumping or waiting.
    EXPECT_FALSE(pane->hasReaper());
    EXPECT_FALSE(pane->transferQueue()->isVisible());

    // The next transfer makes a new reaper.
    fetch("again.qor");
    EXPECT_TRUE(pane->hasReaper());
}

TEST_F(InfoPaneTest, MendedATransferThatMakesNoProgressForTheStallTimeFailsAsTimedOut)
{
    qor::testing::ManualClock clock;
    // Written before Create and before any transfer starts. The 5 seconds set here are the 5000 ms
    // that the loop below checks against.
    ASSERT_TRUE(
        qor::WritePrivateProfileString("Transfer", "StallSeconds", "5", folder.path("Robot/Config.ini")));
    create(&events);
    file("acts/a.qor", 5);
    announceFolder("acts");
    push(folder.scratchPath("acts/a.qor"));
    fetch("r.qor", 100);
    const QString pushed = folder.scratchPath("acts/a.qor");
    const QString received = pane->actionsFolder() + "r.qor";
    ASSERT_TRUE(clock.waitForSleepers(1));
    // The references stay valid when a later push is added, because the fakes do not move.
    FakePush& moving = sessions.push(0);
    FakeReceive& stuck = sessions.receive(0);
    moving.state = TRANSFER_RUNNING;
    stuck.state = TRANSFER_RUNNING;
    // Progress is given twice: 0.4 is what the reaper reads from the session, and 40 of 100 is
    // what the row shows.
    stuck.progress = 0.4f;
    pane->OnReceiveProgress(received, 40, 80, 100, TRANSFER_RUNNING);
    // One pass of the reaper, whole: it has read the push and sleeps again.
    const auto pass = [&] {
        // The clock is moved just once the push's read count is known. A higher count proves that
        // this pass looked at the sessions, and the sleeper shows that it has ended; moving must
        // therefore stay open throughout the test.
        const int before = moving.progressReads;
        clock.advance(CFileSockManageThread::kPeriodMs);
        ASSERT_TRUE(qor::pumpingWait([&] { return moving.progressReads > before; }, 10000));
        ASSERT_TRUE(clock.waitForSleepers(1));
    };

    // The push moves at every pass; the receive stays at 40 % from the first pass that saw it.
    pass();
    // The stall time runs from the first pass that saw the 40 %, not from the start of the
    // transfer.
    const DWORD stuckSince = clock.now();
    for (int i = 0; i < 10 && stuck.releases == 0; ++i) {
        // Any step forward restarts the wait. With 0.05 a pass, the ten passes here and the ten
        // below take the push from 0 to at most about 1.0, and its state stays running.
        moving.progress = moving.progress + 0.05f;
        pass();
        // Checked after every pass, so the release may come neither before 5000 ms nor later than
        // the first pass that reaches it.
        const bool due = clock.now() - stuckSince >= 5000;
        EXPECT_EQ(stuck.releases, due ? 1 : 0) << clock.now() - stuckSince;
    }
    EXPECT_EQ(stateOf(received), text("IDS_TRANSFER_TIMED_OUT"));
    const int r = rowOf(received);
    ASSERT_GE(r, 0);
    EXPECT_EQ(rows()->GetCellInfo(r, CDownloadListDlg::kColProgress).progressPos, 40u) << "where it stopped";
    EXPECT_EQ(rows()->GetItemText(r, CDownloadListDlg::kColRate), "0.00kB/s");
    EXPECT_EQ(moving.releases, 0);
    EXPECT_EQ(pane->sessionCount(), 1);

    // A push that never reached its robot (state 0 all along) times out the same way.
    file("acts2/b.qor", 5);
    // A folder of its own, so that a.qor is not announced a second time.
    announceFolder("acts2");
    push(folder.scratchPath("acts2/b.qor"));
    const QString waiting = folder.scratchPath("acts2/b.qor");
    // The count of passes is fixed and must cover the stall time as in the loop above. The first
    // push keeps moving, so just the waiting one may time out.
    for (int i = 0; i < 10; ++i) {
        moving.progress = moving.progress + 0.05f;
        pass();
    }
    EXPECT_EQ(sessions.push(1).releases, 1);
    EXPECT_EQ(stateOf(waiting), text("IDS_TRANSFER_TIMED_OUT"));
    EXPECT_EQ(moving.releases, 0);

    // An abort keeps the reason of the timed-out rows and fails the others.
    pane->AbortTransfers();
    EXPECT_EQ(stateOf(received), text("IDS_TRANSFER_TIMED_OUT"));
    EXPECT_EQ(stateOf(waiting), text("IDS_TRANSFER_TIMED_OUT"));
    EXPECT_EQ(stateOf(pushed), text("IDS_LIBSHOW_DOWNLOADLISTDLG_FAILED"));
    // Two sessions ended by timing out and one by the abort; the abort does not release the first
    // two again.
    EXPECT_EQ(sessions.releases(), 3);
}

TEST_F(InfoPaneTest, MendedAnExportThatTheRobotAnswersWithNoFilesIsToldToTheUser)
{
    create(&events);
    const std::list<QString> actions{"wave", "bow"};
    pane->ShowActionList(&actions);
    // Both actions are ticked, so the export sends one request for each, in list order.
    for (int r = 0; r < 2; ++r)
        pane->actionList()->list()->item(r, 0)->setCheckState(Qt::Checked);
    EXPECT_CALL(events, SendString(QString("wave.qor"), RMT_ACTION_FILE_LIST));
    EXPECT_CALL(events, SendString(QString("bow.qor"), RMT_ACTION_FILE_LIST));
    pane->actionList()->OnExport();
    ::testing::Mock::VerifyAndClearExpectations(&events);

    // The answers come in order on the robot session's thread: none for wave, one file for bow.
    EXPECT_CALL(events, SendString(QString("/sdcard/bow.qor"), RMT_FETCH_FILE));
    // An answer does not say which action it belongs to, so the pane has to match answers to
    // requests by order: the first, empty list belongs to wave. The expected box is set up before
    // the thread runs, since it may be asked for at once.
    boxes.expect(IDOK, text("IDS_STRING_EXPORT_NO_FILES").arg("wave"));
    std::thread robot([&] {
        const std::list<QString> none;
        const std::list<QString> bow{"/sdcard/bow.qor"};
        pane->FetchActionFiles(&none);
        pane->FetchActionFiles(&bow);
    });
    // This join pumps no messages, so it would hang if FetchActionFiles waited for the test's
    // thread or for the box to be closed.
    robot.join(); // the robot's thread waits for no box
    ASSERT_TRUE(boxes.waitForBoxes(1));
    EXPECT_EQ(boxes.boxes().at(0).icon, MB_ICONINFORMATION);

    // An answer to no request the pane knows of (after a new login) still tells the user.
    pane->EnableRobotPanel(true);
    boxes.expect(IDOK, text("IDS_STRING_EXPORT_NO_FILES_ANY"));
    const std::list<QString> none;
    // With no request left to match, the box cannot name an action and uses the general text.
    pane->FetchActionFiles(&none);
    // Boxes are counted from the start of the test, so 2 means one more than before.
    ASSERT_TRUE(boxes.waitForBoxes(2));
}

TEST_F(InfoPaneTest, ReleaseEndsEverySessionWhileTheQueueStillStands)
{
    create(&events);
    file("acts/a.qor", 5);
    announceFolder("acts");
    push(folder.scratchPath("acts/a.qor"));
    fetch("b.qor");
    // A QPointer turns null when its object is destroyed, so the hooks can tell whether the queue
    // still exists without touching it.
    QPointer<CDownloadListDlg> queue = pane->transferQueue();
    std::vector<bool> queueStood;
    // A transfer thread's last report, made as its session ends.
    sessions.push(0).onRelease = [&] {
        queueStood.push_back(!queue.isNull());
        // The report comes back into the pane in the middle of its Release, so the pane and the
        // queue must still be able to take it.
        pane->OnSendProgress(folder.scratchPath("acts/a.qor"), 5, 1, 5, TRANSFER_FAILED);
    };
    sessions.receive(0).onRelease = [&] { queueStood.push_back(!queue.isNull()); };
    pane->Release();
    // Keeps TearDown from releasing the pane again.
    pane = nullptr;
    // Two entries also show that each of the two hooks ran exactly once; both found the queue
    // standing.
    EXPECT_EQ(queueStood, (std::vector<bool>{true, true}));
    EXPECT_TRUE(queue.isNull());
    EXPECT_EQ(sessions.releases(), 2);
}

TEST_F(InfoPaneTest, WithoutASinkThePagesSendNothingAndAFinishedPushAsksNothing)
{
    // With a null sink, every call to the frame has to be skipped; refreshing the list is the
    // first to try it.
    create(nullptr);
    pane->actionList()->OnRefresh();
    file("acts/a.qor", 5);
    announceFolder("acts"); // unheard: so no push may read it
    push(folder.scratchPath("acts/a.qor"));
    // The files were offered to the queue, but no one was told about them, so the reply is treated
    // like one for a file that was not announced.
    EXPECT_EQ(sessions.pushCount(), 0);
}

} // namespace
