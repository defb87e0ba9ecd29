// The frame's side of the robot link: login, refusal, the paced reconnect and Disconnect
// against the robot double; the version text and its reply timer; the ADB monitor against a
// scripted detection object and at the close; a file the robot offers over the USB link; the
// forwarding of the online-info pane's and the 3D view's requests; the USB arrival decision.
#include "app/connect/connect_dialog.h"
#include "app/connect/frame_connect.h"
#include "app/connect/popup_notifier.h"
#include "app/frame_components.h"
#include "app/hub/connection_hub.h"
#include "app/hub/usb_arrival.h"
#include "app/pane_layout.h"
#include "app/toolrunner/update_system_dlg.h"
#include "common/main_frame.h"
#include "common/robot_records.h"
#include "common/testing/fake_android_tool.h"
#include "common/testing/fake_robot3d_view.h"
#include "common/testing/fake_robot_session.h"
#include "common/testing/loopback.h"
#include "common/testing/loopback_ports.h"
#include "common/testing/manual_clock.h"
#include "common/testing/mock_main_program.h"
#include "common/testing/mock_robot_link.h"
#include "common/testing/program_folder.h"
#include "common/testing/recording_message_target.h"
#include "platform/ini.h"
#include "platform/message.h"
#include "robotsim_driver.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <future>
#include <mutex>

namespace
{

using qor::testing::FakeRobotSession;
using qor::testing::MockIQORUsbDetection;
using qor::testing::MockIShowOrvelInfo;
using ::testing::_;
using ::testing::NiceMock;
using ::testing::Return;

// Looks the text up when it is called, so an expectation follows the language table and not a
// wording copied into the test.
QString text(const char* name)
{
    return language_loadstringa(name);
}

// A frame window with its components, the connect side and the hub. The session comes from
// makeSession (a recording fake unless a test sets the real one).
class HubTest : public qor::testing::UiTest
{
protected:
    // Sets default answers only and builds nothing. A derived fixture can thus replace makeSession
    // first, and a test can do without the shared components and make its own.
    void SetUp() override
    {
        ON_CALL(detection, Forward(_, _)).WillByDefault(Return(kUsbResultOk));
        ON_CALL(detection, GetDeviceState()).WillByDefault(Return(1));
    }
    // Creates the components, then the connect side over them, then the hub over both. Each later
    // object keeps working with the earlier ones, and the release steps tie them together for the
    // close.
    void build()
    {
        FrameFactories f;
        // The factory is copied here, so a change of makeSession after build would have no effect
        // on these components.
        f.session = makeSession;
        f.detection = [this](IQORUsbDetection** out) {
            *out = &detection;
            return true;
        };
        f.onlineInfo = [this](IShowOrvelInfo** out) {
            *out = &pane;
            return true;
        };
        f.discovery = [this](CIQORBroadcastSocket** out) {
            *out = &discovery;
            return true;
        };
        f.view3d = [this](IQORRobot3dView** out) {
            *out = &view3d;
            return true;
        };
        components = std::make_unique<FrameComponents>(f);
        components->create(&frame, qor::windowHandle(&frame));
        connect = std::make_unique<FrameConnect>(&frame, *components);
        // The first hook collects every status text in order, which lets tests look at the latest
        // one or search for one that was soon replaced. The second hook does nothing.
        hub = std::make_unique<ConnectionHub>(
            &frame, *components, *connect,
            ConnectionHub::Hooks{[this](const QString& t) { statusTexts.push_back(t); }, [] {}});
        FrameConnect* c = connect.get();
        ConnectionHub* h = hub.get();
        // The steps for the close: the dialog, then the ADB monitor, then the popups. They hold
        // plain pointers, so the connect side and the hub must still exist when the components
        // close.
        components->setReleaseSteps(
            {[c] { c->releaseDialog(); }, [h] { h->monitor().stop(); }, [c] { c->releasePopups(); }});
        hub->takeMessages();
    }
    // The components go first because their release steps call the hub and the connect side; the
    // hub goes before the connect side it was built on. Resetting an empty pointer does nothing,
    // so this also suits a test that never called build.
    void TearDown() override
    {
        components.reset();
        hub.reset();
        connect.reset();
    }

    QWidget frame;
    FakeRobotSession fakeSession;
    // The default hands out the recording fake. It is a function member so that a derived fixture
    // can put the real session's factory in its place before build.
    std::function<bool(CIQORSocketSession**)> makeSession = [this](CIQORSocketSession** out) {
        *out = &fakeSession;
        return true;
    };
    NiceMock<MockIQORUsbDetection> detection;
    NiceMock<MockIShowOrvelInfo> pane;
    NiceMock<qor::testing::MockCIQORBroadcastSocket> discovery;
    qor::testing::FakeRobot3dView view3d; // made when its pane is first shown
    std::unique_ptr<FrameComponents> components;
    std::unique_ptr<FrameConnect> connect;
    std::unique_ptr<ConnectionHub> hub;
    std::vector<QString> statusTexts;
};

// The real session against the robot double on 127.0.0.N:6100, on the steppable clock.
class HubAgainstRobot : public HubTest
{
protected:
    // The order matters: the session factory is replaced before build copies it, and the robot
    // double listens before anything can connect. The address and the presence flag then let
    // Connect pass its checks and reach it.
    void SetUp() override
    {
        HubTest::SetUp();
        makeSession = CreateQORSocketSession;
        options.host = qor::testing::freshLoopbackAddress();
        options.port = 6100;
        ASSERT_TRUE(sim.start(options)) << sim.lastError().toStdString();
        build();
        components->setLoopbackAddressForTesting(sim.host());
        components->setRobotPresent(true);
    }
    // The components are gone before the robot double stops, so the stop is not taken for a lost
    // link that would start a reconnect.
    void TearDown() override
    {
        HubTest::TearDown();
        sim.stop();
    }
    // Connect in the connect dialog, as the user does.
    void connectFromDialog()
    {
        // OnConnect creates the dialog or brings back the existing one, so this helper can be
        // called again after a disconnect.
        connect->OnConnect();
        connect->dialog()->button(CConnectDlg::IDC_CONNECT)->click();
    }
    // The link runs over real sockets, so the wait is in real time with messages pumped, even in
    // tests that step the clock by hand.
    bool waitConnected()
    {
        return qor::pumpingWait([&] { return components->connected(); }, 20000);
    }
    int framesOfType(int type)
    {
        int n = 0;
        for (const auto& e : sim.record())
            if (e.toObject().value("event") == "frame" && e.toObject().value("type").toInt() == type) ++n;
        return n;
    }

    RobotSim sim;
    RobotSim::Options options;
};

// Follows one login from the click to its effects on the frame: the pane enabled, the dialog
// hidden and idle again, and a single request for the action list.
TEST_F(HubAgainstRobot, LoginEnablesThePaneAsksTheListOnceAndEndsTheDialogsProgress)
{
    EXPECT_CALL(pane, EnableRobotPanel(true)).Times(1);
    connectFromDialog();
    CConnectDlg* dialog = connect->dialog();
    EXPECT_FALSE(dialog->button(CConnectDlg::IDC_CONNECT)->isEnabled());
    ASSERT_TRUE(waitConnected());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(dialog->button(CConnectDlg::IDC_CONNECT)->isEnabled());
    EXPECT_FALSE(dialog->busyShown());
    EXPECT_EQ(sim.waitFor({{"event", "frame"}, {"type", RMT_ACTION_LIST}}).size(), 1);
    // Counted over the double's record once the request has arrived, so a second list request
    // recorded by then would be noticed.
    EXPECT_EQ(framesOfType(RMT_ACTION_LIST), 1);

    // Stop playing reaches the robot.
    hub->OnStopPlay();
    EXPECT_EQ(sim.waitFor({{"event", "frame"}, {"type", RMT_STOP_PLAY}}).size(), 1);
}

// The robot answers the login with a refusal. The pane must be told once that it is disabled and
// never that it is enabled, and the user sees one box.
TEST_F(HubAgainstRobot, ARefusedLoginShowsTheBoxInTheChosenLanguageAndLeavesThePanelDisabled_WasChinese)
{
    ASSERT_TRUE(sim.misbehave("refuse_login"));
    EXPECT_CALL(pane, EnableRobotPanel(true)).Times(0);
    EXPECT_CALL(pane, EnableRobotPanel(false)).Times(1);
    // Written out in place of a lookup by name, so the wording and the language of the box are
    // themselves under test.
    boxes.expect(IDOK, QStringLiteral("Authentication failed. Please check the password."));
    connectFromDialog();
    ASSERT_TRUE(boxes.waitForBoxes(1));
    EXPECT_FALSE(components->connected());
}

TEST_F(HubAgainstRobot, TheViewsRobotReadsAreEnabledOnlyWhileTheRobotIsLoggedIn_LookedActiveWithout)
{
    connectFromDialog();
    ASSERT_TRUE(waitConnected());
    // The view's pane first shown while the robot is connected.
    ASSERT_NE(components->paneWindow(qor::kPane3dView, &frame), nullptr);
    EXPECT_TRUE(view3d.robotConnected());
    hub->OnDisconnect();
    EXPECT_FALSE(view3d.robotConnected());
    // This time the view already exists, so the second login has to reach it as a change of state.
    connectFromDialog();
    ASSERT_TRUE(waitConnected());
    EXPECT_TRUE(view3d.robotConnected());
}

TEST_F(HubAgainstRobot, LostLinkIsRetriedAtPausesDoublingToTenSecondsUntilDisconnect)
{
    // In place before the connection is made, so the reconnect pauses run on the stepped clock and
    // the test need not wait them out.
    qor::testing::ManualClock clock;
    connectFromDialog();
    ASSERT_TRUE(waitConnected());
    sim.stop();
    // Each pause: nothing before it ends, one attempt when it does; the flag stays set.
    auto expectAttemptsAfter = [&](std::initializer_list<UINT> pauses) {
        for (UINT pause : pauses) {
            SCOPED_TRACE(pause);
            // The attempt itself fails in real time, so the clock may only move once the hub has
            // set up the next pause. Advancing sooner would spend the time before the pause had
            // begun.
            ASSERT_TRUE(qor::pumpingWait([&] { return hub->reconnectPending(); }, 20000));
            const int before = hub->reconnectAttempts();
            clock.advance(pause - 1);
            EXPECT_EQ(hub->reconnectAttempts(), before);
            clock.advance(1);
            EXPECT_EQ(hub->reconnectAttempts(), before + 1);
            EXPECT_TRUE(components->connected());
        }
    };
    // The pause doubles from 1 s: 1, 2, 4 and 8. The next would be 16 s but is held at 10, and the
    // sixth value shows that it stays there.
    expectAttemptsAfter({1000, 2000, 4000, 8000, 10000, 10000});
    ASSERT_TRUE(qor::pumpingWait([&] { return hub->reconnectPending(); }, 20000));
    EXPECT_TRUE(statusTexts.back().startsWith(text("IDS_STRING_CONNECTIONFAILED")))
        << statusTexts.back().toStdString();

    // The robot back: the next attempt logs in and asks for the list again.
    ASSERT_TRUE(sim.start(options)) << sim.lastError().toStdString();
    // The pause in progress is again the longest one, so 10000 ms is just enough to start the next
    // attempt.
    clock.advance(10000);
    ASSERT_TRUE(qor::pumpingWait(
        [&] { return !hub->reconnectPending() && hub->linkState() == ConnectionHub::LinkState::Connected; },
        20000));
    EXPECT_EQ(sim.waitFor({{"event", "frame"}, {"type", RMT_ACTION_LIST}}).size(), 1);

    // The next loss starts again at 1 s.
    sim.stop();
    // A successful login resets the pauses. Without the reset the first check would fail, as no
    // attempt would come after 1 s.
    expectAttemptsAfter({1000, 2000});

    // Disconnect: transfers aborted, no more attempts, no link.
    ASSERT_TRUE(qor::pumpingWait([&] { return hub->reconnectPending(); }, 20000));
    EXPECT_CALL(pane, AbortTransfers()).Times(1);
    const int attempts = hub->reconnectAttempts();
    hub->OnDisconnect();
    // Three times the longest pause: any attempt left over would have started within it.
    clock.advance(30000);
    QCoreApplication::processEvents();
    EXPECT_EQ(hub->reconnectAttempts(), attempts);
    EXPECT_EQ(components->linkKind(), kLinkKindNone);
    EXPECT_FALSE(components->connected());
}

// Walks the status bar through a whole link: connecting, connected, lost with a countdown,
// connected again, disconnected and refused. Each text is compared with the one built from the
// language table.
TEST_F(HubAgainstRobot, MendedTheStatusBarTellsConnectingConnectedLostWithACountdownAndRefused)
{
    qor::testing::ManualClock clock;
    const QString robot = sim.host() + ":6100";
    const auto waitState = [&](ConnectionHub::LinkState state) {
        return qor::pumpingWait([&] { return hub->linkState() == state; }, 20000);
    };
    // The lost text has two places: the reason, and a second text that carries the seconds left in
    // the pause.
    const auto retrying = [&](const char* reason, int seconds) {
        return text("IDS_STRING_STATUS_LOST").arg(text(reason), text("IDS_STRING_RECONNECTING").arg(seconds));
    };
    const auto seen = [&](const QString& t) {
        return std::find(statusTexts.begin(), statusTexts.end(), t) != statusTexts.end();
    };
    // The placeholder keeps a failed check readable and avoids calling back() on an empty list.
    const auto last = [&] { return statusTexts.empty() ? QStringLiteral("<none>") : statusTexts.back(); };

    connectFromDialog();
    ASSERT_TRUE(waitConnected());
    // The connecting text has been replaced by the time the login is seen, so it is searched for
    // in the whole history.
    EXPECT_TRUE(seen(text("IDS_STRING_STATUS_CONNECTING").arg(robot)));
    EXPECT_EQ(last(), text("IDS_STRING_STATUS_CONNECTED_USB").arg(robot));

    // Lost: the reason and the pause, then "connecting" for as long as the attempt takes.
    sim.stop();
    ASSERT_TRUE(waitState(ConnectionHub::LinkState::Retrying));
    // The first pause gives the interruption as its reason. After a failed attempt the reason
    // changes to a failed connection, as the next pause shows.
    EXPECT_EQ(last(), retrying("IDS_STRING_CONNECTIONINTERRUPTTED", 1));
    clock.advance(1000);
    // The attempt begins inside the clock step and the text changes with it, so no waiting is
    // needed here. The wait that follows is for the attempt to fail.
    EXPECT_EQ(last(), text("IDS_STRING_STATUS_CONNECTING").arg(robot));
    ASSERT_TRUE(waitState(ConnectionHub::LinkState::Retrying));
    EXPECT_EQ(last(), retrying("IDS_STRING_CONNECTIONFAILED", 2));
    clock.advance(1000);
    EXPECT_EQ(last(), retrying("IDS_STRING_CONNECTIONFAILED", 1));
    clock.advance(1000);
    ASSERT_TRUE(waitState(ConnectionHub::LinkState::Retrying));
    // A 4 s pause counts down each second.
    for (int left : {4, 3, 2, 1}) {
        EXPECT_EQ(last(), retrying("IDS_STRING_CONNECTIONFAILED", left));
        clock.advance(1000);
    }
    // One attempt after each of the pauses of 1, 2 and 4 seconds. The next pause is therefore 8 s,
    // which is the step made once the robot is back.
    EXPECT_EQ(hub->reconnectAttempts(), 3);

    // Back: connected again, and the status bar says so.
    ASSERT_TRUE(waitState(ConnectionHub::LinkState::Retrying));
    ASSERT_TRUE(sim.start(options)) << sim.lastError().toStdString();
    clock.advance(8000);
    ASSERT_TRUE(waitState(ConnectionHub::LinkState::Connected));
    EXPECT_EQ(last(), text("IDS_STRING_STATUS_CONNECTED_USB").arg(robot));

    // Refused: said once with the robot's result, and never "reconnecting" again.
    hub->OnDisconnect();
    EXPECT_EQ(last(), QString());
    // The double refuses with result code 5, and the same number must turn up in the status text.
    ASSERT_TRUE(sim.misbehave("refuse_login", {{"code", 5}}));
    boxes.expect(IDOK, text("IDS_STRING_ROBOT_LOGIN_REFUSED"));
    connectFromDialog();
    ASSERT_TRUE(waitState(ConnectionHub::LinkState::Refused));
    ASSERT_TRUE(boxes.waitForBoxes(1));
    EXPECT_EQ(last(), text("IDS_STRING_STATUS_REFUSED").arg(5));
    // A refusal is final. The count is taken after it, and 30 s later neither the count nor the
    // text may have changed, and no pause may be pending.
    const int attempts = hub->reconnectAttempts();
    clock.advance(30000);
    QCoreApplication::processEvents();
    EXPECT_EQ(last(), text("IDS_STRING_STATUS_REFUSED").arg(5));
    EXPECT_EQ(hub->reconnectAttempts(), attempts);
    EXPECT_FALSE(hub->reconnectPending());
    EXPECT_FALSE(hub->linkActive());
}

class HubWithFakes : public HubTest
{
protected:
    void SetUp() override
    {
        HubTest::SetUp();
        build();
    }
    void postVersion(const QString& version)
    {
        // The text is put on the heap because the posted message is handled after this method has
        // returned, when a local string would be gone.
        ASSERT_TRUE(qor::PostMessage(qor::windowHandle(&frame), WM_MSG_SESSION_STATUS, SESSION_VERSION_TEXT,
                                     LPARAM(new QString(version))));
    }
};

// A version query waits three seconds for an answer. Any answer, even an empty one, must end that
// wait, or the user would get a second box with the tip.
TEST_F(HubWithFakes, VersionTextEndsTheReplyTimerAndNoAnswerShowsTheTip)
{
    qor::testing::ManualClock clock;
    CMainFrameEvents& events = components->events();
    {
        SCOPED_TRACE("empty text");
        events.QueryHeadVersion();
        boxes.expect(IDOK, text("IDS_NO_HEADER_SOFTWARE"));
        postVersion(QString());
        ASSERT_TRUE(boxes.waitForBoxes(1));
        EXPECT_EQ(boxes.boxes()[0].caption, "Version");
        // Well beyond the three seconds, so a timer that was still running would have added its
        // box by now.
        clock.advance(5000);
        EXPECT_EQ(boxes.count(), 1u);
    }
    {
        SCOPED_TRACE("no answer");
        events.QueryHeadVersion();
        // One millisecond short of the limit there is still no tip. The next step reaches 3000 ms,
        // and the box comes up within it, so it is counted without waiting.
        clock.advance(2999);
        EXPECT_EQ(boxes.count(), 1u);
        boxes.expect(IDOK, text("ID_TEXT_NO_HEAD_BOARD_TIP"));
        clock.advance(1);
        ASSERT_EQ(boxes.count(), 2u);
        EXPECT_EQ(boxes.boxes()[1].caption, "Version");
        clock.advance(5000);
        EXPECT_EQ(boxes.count(), 2u);
    }
    {
        SCOPED_TRACE("a text");
        events.QueryHeadVersion();
        boxes.expect(IDOK, "HEAD-1.0");
        postVersion("HEAD-1.0");
        ASSERT_TRUE(boxes.waitForBoxes(3));
        clock.advance(5000);
        EXPECT_EQ(boxes.count(), 3u);
    }
    // One request reached the session for each of the three queries, including the one that got no
    // answer.
    EXPECT_EQ(fakeSession.callsOf("QueryHeadVersion").size(), 3u);
}

// Drives the monitor thread query by query with scripted device states. The thread sleeps on the
// stepped clock, so each turn of its loop is started by the test.
TEST_F(HubWithFakes, AdbMonitorPostsOnEachAppearanceAndReportsTheModuleErrorOncePerChange)
{
    qor::testing::ManualClock clock;
    qor::testing::RecordingMessageTarget target;
    // The monitor posts to its own recording window here.
    FrameFactories onlyDetection;
    onlyDetection.detection = [this](IQORUsbDetection** out) {
        *out = &detection;
        return true;
    };
    // A second set of components, whose messages go to a recording window and not to the hub, so
    // what the monitor posts can be counted.
    FrameComponents recorded(onlyDetection);
    // The mock would otherwise answer false, its default for a bool.
    ON_CALL(detection, Init(_, _, _)).WillByDefault(Return(true));
    recorded.create(&frame, target.hwnd());
    std::atomic<int> queries{0};
    // The step from 0 to 1 occurs twice, at the second and at the fifth answer, which gives the
    // two presence messages expected at the end. The third answer repeats the 1 and must post
    // nothing.
    const int answers[] = {0, 1, 1, 0, 1, -1, -7, -7, 0, -7};
    EXPECT_CALL(detection, GetDeviceState()).WillRepeatedly([&] {
        // The monitor's thread raises the counter, and queries beyond the tenth are answered 0.
        const int i = queries++;
        return i < int(std::size(answers)) ? answers[i] : 0;
    });
    EXPECT_CALL(detection, FreeAdbPort()).Times(0);
    boxes.answerOthersWith(IDOK);
    AdbMonitor monitor(recorded);
    monitor.start();
    // Each query, then the monitor's pause, which the clock ends.
    auto waitQueried = [&](int n) {
        return qor::pumpingWait([&] { return queries.load() == n && qor::sleepingThreadsForTesting() == 1; },
                                20000);
    };
    for (size_t i = 0; i < std::size(answers); ++i) {
        ASSERT_TRUE(waitQueried(int(i) + 1)) << i;
        clock.advance(AdbMonitor::kPauseMs - 1);
        EXPECT_EQ(queries.load(), int(i) + 1); // about a second between queries
        clock.advance(1);
    }
    ASSERT_TRUE(waitQueried(int(std::size(answers)) + 1));
    // Cleared while the monitor sleeps, so the clock step that follows wakes it to find the flag
    // down and leave its loop.
    recorded.setMonitorRunning(false);
    clock.advance(AdbMonitor::kPauseMs);
    ASSERT_TRUE(qor::pumpingWait([&] { return monitor.finished(); }, 20000));
    // Delivers what the monitor posted before its end, so the counts below are complete.
    QCoreApplication::processEvents();

    int present = 0, moduleError = 0;
    for (const auto& m : target.messagesOf(WM_MSG_USB_DEVICE))
        (m.wParam == kUsbDeviceRobotPresent ? present : moduleError) += 1;
    EXPECT_EQ(present, 2);
    EXPECT_EQ(moduleError, 2); // each failing query while a robot was present
    ASSERT_EQ(boxes.count(), 2u);
    for (const auto& b : boxes.boxes())
        EXPECT_EQ(b.text, "ADB Module Error!");
    // The last states were 0 and a failing one, neither of which leaves the robot marked as
    // present.
    EXPECT_FALSE(recorded.robotPresent());
    monitor.stop();
    recorded.close(nullptr);
}

TEST_F(HubWithFakes, CloseJoinsAMonitorBlockedInAQueryBeforeReleasingTheDetection)
{
    std::promise<void> cancelled;
    std::shared_future<void> unblock = cancelled.get_future().share();
    // The close may call Cancel more than once, and a second set_value on the same promise would
    // throw, so only the first call goes through.
    std::once_flag once;
    std::atomic<bool> inQuery{false};
    // The query blocks until Cancel is called, the state in which clearing the running flag alone
    // cannot end the thread.
    ON_CALL(detection, GetDeviceState()).WillByDefault([&, unblock] {
        inQuery = true;
        unblock.wait();
        return kUsbResultInterrupted;
    });
    ON_CALL(detection, Cancel()).WillByDefault([&] { std::call_once(once, [&] { cancelled.set_value(); }); });
    // Runs at the moment of the release, so it proves the order: the monitor has ended before the
    // object it queries is let go.
    EXPECT_CALL(detection, Release()).WillOnce([&] { EXPECT_TRUE(hub->monitor().finished()); });
    hub->monitor().start();
    // Makes sure the thread is inside the query before the close. Otherwise the monitor could stop
    // without ever needing the cancel.
    ASSERT_TRUE(qor::pumpingWait([&] { return inQuery.load(); }, 20000));
    components->setMonitorRunning(false);
    components->close(nullptr);
    EXPECT_TRUE(hub->monitor().finished());
}

// Presence and popups are separate results. A robot's arrival sets the flag and adds a popup,
// while the arrival of another device clears the flag and leaves the popup already shown.
TEST_F(HubWithFakes, ArrivalsAndRemovalsDecidePresenceAndPopup)
{
    hub->OnUsbDeviceChange(UsbDeviceAction::Added, 0x18D1, 0x4E26);
    EXPECT_TRUE(components->robotPresent());
    EXPECT_EQ(connect->popups()->popups().size(), 1u);
    hub->OnUsbDeviceChange(UsbDeviceAction::Added, 0x2207, 0x0012);
    EXPECT_FALSE(components->robotPresent());
    EXPECT_EQ(connect->popups()->popups().size(), 1u);
    components->setRobotPresent(true);
    // The ids here belong to no robot identity of the table in the arrival test, yet the removal
    // still clears the flag.
    hub->OnUsbDeviceChange(UsbDeviceAction::Removed, 0x1234, 0x5678);
    EXPECT_FALSE(components->robotPresent());
    // The monitor's appearance raises the popup too; the module error does not.
    qor::SendMessage(qor::windowHandle(&frame), WM_MSG_USB_DEVICE, kUsbDeviceRobotPresent, 0);
    // Sent, not posted, so both messages have been handled when the popups are counted: one from
    // the first arrival and one from the monitor's message.
    qor::SendMessage(qor::windowHandle(&frame), WM_MSG_USB_DEVICE, kUsbDeviceModuleError, 0);
    EXPECT_EQ(connect->popups()->popups().size(), 2u);
}

TEST_F(HubWithFakes, RefreshRobotsSearchesAgainOnlyForItsCode)
{
    ::testing::InSequence order;
    // The old list must be emptied before the new search, or the robots found by it would be
    // cleared away again.
    EXPECT_CALL(discovery, ClearDeviceList()).Times(1);
    EXPECT_CALL(discovery, Refresh()).WillOnce(Return(1));
    const HWND frameWnd = qor::windowHandle(&frame);
    // Another code is also answered with 1 but must not search. If it did, the next message would
    // bring a second clear and refresh and break the expectations.
    EXPECT_EQ(qor::SendMessage(frameWnd, WM_MSG_REFRESH_ROBOTS, 1, 0), 1);
    EXPECT_EQ(qor::SendMessage(frameWnd, WM_MSG_REFRESH_ROBOTS, kRefreshRobotsSearch, 0), 1);
}

TEST(UsbArrival, RobotIdentitiesSetPresenceWithAPopupOthersClearIt)
{
    struct Case {
        UsbDeviceAction action;
        uint16_t vendor, product;
        // Set marks the robot present, Clear marks it absent, and Keep leaves the flag as it was,
        // which is the case for actions other than adding and removing.
        UsbDeviceDecision::Presence presence;
        bool popup;
    } cases[] = {
        {UsbDeviceAction::Added, 0x18D1, 0x4E26, UsbDeviceDecision::Set, true},
        {UsbDeviceAction::Added, 0x2207, 0x0010, UsbDeviceDecision::Set, true},
        {UsbDeviceAction::Added, 0x2207, 0x0011, UsbDeviceDecision::Set, true},
        {UsbDeviceAction::Added, 0x2207, 0x0012, UsbDeviceDecision::Clear, false},
        {UsbDeviceAction::Added, 0x18D1, 0x4E27, UsbDeviceDecision::Clear, false},
        {UsbDeviceAction::Removed, 0x18D1, 0x4E26, UsbDeviceDecision::Clear, false},
        {UsbDeviceAction::Removed, 0, 0, UsbDeviceDecision::Clear, false},
        {UsbDeviceAction::Other, 0x18D1, 0x4E26, UsbDeviceDecision::Keep, false},
    };
    for (const Case& c : cases) {
        const UsbDeviceDecision d = decideUsbDevice(c.action, c.vendor, c.product);
        EXPECT_EQ(d.robotPresent, c.presence) << c.vendor << ":" << c.product;
        EXPECT_EQ(d.popup, c.popup) << c.vendor << ":" << c.product;
    }
    uint16_t id = 0;
    EXPECT_TRUE(parseUsbId("18d1", &id));
    EXPECT_EQ(id, 0x18D1);
    // The id is read as hexadecimal text of four digits. Empty text, three digits, a trailing
    // character and letters outside the hexadecimal range are all turned down.
    for (const char* bad : {"", "18d", "18d1x", "zzzz"})
        EXPECT_FALSE(parseUsbId(bad, &id)) << bad;
    EXPECT_EQ(usbActionFromText("add"), UsbDeviceAction::Added);
    EXPECT_EQ(usbActionFromText("remove"), UsbDeviceAction::Removed);
    EXPECT_EQ(usbActionFromText("bind"), UsbDeviceAction::Other);
}

// A file the robot offers: over the USB link through the stand-in's forward; not connected,
// nothing, and a fetch source is freed.
TEST_F(HubTest, OfferedFilesOverUsbGoToTheLoopbackTargetThroughTheirForward)
{
    // Uses its own components with the real detection object over the fake adb, so the forward
    // commands really issued can be read back. The fixture's build is not called.
    const int adbPort = qor::testing::freeLoopbackPort();
    qor::WritePrivateProfileString("Adb", "ServerPort", QString::number(adbPort),
                                   folder.path("Robot/Config.ini"));
    qor::testing::FakeAndroidTool adb(folder.path());
    FrameFactories f;
    f.session = makeSession;
    f.detection = CreateIQORUsbDetection;
    f.onlineInfo = [this](IShowOrvelInfo** out) {
        *out = &pane;
        return true;
    };
    FrameComponents real(f);
    real.create(&frame, qor::windowHandle(&frame));
    real.setLoopbackAddressForTesting("127.0.0.9");
    CMainFrameEvents& events = real.events();

    EXPECT_CALL(pane, StartSendFile(_)).Times(0);
    EXPECT_CALL(pane, StartFetchFile(_)).Times(0);
    // The send target is a local here and stays the caller's, while the fetch source below is made
    // with new and handed over, so it must be freed even when the offer is dropped.
    FileSendTarget early{7001, "192.168.1.5", "/sdcard/a.qor"};
    events.OnSendFileReady(&early);
    events.OnFetchFileReady(new FileFetchSource{7002, 10, "192.168.1.5", "\\sdcard\\a.qor"});
    // Cuts each recorded call at the word forward, so options in front of it do not enter the
    // comparison.
    auto forwards = [&] {
        QStringList out;
        for (const auto& c : adb.calls())
            if (c.args.contains("forward")) out << c.args.mid(c.args.indexOf("forward")).join(' ');
        return out;
    };
    EXPECT_TRUE(forwards().isEmpty());
    ::testing::Mock::VerifyAndClearExpectations(&pane);

    // An offer is acted on only when connected; the USB link kind is what sends it through a
    // forward to the loopback address.
    real.setConnected(true);
    real.setLink(kLinkKindUsb, QString());
    FileSendTarget target{7003, "192.168.1.5", "/sdcard/a.qor"};
    EXPECT_CALL(pane, StartSendFile(&target)).WillOnce([](FileSendTarget* t) {
        EXPECT_EQ(t->address, "127.0.0.9");
        EXPECT_EQ(t->port, 7003);
    });
    // The pane takes over the fetch source, so the mock deletes it as the receiver.
    EXPECT_CALL(pane, StartFetchFile(_)).WillOnce([](FileFetchSource* s) {
        EXPECT_EQ(s->address, "127.0.0.9");
        delete s;
    });
    events.OnSendFileReady(&target);
    events.OnFetchFileReady(new FileFetchSource{7004, 10, "192.168.1.5", "\\sdcard\\a.qor"});
    // The same port number is used on both sides of a forward, and the commands follow the order
    // of the two offers.
    EXPECT_EQ(forwards(), QStringList({"forward tcp:7003 tcp:7003", "forward tcp:7004 tcp:7004"}));
    real.close(nullptr);
}

// Each request of the pane and the 3D view reaches its session operation with its arguments.
TEST_F(HubWithFakes, PaneAndViewRequestsReachTheirSessionOperations)
{
    // The query for the head version among the cases starts its three-second timer, which would
    // otherwise run in real time during the test.
    qor::testing::ManualClock clock;
    CMainFrameEvents& e = components->events();
    int angles[kRobotMotorCount] = {};
    // A single angle other than zero, away from both ends, shows that the array arrives in order
    // and whole.
    angles[3] = 45;
    QVariantList angleList;
    for (int a : angles)
        angleList << a;
    struct Case {
        const char* op; // "" : nothing reaches the session
        std::function<void()> call;
        QVariantList args;
    };
    // Some arguments change on the way: the 1 of SetChargePlay arrives as true, and the motor
    // array as a list. An empty name marks a request that must leave the session untouched.
    const std::vector<Case> cases = {
        {"RequestWifiList", [&] { e.RequestWifiList(); }, {}},
        {"ConnectWifi", [&] { e.ConnectWifi("lab", "pw", "实验室", true); }, {"lab", "pw", "实验室", true}},
        {"RequestSendFile",
         [&] { e.RequestSendFile("wave", "wave.qor", 120, RMT_SEND_ACTION_FILE); },
         {"wave", "wave.qor", 120, int(RMT_SEND_ACTION_FILE)}},
        {"SendString", [&] { e.SendString("wave", RMT_FETCH_FILE); }, {"wave", int(RMT_FETCH_FILE)}},
        {"PlayAction", [&] { e.PlayAction("wave"); }, {"wave"}},
        {"DeleteAction", [&] { e.DeleteAction("bow"); }, {"bow"}},
        {"RequestActionList", [&] { e.RequestActionList(); }, {}},
        {"RequestSendHeadFirmware",
         [&] { e.RequestSendHeadFirmware("fw", "head.bin", 9, 21); },
         {"fw", "head.bin", 9, 21}},
        {"RequestSendChestFirmware",
         [&] { e.RequestSendChestFirmware("fw", "chest.bin", 8, 22); },
         {"fw", "chest.bin", 8, 22}},
        {"", [&] { e.OnUnused9("a", "b", 1, 2); }, {}},
        {"QueryHeadVersion", [&] { e.QueryHeadVersion(); }, {}},
        {"QueryChestVersion", [&] { e.QueryChestVersion(); }, {}},
        {"SendType48", [&] { e.SendType48(); }, {}},
        {"StopPlay", [&] { e.StopPlay(); }, {}},
        {"SetChargePlay", [&] { e.SetChargePlay(1); }, {true}},
        {"SetMotorAngle", [&] { e.OnMotorAngleChanged(5, 90, 300); }, {5, 90, 300}},
        {"ReadMotorAngle", [&] { e.OnReadMotorAngle(6); }, {6}},
        {"SetAllMotorAngles", [&] { e.OnAllMotorAnglesChanged(angles, 500); }, {QVariant(angleList), 500}},
        {"", [&] { e.OnStopRobotPlay(); }, {}},
    };
    // Needed for the single-motor requests, which are dropped while there is no connection, as the
    // second part shows.
    components->setConnected(true);
    boxes.answerOthersWith(IDOK);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        fakeSession.clearCalls();
        c.call();
        const auto calls = fakeSession.calls();
        if (*c.op == 0) {
            EXPECT_TRUE(calls.empty());
            continue;
        }
        // Exactly one call per request. The check is fatal because the lines after it read the
        // first call.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].op, c.op);
        EXPECT_EQ(calls[0].args, c.args);
    }
    clock.advance(3000); // the head-version request's timer
    ASSERT_EQ(boxes.count(), 1u);

    // Not connected: single motors are dropped, all motors still go (the session decides).
    components->setConnected(false);
    fakeSession.clearCalls();
    e.OnMotorAngleChanged(5, 90, 300);
    e.OnReadMotorAngle(6);
    e.OnAllMotorAnglesChanged(angles, 500);
    ASSERT_EQ(fakeSession.operations(), std::vector<std::string>({"SetAllMotorAngles"}));

    // Without a session nothing is sent; the head-version timer still runs.
    components->close(nullptr);
    fakeSession.clearCalls();
    for (const Case& c : cases)
        c.call();
    EXPECT_TRUE(fakeSession.calls().empty());
    // The head-version query was among the repeated calls, so its tip comes up as the second box
    // although nothing was sent.
    clock.advance(3000);
    EXPECT_EQ(boxes.count(), 2u);
}

// Timer 125 on the frame window runs the system update dialog once, modally over the frame.
TEST_F(HubWithFakes, SystemUpdateTimerRunsTheUpdateDialogOnceOverTheFrame)
{
    qor::testing::ManualClock clock;
    int opened = 0;
    // An ordinary Qt timer in real time. It keeps firing inside the dialog's own event loop, which
    // is what lets it end a dialog that the test's thread is waiting on.
    QTimer closer; // ends every update dialog that comes up
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<UpdateSystemDlg*>(QApplication::activeModalWidget());
        if (!dialog) return;
        ++opened;
        EXPECT_EQ(dialog->parentWidget(), &frame);
        EXPECT_TRUE(dialog->isModal());
        // Ends the modal loop, so that the clock step which started the dialog can return.
        dialog->reject();
    });
    closer.start(5);
    // The timer is set for 1000 ms, and the clock step below reaches it exactly.
    qor::SetTimer(qor::windowHandle(&frame), kTimerSystemUpdate, 1000);
    clock.advance(1000); // the dialog runs inside the timer's handling
    EXPECT_EQ(opened, 1);
    // Five more periods go by. A timer left running would open the dialog again, and the short
    // real wait gives the closer time to find and count it.
    clock.advance(5000);
    QTest::qWait(20);
    EXPECT_EQ(opened, 1);
}

} // namespace
