// Under Xvfb with the xcb platform: the main window's status bar in each state of the robot link
// (connecting, connected, lost and waiting to reconnect, refused), against the robot double, in
// Chinese and English. The window timers stand still (the steppable clock), so a countdown shows
// as it was when the link went.
#include "app/connect/connect_dialog.h"
#include "app/connect/frame_connect.h"
#include "app/hub/connection_hub.h"
#include "common/robot_records.h"
#include "common/testing/loopback.h"
#include "common/testing/manual_clock.h"
#include "common/testing/mock_main_program.h"
#include "common/testing/mock_robot_link.h"
#include "platform/message.h"
#include "uibase/language.h"
#include "robotsim_driver.h"
#include "startup_fixture.h"

#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

namespace
{

using ::testing::_;
using ::testing::NiceMock;
using ::testing::Return;

QString text(const char* name)
{
    return language_loadstringa(name);
}

class RobotStatusScreenshot : public StartupFixture
{
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs the xcb platform (run under Xvfb)";
        ON_CALL(detection, Forward(_, _)).WillByDefault(Return(kUsbResultOk));
        ON_CALL(detection, GetDeviceState()).WillByDefault(Return(1));
        RobotSim::Options o;
        o.host = qor::testing::freshLoopbackAddress();
        o.port = 6100;
        ASSERT_TRUE(sim.start(o)) << sim.lastError().toStdString();
    }
    void TearDown() override
    {
        StartupFixture::TearDown();
        sim.stop();
    }

    // The status bar as the user sees it (its left part, where the message is).
    void save(CMainFrame* frame, const QString& name)
    {
        const QString dir = QStringLiteral(QOR_SCREENSHOT_DIR);
        QDir().mkpath(dir);
        QStatusBar* bar = frame->statusBar();
        const QPixmap shot = bar->grab(QRect(0, 0, std::min(bar->width(), 900), bar->height()));
        ASSERT_FALSE(shot.isNull());
        ASSERT_TRUE(shot.save(dir + "/" + name));
        std::printf("screenshot: %s\n", qPrintable(dir + "/" + name));
    }

    RobotSim sim;
    NiceMock<qor::testing::MockCIQORBroadcastSocket> discovery;
    NiceMock<qor::testing::MockIQORUsbDetection> detection;
};

TEST_F(RobotStatusScreenshot, StatusBarInEveryStateOfTheLinkInChineseAndEnglish)
{
    QFile config(QStringLiteral(QOR_SOURCE_CONFIG));
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    const QByteArray robotSettings = config.readAll();
    const QString robot = sim.host() + ":6100";
    qor::testing::ManualClock clock;

    const std::tuple<int, const char*> cases[] = {{1, "chs"}, {2, "eng"}};
    for (const auto& [language, suffix] : cases) {
        SCOPED_TRACE(suffix);
        ASSERT_TRUE(sim.set({{"login", "ignore"}}));
        ASSERT_TRUE(sim.command({{"cmd", "clear"}}).value("ok").toBool());
        useRealRobotLink(&discovery, &detection);
        writeConfig("[Config]\nLanguage=" + QByteArray::number(language) + "\n" + robotSettings);
        ASSERT_TRUE(start());
        CMainFrame* frame = app->mainFrame();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        ConnectionHub& hub = frame->hub();
        const auto reach = [&](ConnectionHub::LinkState state) {
            return qor::pumpingWait([&] { return hub.linkState() == state; }, 20000);
        };
        QStatusBar* bar = frame->statusBar();

        // Connecting: the robot takes the connection and does not answer the login yet.
        frame->components().setLoopbackAddressForTesting(sim.host());
        frame->components().setRobotPresent(true);
        frame->connection().OnConnect();
        frame->connection().dialog()->button(CConnectDlg::IDC_CONNECT)->click();
        ASSERT_TRUE(reach(ConnectionHub::LinkState::Connecting));
        frame->connection().dialog()->hide();
        EXPECT_EQ(bar->currentMessage(), text("IDS_STRING_STATUS_CONNECTING").arg(robot));
        save(frame, QStringLiteral("status-connecting-%1.png").arg(suffix));

        // Lost: the robot closes the connection (once the login it leaves unanswered has come);
        // the next attempt waits its second.
        ASSERT_FALSE(
            sim.waitFor({{"event", "frame"}, {"type", RMT_LOGIN}, {"login", QJsonValue()}}).isEmpty());
        ASSERT_TRUE(sim.misbehave("close"));
        ASSERT_TRUE(reach(ConnectionHub::LinkState::Retrying));
        EXPECT_EQ(bar->currentMessage(), text("IDS_STRING_STATUS_LOST")
                                             .arg(text("IDS_STRING_CONNECTIONINTERRUPTTED"),
                                                  text("IDS_STRING_RECONNECTING").arg(1)));
        save(frame, QStringLiteral("status-lost-%1.png").arg(suffix));

        // Connected: the robot answers again and the attempt logs in.
        ASSERT_TRUE(sim.set({{"login", "check"}}));
        clock.advance(ConnectionHub::kReconnectFirstMs);
        ASSERT_TRUE(reach(ConnectionHub::LinkState::Connected));
        EXPECT_EQ(bar->currentMessage(), text("IDS_STRING_STATUS_CONNECTED_USB").arg(robot));
        save(frame, QStringLiteral("status-connected-%1.png").arg(suffix));

        // Refused: Disconnect, then a robot that refuses the login.
        frame->onCommand(kCommandDisconnect);
        EXPECT_EQ(bar->currentMessage(), text("AFX_IDS_IDLEMESSAGE"));
        ASSERT_TRUE(sim.misbehave("refuse_login", {{"code", 1}}));
        const size_t boxesBefore = boxes.boxes().size();
        boxes.expect(IDOK, text("IDS_STRING_ROBOT_LOGIN_REFUSED"));
        frame->connection().OnConnect();
        frame->connection().dialog()->button(CConnectDlg::IDC_CONNECT)->click();
        ASSERT_TRUE(reach(ConnectionHub::LinkState::Refused));
        ASSERT_TRUE(boxes.waitForBoxes(boxesBefore + 1));
        frame->connection().dialog()->hide();
        EXPECT_EQ(bar->currentMessage(), text("IDS_STRING_STATUS_REFUSED").arg(1));
        save(frame, QStringLiteral("status-refused-%1.png").arg(suffix));

        ASSERT_TRUE(frame->close());
        app->ExitInstance();
        app.reset();
    }
}

} // namespace
