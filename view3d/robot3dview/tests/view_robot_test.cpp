// A limb dragged on the model reaches the robot: the view's sink forwards to a TCP session
// logged in to the robot double (127.0.0.181:6100), as the main program does, and the double
// records the motor commands of each drag report.
#include "common/robot_session.h"
#include "common/testing/mock_robot_link.h"
#include "robotsim_driver.h"
#include "view_pointer_fixture.h"

#include <QJsonArray>
#include <QJsonObject>

#include <atomic>

using namespace view3dtest;

namespace
{

constexpr auto kRobotAddress = "127.0.0.181";

// The main program's side of the view: hand-made changes go to the robot while it is logged in.
class ForwardingSink : public IQORRobot3dViewEvent
{
public:
    CIQORSocketSession* session = nullptr;
    std::atomic<bool> loggedIn{false};
    std::atomic<int> motorCommands{0};

    void OnMotorAngleChanged(int motorId, int angle, int timeMs) override
    {
        if (loggedIn && session->SetMotorAngle(motorId, angle, timeMs)) ++motorCommands;
    }
    void OnReadMotorAngle(int motorId) override
    {
        if (loggedIn) session->ReadMotorAngle(motorId);
    }
    void OnAllMotorAnglesChanged(const int* angles, int timeMs) override
    {
        if (session) session->SetAllMotorAngles(angles, timeMs);
    }
    void OnStopRobotPlay() override {}
};

class View3dRobot : public PointerTest
{
protected:
    void TearDown() override
    {
        PointerTest::TearDown(); // the view first: it calls the sink
        if (robotSession) robotSession->Release();
    }

    CIQORSocketSession* robotSession = nullptr;
};

TEST_F(View3dRobot, ADraggedHeadCommandsItsMotorOnTheRobotEvery200ms)
{
    RobotSim sim;
    RobotSim::Options o;
    o.host = QString::fromLatin1(kRobotAddress);
    o.port = 6100;
    ASSERT_TRUE(sim.start(o)) << sim.lastError().toStdString();

    ForwardingSink forward;
    ::testing::NiceMock<qor::testing::MockIQORSocketSessionEvent> sessionEvents;
    qor::MessageWindow status;
    status.on(WM_MSG_SESSION_STATUS, [&](WPARAM code, LPARAM l) {
        if (code == SESSION_LOGGED_IN) forward.loggedIn = true;
        if (code == SESSION_LOGIN_REFUSED) forward.loggedIn = false;
        if (code == SESSION_VERSION_TEXT) delete reinterpret_cast<QString*>(l);
        return LRESULT(0);
    });
    ASSERT_TRUE(CreateQORSocketSession(&robotSession));
    forward.session = robotSession;
    ASSERT_TRUE(robotSession->Connect(kRobotAddress, 20, status.hwnd(), &sessionEvents));
    ASSERT_TRUE(QTest::qWaitFor([&] { return forward.loggedIn.load(); }, 20000)) << "no login";

    // The view with the forwarding sink.
    ASSERT_TRUE(CreateQORRobot3dView(&view));
    dialog = static_cast<CQORRobot3dViewDialog*>(view);
    ASSERT_TRUE(view->Create(&host, &forward));
    ASSERT_TRUE(dialog->renderer().adopted());
    gltest::pinOpenGlDriver();
    view->GetCWnd()->setGeometry(0, 0, 640, 480);
    host.resize(640, 480);
    showHost();
    waitLoaded();
    ASSERT_TRUE(pump([] { return fbxrender::Scene()->width() == 640; }));

    qor::testing::ManualClock clock;
    const QPoint head = inWindow("Sphere022", {0.0f, 4.6f, 0.0f});
    ASSERT_TRUE(drawnAt(head));
    input.moveTo(onScreen(head));
    input.press(Button::Left);
    ASSERT_TRUE(pump([] { return fbxrender::Scene()->dragging(); }));
    input.moveTo(onScreen(head + QPoint(-25, 0))); // left: motor 19 rises
    ASSERT_TRUE(pump([&] { return nodeAngle(19) == 145; })) << nodeAngle(19);
    for (int i = 0; i < 2; ++i) {
        clock.advance(200);
        flushPosted();
    }
    input.release(Button::Left);
    ASSERT_TRUE(pump([] { return !fbxrender::Scene()->dragging(); }));

    const QJsonObject match{{"channel", "tcp"}, {"event", "frame"}, {"type", int(RMT_SET_MOTOR_ANGLE)}};
    clock.advance(1000);
    flushPosted();
    EXPECT_EQ(forward.motorCommands, 2) << "one command per drag report, none after the release";
    const QJsonArray frames = sim.waitFor(match, 2);
    ASSERT_EQ(frames.size(), 2);
    for (const auto& f : frames)
        EXPECT_EQ(f.toObject().value("fields").toArray(), (QJsonArray{19, 145, 200}));
}

} // namespace
