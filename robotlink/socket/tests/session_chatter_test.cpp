// A robot that sends a frame every 10 ms, ten or more to each of the session's turns, and one
// that floods the connection. Time is counted in the session's turns, not on the wall clock.
#include "robotlink/socket/tests/session_fixture.h"

#include "common/testing/loopback.h"

using namespace sessiontest;

namespace
{

int turns()
{
    return robotsession::sessionTurnsForTesting();
}

// What the robot keeps sending, unasked, every 10 ms: the double's own frame of a message type
// (not 0) and payload literal, or else the frame in hex, or else the double's heart-beat.
struct Chatter {
    const char* name;
    int type;
    const char* payload;
    const char* frameHex;
};

void PrintTo(const Chatter& chatter, std::ostream* out)
{
    *out << chatter.name;
}

class ChattyRobotTest : public SessionTest, public ::testing::WithParamInterface<Chatter>
{
};

} // namespace

TEST_P(ChattyRobotTest, ActionListArrivesWithoutBacklogFaultFix)
{
    const Chatter& chatter = GetParam();
    startRobot(qor::testing::freshLoopbackAddress());
    connectAndLogIn();
    ASSERT_FALSE(HasFatalFailure());
    QString frame = chatter.frameHex ? QString::fromLatin1(chatter.frameHex) : QString();
    if (chatter.type) {
        const QJsonObject built =
            sim.command({{"cmd", "frame"}, {"type", chatter.type}, {"payload", chatter.payload}});
        ASSERT_TRUE(built.value("ok").toBool());
        frame = built.value("hex").toString();
    }
    ASSERT_TRUE(sim.set(
        {{"heartbeat_ms", 10}, {"heartbeat_hex", frame.isEmpty() ? QJsonValue() : QJsonValue(frame)}}));

    // The chatter goes on for twenty turns: a session that read one frame a turn would be some
    // 180 frames behind by then.
    const int chatterFrom = turns();
    ASSERT_TRUE(pumpUntil([&] { return turns() >= chatterFrom + 20; }, 60000));

    ASSERT_TRUE(session->RequestActionList());
    ASSERT_FALSE(
        sim.waitFor({{"event", "sent"}, {"what", "reply"}, {"type", RMT_ACTION_LIST}}, 1, 60).isEmpty());
    const int onTheWire = turns();
    // The first turn that begins from now on finds the reply waiting; one more turn is allowed
    // for a turn whose reading ran into its time limit.
    pumpUntil([&] { return !events.calls().actionLists.empty() || turns() >= onTheWire + 3; }, 60000);
    const int after = turns() - onTheWire;
    ASSERT_EQ(events.calls().actionLists.size(), 1u)
        << "no action list " << after << " turns after the reply was on the wire";
    EXPECT_EQ(events.calls().actionLists[0], (std::list<QString>{"wave", "bow"}));
    EXPECT_EQ(status.count(SESSION_DISCONNECTED), 0);
}

INSTANTIATE_TEST_SUITE_P(Chatter, ChattyRobotTest,
                         ::testing::Values(Chatter{"HeartBeats", 0, nullptr, nullptr},
                                           // A message the session reads and ignores.
                                           Chatter{"IgnoredMessages", RMT_PLAY_ACTION, "[b'wave']", nullptr},
                                           // Frames whose header is refused, two bytes a read.
                                           Chatter{"WrongMagic", 0, nullptr, "21430400000001000000"}),
                         [](const ::testing::TestParamInfo<Chatter>& info) {
                             return std::string(info.param.name);
                         });

// The robot sends heart-beats as fast as the session takes them: the session reads what had
// arrived when its turn began and no more, so its turns go on and its heart-beats go out.
TEST_F(SessionTest, FloodOfFramesStillLeavesEachTurnItsHeartBeat)
{
    robotsession::setSessionTimingForTesting({200, 6000, 200000});
    startRobot(qor::testing::freshLoopbackAddress(), {{"heartbeat_ms", 10}});
    connectAndLogIn();
    ASSERT_FALSE(HasFatalFailure());
    // 64 KB of heart-beat frames at a time.
    ASSERT_TRUE(sim.set({{"heartbeat_hex", QStringLiteral("34120400000001000000").repeated(6553)}}));
    const int turnsFrom = turns();
    const int beatsFrom = heartBeatsReceived();
    EXPECT_TRUE(
        pumpUntil([&] { return turns() >= turnsFrom + 5 && heartBeatsReceived() >= beatsFrom + 3; }, 60000))
        << "turns: " << turns() - turnsFrom << ", heart-beats: " << heartBeatsReceived() - beatsFrom;
    EXPECT_EQ(status.count(SESSION_DISCONNECTED), 0);
}
