// The main frame's services as the start-up makes the frame: the login and logout commands
// against the web double (the real login object and library window), the timers that log out
// (stepped with the manual clock), a remote robot chosen, robot presence reports from the
// session's thread, the app requests of the library window and a template handed to the chart.
#include "app/frame_services.h"
#include "app/hub/connection_hub.h"
#include "app/orvel_robot_view.h"
#include "app/menu_relabel.h"
#include "common/actionlib.h"
#include "common/flowchart.h"
#include "common/login.h"
#include "common/main_frame.h"
#include "common/testing/loopback.h"
#include "common/testing/manual_clock.h"
#include "common/testing/mock_editors.h"
#include "common/testing/when_modal.h"
#include "frame_fakes.h"
#include "library_double.h"
#include "platform/ini.h"
#include "platform/message.h"
#include "uibase/resources.h"
#include "startup_fixture.h"
#include "tools/websim/websim_process.h"

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <atomic>
#include <thread>

namespace
{

using namespace frametest;
using ::testing::_;
using ::testing::NiceMock;
using ::testing::Return;

// Control ids of the login dialog (its class stays inside QORLogin).
constexpr int kPhoneEdit = 1002;
constexpr int kPasswordEdit = 1004;
constexpr int kLoginButton = 1011;

QString text(const char* name)
{
    return language_loadstringa(name);
}

// A session that also notes the thread each Disconnect came on.
class ThreadNotingSession : public LoggedSession
{
public:
    using LoggedSession::LoggedSession;
    bool Disconnect() override
    {
        disconnectThread = std::this_thread::get_id();
        return LoggedSession::Disconnect();
    }
    std::thread::id disconnectThread;
};

class FrameServicesTest : public StartupFixture
{
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        factories = fakes.factories();
        factories.session = [this](CIQORSocketSession** out) {
            *out = sessions.emplace_back(std::make_unique<ThreadNotingSession>(fakes.log)).get();
            return true;
        };
    }
    void TearDown() override
    {
        StartupFixture::TearDown();
        g_sServer.clear();
    }

    CMainFrame* startFrame(int language = 2)
    {
        writeConfig("[Config]\nLanguage=" + QByteArray::number(language) + "\n");
        if (!start()) return nullptr;
        return app->mainFrame();
    }
    CMainFrame* frame() const { return app->mainFrame(); }
    HWND frameWnd() const { return qor::windowHandle(frame()); }
    FrameServices& services() const { return frame()->services(); }
    CMainFrameEvents& events() const { return frame()->components().events(); }
    ThreadNotingSession& session() const { return *sessions.at(0); }

    QAction* command(UINT id) const { return frame()->commandActions(id).value(0); }
    // The login menu's caption and its two items' captions.
    QStringList loginMenu() const
    {
        QAction* top = qor::menuControls(frame()->menuBar()->actions()).value(5);
        QStringList texts{top->text()};
        for (QAction* a : qor::menuControls(top->menu()->actions()))
            texts << a->text();
        return texts;
    }
    QStringList loggedOutMenu() const
    {
        return {text("ID_MAINMENU_LOGIN"), text("ID_MENU_LOGIN"), text("ID_MENU_DOWNLOAD")};
    }
    // Logged in as the login component reports it.
    void logIn()
    {
        frame()->components().ensureLogin();
        events().OnLoginChanged(QStringLiteral("8613800138000"), text("ID_TEXT_ACTDOWNLOAD"), TRUE);
    }
    // A logout timer fires once the clock passes ms, not before: the user is logged out (as
    // the logout command does) and told so, once.
    void expectLogoutWithTipAfter(DWORD ms)
    {
        clock.advance(ms - 1);
        EXPECT_TRUE(events().loggedIn());
        EXPECT_EQ(boxes.count(), 0u);
        boxes.expect(IDOK, text("ID_TEXT_CONNECT_ROBOT_TIP"));
        clock.advance(1);
        EXPECT_EQ(boxes.count(), 1u);
        EXPECT_FALSE(events().loggedIn());
        EXPECT_EQ(loginMenu(), loggedOutMenu());
        EXPECT_FALSE(command(kCommandLogout)->isEnabled());
        clock.advance(ms * 2);
        EXPECT_EQ(boxes.count(), 1u);
    }
    // The close asks the view's own component again (a test's mock ends before the close).
    void useTheViewsAction()
    {
        CMainFrame* f = frame();
        f->setActionSource([f] { return f->view()->action(); });
    }
    // Runs the posts queued for the user-interface thread.
    static void deliverPosts() { QCoreApplication::processEvents(); }
    // The status messages the frame posts to itself, then handled by the hub as before.
    void recordStatusPosts()
    {
        qor::messageWindow(frame())->on(WM_MSG_SESSION_STATUS, [this](WPARAM w, LPARAM l) {
            statusPosts.push_back({w, l});
            return frame()->hub().OnSessionStatus(w, l);
        });
    }

    qor::testing::ManualClock clock;
    FakeComponents fakes;
    std::vector<std::unique_ptr<ThreadNotingSession>> sessions;
    std::vector<std::pair<WPARAM, LPARAM>> statusPosts;
};

NiceMock<qor::testing::MockILogin>& loginMock(FakeComponents& fakes)
{
    return *fakes.logins.at(0);
}

TEST_F(FrameServicesTest, LogoutIsEnabledOnlyWhileLoggedIn)
{
    ASSERT_NE(startFrame(), nullptr);
    EXPECT_TRUE(command(kCommandLogin)->isEnabled());
    EXPECT_FALSE(command(kCommandLogout)->isEnabled());
    logIn();
    EXPECT_TRUE(command(kCommandLogout)->isEnabled());
    EXPECT_EQ(loginMenu(),
              QStringList({"8613800138000", text("ID_TEXT_ACTDOWNLOAD"), text("ID_MENU_DOWNLOAD")}));
    command(kCommandLogout)->trigger();
    EXPECT_FALSE(command(kCommandLogout)->isEnabled());
    EXPECT_TRUE(command(kCommandLogin)->isEnabled());
    EXPECT_EQ(loginMenu(), loggedOutMenu());
}

// Mended: the logout item was captioned "Download", next to "Action downloads".
class LogoutCaptionTest : public FrameServicesTest,
                          public ::testing::WithParamInterface<std::pair<int, const char*>>
{
};

TEST_P(LogoutCaptionTest, MendedTheLogoutItemSaysLogOut)
{
    const QString caption = QString::fromUtf8(GetParam().second);
    ASSERT_NE(startFrame(GetParam().first), nullptr);
    EXPECT_EQ(command(kCommandLogout)->text(), caption);
    logIn();
    EXPECT_EQ(loginMenu().value(2), caption);
    command(kCommandLogout)->trigger();
    EXPECT_EQ(command(kCommandLogout)->text(), caption);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, LogoutCaptionTest,
                         ::testing::Values(std::pair<int, const char*>{2, "Log Out"},
                                           std::pair<int, const char*>{1, "退出登录"}));

TEST_F(FrameServicesTest, LogoutWithoutALoginObjectOnlyClearsTheFlagAndTheTimer)
{
    ASSERT_NE(startFrame(), nullptr);
    events().OnLoginChanged(QStringLiteral("me@example.com"), QStringLiteral("Library"), TRUE);
    qor::SendMessage(frameWnd(), WM_MSG_CONNECT_ROBOT_CLICKED, 7, 0);
    clock.advance(FrameServices::kStartControlPauseMs); // timer 140 runs now
    ASSERT_TRUE(fakes.logins.empty());

    frame()->onCommand(kCommandLogout);
    EXPECT_FALSE(events().loggedIn());
    EXPECT_EQ(loginMenu(), QStringList({"me@example.com", "Library", text("ID_MENU_DOWNLOAD")}));
    EXPECT_TRUE(fakes.logins.empty());
    clock.advance(kTimerRemoteControlMs * 2);
    EXPECT_EQ(boxes.count(), 0u);
}

// Timer 120: a lost connection logs the user out 2000 ms later, with the tip; logged out it
// starts nothing.
TEST_F(FrameServicesTest, ALostConnectionLogsOutAfterTwoSecondsOnlyWhileLoggedIn)
{
    ASSERT_NE(startFrame(), nullptr);
    logIn();
    EXPECT_CALL(loginMock(fakes), Logout()).WillOnce(Return(1));
    events().OnConnectionLost();
    expectLogoutWithTipAfter(kTimerConnectionLostMs);

    // Logged out: nothing starts.
    ::testing::Mock::VerifyAndClearExpectations(&loginMock(fakes));
    EXPECT_CALL(loginMock(fakes), Logout()).Times(0);
    events().OnConnectionLost();
    clock.advance(kTimerConnectionLostMs * 3);
    EXPECT_EQ(boxes.count(), 1u);
}

// A remote robot chosen: its id to the session, start-control twice, then timer 140 logs the
// user out 7000 ms later (nothing ever sets the remote-control flag).
TEST_F(FrameServicesTest, ARemoteRobotChosenStartsControlTwiceThenLogsOutAfterSevenSeconds)
{
    ASSERT_NE(startFrame(), nullptr);
    logIn();
    session().clearCalls();
    EXPECT_EQ(qor::SendMessage(frameWnd(), WM_MSG_CONNECT_ROBOT_CLICKED, 7, 0), 0);
    EXPECT_EQ(services().selectedRobotId(), 7);
    ASSERT_EQ(session().callsOf("SetRobotId").size(), 1u);
    EXPECT_EQ(session().callsOf("SetRobotId")[0].args.value(0).toInt(), 7);
    EXPECT_EQ(session().operations(), (std::vector<std::string>{"SetRobotId", "StartControl"}));

    clock.advance(FrameServices::kStartControlPauseMs - 1);
    EXPECT_EQ(session().callsOf("StartControl").size(), 1u);
    clock.advance(1);
    EXPECT_EQ(session().operations(),
              (std::vector<std::string>{"SetRobotId", "StartControl", "StartControl"}));

    EXPECT_CALL(loginMock(fakes), Logout()).WillOnce(Return(1));
    expectLogoutWithTipAfter(kTimerRemoteControlMs);
}

// Robot 1 is selected and connected; each report goes through the user-interface thread.
TEST_F(FrameServicesTest, OnlyAnOfflineReportOfTheSelectedRobotDisconnects)
{
    ASSERT_NE(startFrame(), nullptr);
    frame()->components().ensureLogin();
    std::vector<std::pair<int, std::string>> reported;
    std::vector<std::thread::id> reportedOn;
    ON_CALL(loginMock(fakes), SetRobotPresence(_, _)).WillByDefault([&](int state, const char* jid) {
        reported.emplace_back(state, jid);
        reportedOn.push_back(std::this_thread::get_id());
    });
    qor::SendMessage(frameWnd(), WM_MSG_SESSION_STATUS, SESSION_LOGGED_IN, 0);
    qor::SendMessage(frameWnd(), WM_MSG_CONNECT_ROBOT_CLICKED, 1, 0);
    ASSERT_TRUE(frame()->components().connected());

    const struct {
        int presence;
        const char* address;
    } ignored[] = {
        {kRobotPresenceOffline, "12@robots.example"}, // begins with "1", but is robot 12
        {kRobotPresenceOffline, "10@robots.example"}, {kRobotPresenceOffline, "21@robots.example"},
        {kRobotPresenceOffline, "@robots.example"},   {kRobotPresenceFree, "1@robots.example"},
        {kRobotPresenceBusy, "1@robots.example/res"},
    };
    for (const auto& r : ignored) {
        events().OnRobotPresence(r.presence, r.address);
        deliverPosts();
        EXPECT_TRUE(frame()->components().connected()) << r.address;
        EXPECT_EQ(services().selectedRobotId(), 1) << r.address;
    }
    EXPECT_TRUE(session().callsOf("Disconnect").empty());

    events().OnRobotPresence(kRobotPresenceOffline, "1@robots.example/res");
    deliverPosts();
    EXPECT_FALSE(frame()->components().connected());
    EXPECT_EQ(services().selectedRobotId(), -1);
    EXPECT_EQ(session().callsOf("Disconnect").size(), 1u);
    EXPECT_EQ(session().disconnectThread, std::this_thread::get_id());
    EXPECT_FALSE(command(kCommandDisconnect)->isEnabled());

    // No robot selected now: a report of robot 1 changes nothing.
    events().OnRobotPresence(kRobotPresenceOffline, "1@robots.example");
    deliverPosts();
    EXPECT_EQ(session().callsOf("Disconnect").size(), 1u);

    // Every report reached the login component, on this thread, with its address.
    ASSERT_EQ(reported.size(), std::size(ignored) + 2);
    EXPECT_EQ(reported[0], std::make_pair(kRobotPresenceOffline, std::string("12@robots.example")));
    EXPECT_EQ(reported[6], std::make_pair(kRobotPresenceOffline, std::string("1@robots.example/res")));
    for (std::thread::id id : reportedOn)
        EXPECT_EQ(id, std::this_thread::get_id());
}

// The session reports presence on a thread of its own while the user-interface thread works:
// nothing waits on itself, the disconnect runs on the user-interface thread.
TEST_F(FrameServicesTest, PresenceFromTheSessionsThreadDisconnectsOnTheUserInterfaceThread)
{
    ASSERT_NE(startFrame(), nullptr);
    frame()->components().ensureLogin();
    std::atomic<int> reports{0};
    ON_CALL(loginMock(fakes), SetRobotPresence(_, _)).WillByDefault([&](int, const char*) { ++reports; });
    qor::SendMessage(frameWnd(), WM_MSG_SESSION_STATUS, SESSION_LOGGED_IN, 0);
    qor::SendMessage(frameWnd(), WM_MSG_CONNECT_ROBOT_CLICKED, 1, 0);
    // The session calls its events from its own threads (the last Connect's events).
    IQORSocketSessionEvent* sessionEvents = &events();

    constexpr int kOthers = 200;
    std::thread sessionThread([&] {
        for (int i = 0; i < kOthers; ++i)
            sessionEvents->OnRobotPresence(i % 2 ? kRobotPresenceFree : kRobotPresenceOffline,
                                           (std::to_string(i + 2) + "@robots.example").c_str());
        sessionEvents->OnRobotPresence(kRobotPresenceOffline, "1@robots.example");
    });
    const bool disconnected = QTest::qWaitFor([&] { return !frame()->components().connected(); }, 20000);
    sessionThread.join();
    ASSERT_TRUE(disconnected);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.load() == kOthers + 1; }, 20000));
    EXPECT_EQ(session().callsOf("Disconnect").size(), 1u);
    EXPECT_EQ(session().disconnectThread, std::this_thread::get_id());
    EXPECT_EQ(services().selectedRobotId(), -1);
}

TEST_F(FrameServicesTest, AppRequestsFreeTheirStringsAndSendNothingToTheRobot)
{
    ASSERT_NE(startFrame(), nullptr);
    recordStatusPosts();
    session().clearCalls();
    for (int i = 0; i < 3; ++i) {
        auto* url = new QString(QStringLiteral("http://127.0.0.1:8081/download/apps/app-%1.apk").arg(i));
        EXPECT_EQ(qor::SendMessage(frameWnd(), WM_MSG_DOWNLOAD_APK_CLICKED, 0, reinterpret_cast<LPARAM>(url)),
                  0);
        auto* name = new QString(QStringLiteral("App %1").arg(i));
        EXPECT_EQ(
            qor::SendMessage(frameWnd(), WM_MSG_UNINSTALL_APP_CLICKED, 0, reinterpret_cast<LPARAM>(name)), 0);
    }
    // A request that came without its string.
    qor::SendMessage(frameWnd(), WM_MSG_DOWNLOAD_APK_CLICKED, 0, 0);
    qor::SendMessage(frameWnd(), WM_MSG_UNINSTALL_APP_CLICKED, 0, 0);
    deliverPosts();
    // Each install request posts the app status (8, value 8) to the frame; the uninstalls post
    // nothing.
    EXPECT_EQ(statusPosts, (std::vector<std::pair<WPARAM, LPARAM>>(4, {SESSION_APP_STATUS, 8})));
    EXPECT_TRUE(session().calls().empty());
}

// Mended: an app's download button did nothing the user could see without a remote robot.
TEST_F(FrameServicesTest, MendedAnInstallWithoutARemoteRobotSaysWhy)
{
    ASSERT_NE(startFrame(), nullptr);
    boxes.expect(IDOK, text("ID_TEXT_APP_NEEDS_REMOTE_ROBOT"));
    auto* url = new QString(QStringLiteral("http://127.0.0.1:8081/download/apps/app-1.apk"));
    EXPECT_EQ(qor::SendMessage(frameWnd(), WM_MSG_DOWNLOAD_APK_CLICKED, 0, reinterpret_cast<LPARAM>(url)), 0);
    EXPECT_EQ(boxes.count(), 1u);
    // Uninstalling asks for no box: the installed-app list exists only with a robot.
    auto* name = new QString(QStringLiteral("App 1"));
    EXPECT_EQ(qor::SendMessage(frameWnd(), WM_MSG_UNINSTALL_APP_CLICKED, 0, reinterpret_cast<LPARAM>(name)),
              0);
    EXPECT_EQ(boxes.count(), 1u);
}

TEST_F(FrameServicesTest, AChosenTemplateGoesUnchangedToTheActiveChart)
{
    ASSERT_NE(startFrame(), nullptr);
    NiceMock<qor::testing::MockIRobotAction> action;
    NiceMock<qor::testing::MockIQORFlowControl> chart;
    frame()->setActionSource([&] { return &action; });
    ON_CALL(action, GetFlowControl()).WillByDefault(Return(&chart));

    const char bytes[] = "command box bytes";
    const QPoint at(412, 230);
    EXPECT_CALL(chart, Drop(bytes, 17, &at, QString("basic/Wave.abc"))).WillOnce(Return(true));
    ITreeNavigationEvent& tree = events();
    EXPECT_TRUE(tree.OnTemplateChosen(bytes, 17, &at, QStringLiteral("basic/Wave.abc")));
    ::testing::Mock::VerifyAndClearExpectations(&chart);

    // No chart (the events tab without an editor), or no component: nothing to drop on.
    EXPECT_CALL(chart, Drop(_, _, _, _)).Times(0);
    ON_CALL(action, GetFlowControl()).WillByDefault(Return(nullptr));
    EXPECT_TRUE(tree.OnTemplateChosen(bytes, 17, &at, QStringLiteral("basic/Wave.abc")));
    frame()->setActionSource([] { return nullptr; });
    EXPECT_TRUE(tree.OnTemplateChosen(bytes, 17, &at, QStringLiteral("basic/Wave.abc")));
    useTheViewsAction();
}

TEST_F(FrameServicesTest, TheLoginComponentsConnectRequestReachesTheSession)
{
    ASSERT_NE(startFrame(), nullptr);
    session().clearCalls();
    ILoginEvent& login = events();
    login.OnConnectSession(QStringLiteral("127.0.0.9"), 6100);
    login.OnAccountInfo(QStringLiteral("ignored"), 1);
    ASSERT_EQ(session().calls().size(), 1u);
    EXPECT_EQ(session().calls()[0].op, "Connect");
    EXPECT_EQ(session().calls()[0].args, (QVariantList{QStringLiteral("127.0.0.9"), 6100}));
    EXPECT_EQ(session().notifyWindow(), frameWnd());
    EXPECT_EQ(session().events(), &events());
}

// Timer 130 (started by nothing in the program): the session goes, the user is logged out.
TEST_F(FrameServicesTest, TheReleaseSessionTimerDropsTheSessionAndLogsOut)
{
    ASSERT_NE(startFrame(), nullptr);
    NiceMock<qor::testing::MockIRobotAction> action;
    frame()->setActionSource([&] { return &action; });
    logIn();
    EXPECT_CALL(action, SetRobotSession(nullptr)).Times(1);
    EXPECT_CALL(loginMock(fakes), Logout()).WillOnce(Return(1));
    qor::SetTimer(frameWnd(), kTimerReleaseSession, 100);
    clock.advance(100);
    EXPECT_TRUE(session().released());
    EXPECT_EQ(frame()->components().session(), nullptr);
    EXPECT_FALSE(events().loggedIn());
    EXPECT_EQ(loginMenu(), loggedOutMenu());
    clock.advance(1000); // once
    EXPECT_EQ(session().callsOf("Release").size(), 1u);
    ::testing::Mock::VerifyAndClearExpectations(&action);
    useTheViewsAction();
}

// ---- with the real login object and library window, against the web double ----

class FrameServicesOnline : public FrameServicesTest
{
protected:
    void SetUp() override
    {
        FrameServicesTest::SetUp();
        factories.login = [](ILogin** out) { return CreateLoginUI(out, nullptr); };
        ASSERT_NO_FATAL_FAILURE(startLibraryDouble(m_realProgramDir, configPath(), sim));
    }
    void TearDown() override
    {
        FrameServicesTest::TearDown();
        sim.reset();
        g_userinfo = USERINFO();
    }

    // The dialog's edit with this control id (its buttons have ids of their own).
    static QLineEdit* editOf(QWidget* dialog, int id)
    {
        for (QLineEdit* e : dialog->findChildren<QLineEdit*>())
            if (qor::GetDlgCtrlID(e) == id) return e;
        return nullptr;
    }
    static void type(QWidget* dialog, int id, const QString& value)
    {
        QLineEdit* edit = editOf(dialog, id);
        ASSERT_NE(edit, nullptr) << id;
        edit->clear();
        QTest::keyClicks(edit, value);
    }
    // The requests of one path the double received, oldest first.
    std::vector<Json::Value> requestsTo(const std::string& path) const
    {
        std::vector<Json::Value> out;
        for (const Json::Value& r : sim->requests())
            if (r["path"].asString() == path) out.push_back(r);
        return out;
    }
    static std::string bodyOf(const Json::Value& request)
    {
        return QByteArray::fromBase64(QByteArray::fromStdString(request["body_base64"].asString()))
            .toStdString();
    }

    std::unique_ptr<qor::testing::WebSimProcess> sim;
};

TEST_F(FrameServicesOnline, LoginThenTheLibraryWindowThenLogout)
{
    ASSERT_TRUE(start());
    EXPECT_EQ(loginMenu(), loggedOutMenu());

    // The login command opens the login dialog; the user logs in with a phone number.
    bool dialogSeen = false;
    qor::testing::whenModalOpens<QDialog>([&](QDialog* dialog) {
        dialogSeen = editOf(dialog, kPhoneEdit) != nullptr;
        if (!dialogSeen) {
            dialog->reject();
            return;
        }
        type(dialog, kPhoneEdit, QStringLiteral("13800138000"));
        type(dialog, kPasswordEdit, QStringLiteral("demo123"));
        QTest::mouseClick(qor::GetDlgItem(dialog, kLoginButton), Qt::LeftButton);
    });
    command(kCommandLogin)->trigger();
    ASSERT_TRUE(dialogSeen);
    ASSERT_EQ(requestsTo("/qor/user/login").size(), 1u);
    EXPECT_TRUE(events().loggedIn());
    EXPECT_EQ(loginMenu(),
              QStringList({"8613800138000", text("ID_TEXT_ACTDOWNLOAD"), text("ID_MENU_DOWNLOAD")}));
    EXPECT_TRUE(command(kCommandLogout)->isEnabled());

    // Now the login command runs the library window modally; its app requests reach the frame.
    recordStatusPosts();
    boxes.expect(IDOK, text("ID_TEXT_APP_NEEDS_REMOTE_ROBOT"));
    // Reached as a QDialog: the window's own class has its bases inside QORActionLib.
    QPointer<QDialog> library;
    qor::testing::whenModalOpens<QDialog>([&](QDialog* dlg) {
        library = dlg;
        // An app panel's install request, which the window relays to its owner.
        auto* url = new QString(QStringLiteral("http://example.invalid/app.apk"));
        EXPECT_TRUE(qor::PostMessage(qor::windowHandle(dlg), WM_MSG_DOWNLOAD_APK_CLICKED, 0,
                                     reinterpret_cast<LPARAM>(url)));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !statusPosts.empty(); }, 20000));
        dlg->reject();
    });
    command(kCommandLogin)->trigger();
    ASSERT_NE(library, nullptr);
    EXPECT_TRUE(library->inherits("CDlgActOper"));
    EXPECT_NE(services().libraryWindow(), nullptr);
    EXPECT_FALSE(library->isVisible());
    EXPECT_EQ(statusPosts, (std::vector<std::pair<WPARAM, LPARAM>>{{SESSION_APP_STATUS, 8}}));
    EXPECT_EQ(requestsTo("/qor/user/login").size(), 1u); // no second login

    // A remote robot was chosen: the logout stops its timer.
    qor::SendMessage(frameWnd(), WM_MSG_CONNECT_ROBOT_CLICKED, 3, 0);
    clock.advance(FrameServices::kStartControlPauseMs);

    command(kCommandLogout)->trigger();
    // The logout goes out on a worker; the service's answer ends the record's login.
    ASSERT_TRUE(QTest::qWaitFor([&] { return g_userinfo.bLogin == 0; }, 30000));
    const auto logouts = requestsTo("/qor/user/loginOut");
    ASSERT_EQ(logouts.size(), 1u);
    const std::string body = bodyOf(logouts[0]);
    EXPECT_NE(body.find(R"("userId":43)"), std::string::npos) << body;
    EXPECT_NE(body.find(R"("token":")"), std::string::npos) << body;
    EXPECT_EQ(body.find(R"("token":"")"), std::string::npos) << body;
    EXPECT_EQ(g_userinfo.bLogin, 0); // the service took the token
    EXPECT_FALSE(events().loggedIn());
    EXPECT_EQ(loginMenu(), loggedOutMenu());
    EXPECT_FALSE(command(kCommandLogout)->isEnabled());
    clock.advance(kTimerRemoteControlMs * 2);
    EXPECT_EQ(boxes.count(), 1u); // the install request's tip alone

    // Logged out, the login command opens the login dialog again (the same login object).
    bool again = false;
    qor::testing::whenModalOpens<QDialog>([&](QDialog* dialog) {
        again = !dialog->inherits("CDlgActOper");
        dialog->reject();
    });
    command(kCommandLogin)->trigger();
    EXPECT_TRUE(again);
}

} // namespace
