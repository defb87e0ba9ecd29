// The LED layers played into a robot session logged in to the robot double (127.0.0.180): the
// commands on the wire are those the robot reads.
#include "common/robot_session.h"
#include "common/testing/mock_robot_link.h"
#include "motioneditor/play/group_data_manager_play.h"
#include "play_fixture.h"
#include "robotsim_driver.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace qor::motion;
using namespace qor::motion::testing;
using qor::testing::RecordingMessageTarget;

namespace
{

constexpr char kRobotAddress[] = "127.0.0.180";

class PlayOnTheRobot : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RobotSim::Options o;
        o.host = QString::fromLatin1(kRobotAddress);
        o.port = 6100;
        ASSERT_TRUE(sim.start(o)) << sim.lastError().toStdString();
        ASSERT_TRUE(CreateQORSocketSession(&session));
        ASSERT_TRUE(session->Connect(kRobotAddress, 20, status.hwnd(), &events));
        ASSERT_TRUE(qor::pumpingWait(
            [&] {
                for (const auto& m : status.messagesOf(WM_MSG_SESSION_STATUS))
                    if (m.wParam == SESSION_LOGGED_IN) return true;
                return false;
            },
            20000));
    }
    void TearDown() override
    {
        if (session) session->Release();
    }

    // The payload of the first frame of that type the double received, as it reads it.
    QString payloadOf(int type)
    {
        const QJsonArray frames = sim.waitFor({{"event", "frame"}, {"type", type}});
        return frames.isEmpty() ? QStringLiteral("<none>") : frames[0].toObject().value("payload").toString();
    }

    RobotSim sim;
    RecordingMessageTarget status;
    ::testing::NiceMock<qor::testing::MockIQORSocketSessionEvent> events;
    CIQORSocketSession* session = nullptr;
    FinishLog finishes;
};

} // namespace

TEST_F(PlayOnTheRobot, TheLedBlocksReachTheRobotAndAStopEndsThem)
{
    PlayLayer eyes(LAYER_EYES_LED, 50);
    eyes.addGroup(0, {{4, 0, eyesBytes(0xFF, 0xC8, 9, 7, 2, 3)}});
    IGroupDataManagerPlay* play = nullptr;
    ASSERT_TRUE(CreateGroupDataManagerPlay(&play));
    play->Init(&eyes, nullptr, &finishes, nullptr, false);
    play->SetRobotSession(session);
    play->Start();
    EXPECT_EQ(payloadOf(RMT_EYES_LED), "[-1, -56, 9, 7, 100, 150, 200]");
    play->Stop();
    EXPECT_FALSE(sim.waitFor({{"event", "frame"}, {"type", int(RMT_STOP_EYES_LED)}}).isEmpty());
    play->Release();

    PlayLayer ears(LAYER_EARS_LED, 50);
    ears.addGroup(0, {{6, 0, earsBytes(0xFF, 0x0F, 5, 2, 2)}});
    ASSERT_TRUE(CreateGroupDataManagerPlay(&play));
    play->Init(&ears, nullptr, &finishes, nullptr, false);
    play->SetRobotSession(session);
    play->Start();
    EXPECT_EQ(payloadOf(RMT_EARS_LED), "[300, -1, 15, 5, 100, 100]");
    for (int tick = 0; tick < 6; ++tick)
        play->OnTick(1); // the block ends with the group: the ears stop
    EXPECT_FALSE(sim.waitFor({{"event", "frame"}, {"type", int(RMT_STOP_EARS_LED)}}).isEmpty());
    EXPECT_EQ(finishes.count(), 2u);
    play->Release();
    // Every frame was in the robot's own form.
    for (const auto& entry : sim.record())
        EXPECT_NE(entry.toObject().value("canonical").toBool(true), false);
}
