// The play engine's calls from its tick thread: poses played and stops, the caller reusing its
// buffer at once. Each event reaches the sink on the user-interface thread with its own angles.
#include "view_fixture.h"

#include <cstring>
#include <thread>

using namespace view3dtest;

namespace
{

class View3dThreads : public ViewTest
{
};

// Angle of motor id in the pose of round i.
int angleIn(int round, int id)
{
    return (round * 7 + id * 11) % 241;
}

TEST_F(View3dThreads, PlayAndStopFromAWorkerReachTheSinkInOrderOnTheWindowThread)
{
    create();
    waitLoaded();
    constexpr int kRounds = 200;
    std::thread tick([&] {
        std::vector<std::pair<int, int>> pairs(kRobotMotorCount);
        QByteArray buffer(4 + 8 * kRobotMotorCount, '\0');
        for (int round = 0; round < kRounds; ++round) {
            for (int id = 1; id <= kRobotMotorCount; ++id)
                pairs[size_t(id - 1)] = {id, angleIn(round, id)};
            const QByteArray frame = pose(pairs);
            std::memcpy(buffer.data(), frame.constData(), size_t(frame.size())); // the same buffer each time
            view->PlayMotorAngles(buffer.constData(), int(buffer.size()), round);
            view->StopRobotPlay();
        }
        buffer.fill('\xFF'); // gone before any event is delivered, as likely as not
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return sink.count() >= 2 * kRounds; }, 60000)) << sink.count();
    tick.join();
    flushPosted();
    const auto calls = sink.calls();
    ASSERT_EQ(calls.size(), size_t(2 * kRounds));
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        const Event& played = calls[size_t(2 * round)];
        const Event& stopped = calls[size_t(2 * round + 1)];
        ASSERT_EQ(played.kind, Event::AllMotorAnglesChanged);
        EXPECT_EQ(played.timeMs, round);
        for (int id = 1; id <= kRobotMotorCount; ++id)
            ASSERT_EQ(played.angles[size_t(id - 1)], angleIn(round, id)) << id;
        EXPECT_EQ(stopped.kind, Event::StopRobotPlay);
        EXPECT_EQ(played.thread, qApp->thread());
        EXPECT_EQ(stopped.thread, qApp->thread());
    }
    // The panel holds the last pose.
    for (int id = 1; id <= kRobotMotorCount; ++id)
        EXPECT_EQ(angleOf(id), angleIn(kRounds - 1, id));
}

} // namespace
