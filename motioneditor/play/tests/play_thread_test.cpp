// The engine's own threads on the steppable clock: a play manager's tick thread and a group
// preview's player thread tick once per time-scale period, end by themselves, and a stop ends
// their sleep at once.
#include "common/testing/manual_clock.h"
#include "motioneditor/play/group_data_manager_play.h"
#include "motioneditor/play/group_data_play.h"
#include "play_fixture.h"

using namespace qor::motion;
using namespace qor::motion::testing;
using qor::testing::ManualClock;
using qor::testing::RecordingMessageTarget;
using ::testing::_;

namespace
{

class PlayThreadTest : public ::testing::Test
{
protected:
    // Moves the clock by ms and waits until the thread has made its tick (count observed) and,
    // unless that was its last, sleeps again.
    void step(int ms, const std::function<size_t()>& observed, size_t expected, bool last = false)
    {
        clock.advance(DWORD(ms));
        ASSERT_TRUE(qor::pumpingWait([&] { return observed() >= expected; }, 20000));
        if (!last) {
            ASSERT_TRUE(ManualClock::waitForSleepers(1));
        }
        EXPECT_EQ(observed(), expected);
    }

    ManualClock clock; // first: the threads below sleep on it
    RecordingMessageTarget window;
    FinishLog finishes;
    OrderedView view;
};

} // namespace

TEST_F(PlayThreadTest, TheTickThreadTicksOncePerPeriodOfTheCurrentTimeScaleAndEndsByItself)
{
    PlayLayer motion(LAYER_MOTION, 20);
    motion.addGroup(0, {{3, 2, pose(1)}, {5, 0, pose(2)}});
    IGroupDataManagerPlay* play = nullptr;
    ASSERT_TRUE(CreateGroupDataManagerPlay(&play));
    play->Init(&motion, window.hwnd(), &finishes, &view, true);
    play->Start();
    ASSERT_TRUE(ManualClock::waitForSleepers(1));
    const auto positions = [&] { return window.messagesOf(WM_MSG_PLAY_POSITION).size(); };
    ASSERT_TRUE(window.waitFor(WM_MSG_PLAY_POSITION, 1));
    EXPECT_EQ(positions(), 1u);

    for (size_t tick = 1; tick <= 3; ++tick)
        step(20, positions, tick + 1);
    // The new scale counts from the tick after the one already waited for.
    motion.setMsPerCell(50);
    step(20, positions, 5);
    EXPECT_EQ(view.poses().size(), 1u);
    step(50, positions, 6);
    EXPECT_EQ(view.poses().size(), 2u); // tick 5
    for (size_t tick = 6; tick <= 9; ++tick)
        step(50, positions, tick + 1);
    EXPECT_EQ(finishes.count(), 0u);
    step(50, positions, 11, true);

    ASSERT_TRUE(qor::pumpingWait([&] { return finishes.count() == 1; }, 20000));
    EXPECT_NE(finishes.finishes()[0].thread, std::this_thread::get_id());
    EXPECT_EQ(postedPositions(window), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    // The thread left after the last group: no sleeper, and Release needs no tick.
    EXPECT_TRUE(qor::pumpingWait([] { return qor::sleepingThreadsForTesting() == 0; }, 20000));
    play->Release();
}

// Pins the drift of a play: each tick used to sleep a whole period from when it woke, so every
// late wake-up put all later ticks back. Here the clock moves 7 ms at a time past 10 ms ticks,
// so most ticks wake late; over 6 000 ticks (a minute's play) the position still follows the
// time since the start, and the play ends at 60 s, not later.
TEST_F(PlayThreadTest, LateWakeUpsDoNotAddUpOverSixThousandTicks)
{
    constexpr int kTicks = 6000, kMsPerCell = 10, kStep = 7;
    PlayLayer music(LAYER_MUSIC, kMsPerCell);
    music.addGroup(0, {{kTicks, 0}});
    IGroupDataManagerPlay* play = nullptr;
    ASSERT_TRUE(CreateGroupDataManagerPlay(&play));
    auto* manager = static_cast<CGroupDataManagerPlay*>(play);
    play->Init(&music, nullptr, &finishes, nullptr, true);
    const DWORD start = clock.now();
    play->Start();
    // The thread answers each step within microseconds; the bound is only for a broken play.
    const auto reaches = [&](int position) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (manager->Position() < position)
            if (std::chrono::steady_clock::now() > until)
                return false;
            else
                std::this_thread::yield();
        return true;
    };
    while (clock.now() - start + kStep < DWORD(kTicks * kMsPerCell)) {
        clock.advance(kStep);
        const int due = int(clock.now() - start) / kMsPerCell;
        ASSERT_TRUE(reaches(due)) << "at " << clock.now() - start << " ms the play stood at "
                                  << manager->Position() << " of " << due;
        ASSERT_EQ(manager->Position(), due); // and never ahead of its time
    }
    ASSERT_TRUE(ManualClock::waitForSleepers(1));
    EXPECT_EQ(manager->Position(), kTicks - 1);
    EXPECT_EQ(finishes.count(), 0u);
    clock.advance(DWORD(kTicks * kMsPerCell) - (clock.now() - start));
    ASSERT_TRUE(qor::pumpingWait([&] { return finishes.count() == 1; }, 30000));
    EXPECT_EQ(manager->Position(), kTicks);
    EXPECT_EQ(clock.now() - start, DWORD(kTicks * kMsPerCell));
    play->Release();
}

TEST_F(PlayThreadTest, AStopEndsTheTicksSleepAtOnce)
{
    PlayLayer eyes(LAYER_EYES_LED, 5000);
    eyes.addGroup(0, {{4, 0, eyesBytes(1, 2, 3, 4, 1, 1)}});
    PreviewPanel panel;
    qor::testing::FakeRobotSession session;
    IGroupDataManagerPlay* play = nullptr;
    ASSERT_TRUE(CreateGroupDataManagerPlay(&play));
    play->Init(&eyes, window.hwnd(), &finishes, static_cast<ILayerOptionHandler*>(&panel), true);
    play->SetRobotSession(&session);
    play->Start();
    ASSERT_TRUE(ManualClock::waitForSleepers(1));
    const DWORD before = clock.now();
    play->Stop(); // the clock stands still: only the stop request wakes the thread
    EXPECT_EQ(clock.now(), before);
    EXPECT_EQ(qor::sleepingThreadsForTesting(), 0);
    EXPECT_EQ(session.operations(), (std::vector<std::string>{"SetEyesLed", "StopEyesLed"}));
    EXPECT_EQ(panel.previewOps(), (std::vector<std::string>{"StartPreview", "StopPreview"}));
    EXPECT_EQ(finishes.count(), 1u);
    EXPECT_EQ(postedPositions(window), std::vector<int>{1});

    // Started again, it plays from the start; Release ends it while it sleeps.
    play->Start();
    ASSERT_TRUE(ManualClock::waitForSleepers(1));
    play->Release();
    EXPECT_EQ(qor::sleepingThreadsForTesting(), 0);
    EXPECT_EQ(postedPositions(window), (std::vector<int>{1, 1}));
}

TEST_F(PlayThreadTest, AGroupPreviewTicksOnItsOwnThreadAndTellsItsLayerWhenItEnds)
{
    PlayLayer motion(LAYER_MOTION, 20);
    CActionBlockGroupManager* group = motion.addGroup(0, {{1, 0, pose(1)}, {1, 0, pose(2)}, {1, 0, pose(3)}});
    std::atomic<int> layerCalls{0};
    std::thread::id finishedOn;
    EXPECT_CALL(motion, OnSimulationFinished()).WillOnce([&] {
        finishedOn = std::this_thread::get_id();
        ++layerCalls;
    });
    EXPECT_CALL(motion, SetPlaying(0)).WillOnce([&](int) { ++layerCalls; });
    IGroupDataPlay* preview = MakeGroupDataPlay(LAYER_MOTION);
    ASSERT_TRUE(preview->Init(group, true, 20, &motion));
    preview->Start(group->endTime, &view);
    const auto poses = [&] { return view.poses().size(); };
    EXPECT_EQ(poses(), 1u);
    ASSERT_TRUE(ManualClock::waitForSleepers(1));
    step(20, poses, 2);
    step(20, poses, 3);
    clock.advance(20); // the last block's tick: the preview ends
    ASSERT_TRUE(qor::pumpingWait([&] { return layerCalls == 2; }, 20000));
    EXPECT_NE(finishedOn, std::this_thread::get_id());
    EXPECT_EQ(poses(), 3u);
    preview->Release();
}

TEST_F(PlayThreadTest, StoppingAPreviewEndsItsThreadBeforeItsOutput)
{
    PlayLayer eyes(LAYER_EYES_LED, 20);
    CActionBlockGroupManager* group =
        eyes.addGroup(0, {{1, 0, eyesBytes(1, 1, 1, 1, 1, 1)}, {1, 0, eyesBytes(2, 2, 2, 2, 2, 2)}});
    PreviewPanel panel;
    EXPECT_CALL(eyes, OnSimulationFinished());
    EXPECT_CALL(eyes, SetPlaying(0));
    IGroupDataPlay* preview = MakeGroupDataPlay(LAYER_EYES_LED);
    preview->Init(group, true, 20, &eyes);
    preview->Start(group->endTime, static_cast<ILayerOptionHandler*>(&panel));
    ASSERT_TRUE(ManualClock::waitForSleepers(1));
    preview->Stop();
    EXPECT_EQ(qor::sleepingThreadsForTesting(), 0);
    EXPECT_EQ(panel.previewOps(), (std::vector<std::string>{"StartPreview", "StopPreview"}));
    clock.advance(100); // no thread is left to play the second block
    EXPECT_EQ(panel.previewOps().size(), 2u);
    preview->Release();
}
