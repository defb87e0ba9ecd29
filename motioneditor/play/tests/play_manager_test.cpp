// The play manager driven tick by tick (no thread of its own): which block plays at which tick,
// when the play ends, and the positions it posts.
#include "motioneditor/play/group_data_manager_play.h"
#include "play_fixture.h"

#include <QTest>

#include <algorithm>

using namespace qor::motion;
using namespace qor::motion::testing;
using qor::testing::PoseCall;
using qor::testing::RecordingMessageTarget;

namespace
{

// Fixture for a manager that advances only when the test calls OnTick. The window collects posted
// positions, finishes collects the ends and view collects poses, so a test starts a play, ticks to
// a chosen point and compares the three logs. Tests that need a fresh manager for each case create
// their own and leave this one null.
class PlayManagerTest : public ::testing::Test
{
protected:
    // A manager of the layer, driven by hand, playing into target.
    void start(PlayLayer& layer, void* target, CIQORSocketSession* session = nullptr)
    {
        ASSERT_TRUE(CreateGroupDataManagerPlay(&manager));
        EXPECT_TRUE(manager->Init(&layer, window.hwnd(), &finishes, target, false));
        // The session has to be set before Start, because the first block already plays inside
        // Start.
        manager->SetRobotSession(session);
        manager->Start();
    }
    // Ticks up to and including tick `to`, one at a time.
    void tickTo(int to)
    {
        // The target is an absolute tick, not a step: ticks keeps its value between calls, so
        // tickTo(5) after tickTo(4) sends a single tick. It is not reset when a play is stopped
        // and started again.
        while (ticks < to) {
            manager->OnTick(1);
            ++ticks;
        }
    }
    std::vector<int> playTimes()
    {
        std::vector<int> out;
        for (const PoseCall& p : view.poses())
            out.push_back(p.timeMs);
        return out;
    }
    ~PlayManagerTest() override
    {
        // The destructor body runs before the members are destroyed, so the window, the finish log
        // and the view still exist while the manager is released.
        if (manager) manager->Release();
    }

    RecordingMessageTarget window;
    FinishLog finishes;
    OrderedView view;
    IGroupDataManagerPlay* manager = nullptr;
    int ticks = 0;
};

} // namespace

// The first block takes 3 + 2 = 5 ticks and the second 5 + 0, so the second pose is due at tick 5
// and the end at tick 10. The time given to the view covers the run ticks alone: 3 * 20 = 60 ms,
// then 5 * 20 = 100 ms.
TEST_F(PlayManagerTest, AGroupPlaysEachBlockAtItsTickAndEndsAtItsEnd)
{
    PlayLayer motion(LAYER_MOTION, 20);
    motion.addGroup(0, {{3, 2, pose(10)}, {5, 0, pose(20)}});
    start(motion, &view);
    // The first block plays inside Start, after the view's own play was stopped.
    EXPECT_EQ(view.order(), (std::vector<std::string>{"stop", "play"}));
    ASSERT_EQ(view.poses().size(), 1u);
    EXPECT_EQ(view.poses()[0].kind, PoseCall::Play);
    EXPECT_EQ(view.poses()[0].frame, pose(10));
    EXPECT_EQ(view.poses()[0].timeMs, 60);

    tickTo(4);
    EXPECT_EQ(view.poses().size(), 1u);
    tickTo(5);
    ASSERT_EQ(view.poses().size(), 2u);
    EXPECT_EQ(view.poses()[1].frame, pose(20));
    EXPECT_EQ(view.poses()[1].timeMs, 100);
    tickTo(9);
    EXPECT_EQ(finishes.count(), 0u);
    tickTo(10);
    ASSERT_EQ(finishes.count(), 1u);
    EXPECT_EQ(finishes.finishes()[0].layerType, LAYER_MOTION);
    EXPECT_EQ(view.poses().size(), 2u);
    // Start posts position 0 as 1, then each of the ten ticks posts one more, the ending tick
    // included, which makes eleven messages.
    EXPECT_EQ(postedPositions(window), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    // The window can be read directly here because postedPositions has just dispatched the posted
    // messages.
    for (const auto& m : window.messagesOf(WM_MSG_PLAY_POSITION))
        EXPECT_EQ(m.wParam, WPARAM(LAYER_MOTION));
}

TEST_F(PlayManagerTest, TheNextGroupStartsInTheTickItsStartIsReached)
{
    struct Case {
        const char* name;
        int secondStart;
        std::vector<int> posesAfterTick; // poses played after ticks 10 to 15
    };
    // The first group ends at tick 10 in both cases. The adjacent group plays in that same tick;
    // with the gap, ticks 10 to 14 add no pose and the second comes at tick 15, the last entry.
    for (const Case& c : {Case{"adjacent", 10, {2, 2, 2, 2, 2, 2}}, Case{"gap", 15, {1, 1, 1, 1, 1, 2}}}) {
        SCOPED_TRACE(c.name);
        PlayLayer motion(LAYER_MOTION, 20);
        motion.addGroup(0, {{10, 0, pose(1)}});
        motion.addGroup(c.secondStart, {{5, 0, pose(2)}});
        OrderedView v;
        IGroupDataManagerPlay* play = nullptr;
        ASSERT_TRUE(CreateGroupDataManagerPlay(&play));
        play->Init(&motion, nullptr, &finishes, &v, false);
        play->Start();
        // Nine ticks, so that the first pass of the loop below is tick 10.
        for (int t = 1; t < 10; ++t)
            play->OnTick(1);
        for (size_t i = 0; i < c.posesAfterTick.size(); ++i) {
            play->OnTick(1);
            EXPECT_EQ(v.poses().size(), size_t(c.posesAfterTick[i])) << "after tick " << 10 + i;
        }
        // The second group's player stopped the view's play before its first pose.
        EXPECT_EQ(v.order(), (std::vector<std::string>{"stop", "play", "stop", "play"}));
        // Released inside the loop, while this case's layer and view still exist.
        play->Release();
    }
}

TEST_F(PlayManagerTest, EveryPlayEndsAfterItsLastGroup)
{
    // Groups as (start, durations of their blocks); the tick of the one end reported.
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::vector<int>>> groups;
        int endTick;
    };
    const std::vector<Case> cases = {
        {"no groups", {}, 0},
        {"one group", {{0, {10}}}, 10},
        {"adjacent groups", {{0, {10}}, {10, {10}}}, 20},
        {"a gap", {{0, {10}}, {15, {5}}}, 20},
        {"an empty group at 0 first", {{0, {}}, {0, {10}}}, 10},
        {"an empty group last", {{0, {10}}, {10, {}}}, 10},
        {"an empty group inside the first", {{0, {10}}, {4, {}}}, 10},
        {"overlapping groups", {{0, {10}}, {5, {10}}}, 15},
        {"a group starting late", {{7, {3}}}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayLayer music(LAYER_MUSIC);
        for (const auto& [start, durations] : c.groups) {
            std::vector<BlockSpec> blocks;
            for (int d : durations)
                blocks.push_back({d, 0});
            music.addGroup(start, blocks);
        }
        FinishLog log;
        IGroupDataManagerPlay* play = nullptr;
        ASSERT_TRUE(CreateGroupDataManagerPlay(&play));
        play->Init(&music, nullptr, &log, nullptr, false);
        play->Start();
        // 0 means that Start itself reported the end, -1 that none has come yet.
        int endTick = log.count() ? 0 : -1;
        // The latest expected end is tick 20; ticking on to 30 lets a second, unwanted report show
        // up in the count.
        for (int t = 1; t <= 30; ++t) {
            play->OnTick(1);
            if (endTick < 0 && log.count()) endTick = t;
        }
        EXPECT_EQ(endTick, c.endTick);
        EXPECT_EQ(log.count(), 1u);
        // EXPECT_EQ does not leave the test on failure, so the first entry is read only if there
        // is one.
        if (log.count()) {
            EXPECT_EQ(log.finishes()[0].layerType, LAYER_MUSIC);
        }
        play->Release();
    }
}

TEST_F(PlayManagerTest, ALayerWithoutGroupsEndsInStartAndPostsOnePosition)
{
    PlayLayer motion(LAYER_MOTION);
    start(motion, &view);
    EXPECT_EQ(finishes.count(), 1u);
    EXPECT_EQ(finishes.finishes()[0].thread, std::this_thread::get_id());
    EXPECT_EQ(postedPositions(window), std::vector<int>{1});
    // Without a group not even the view's own play is stopped.
    EXPECT_TRUE(view.order().empty());
}

// The empty block holds tick 0 and the second starts at tick 1, so its three ticks would last
// until 4, but the group's end, 0 + 3, cuts the play at 3.
TEST_F(PlayManagerTest, ABlockOfNoDurationStillTakesOneTick)
{
    PlayLayer motion(LAYER_MOTION, 20);
    motion.addGroup(0, {{0, 0, pose(1)}, {3, 0, pose(2)}});
    ASSERT_EQ(motion.groups().GroupAt(0)->endTime, 3);
    start(motion, &view);
    ASSERT_EQ(view.poses().size(), 1u);
    EXPECT_EQ(view.poses()[0].timeMs, 0);
    tickTo(1);
    ASSERT_EQ(view.poses().size(), 2u);
    EXPECT_EQ(view.poses()[1].frame, pose(2));
    tickTo(2);
    EXPECT_EQ(finishes.count(), 0u);
    // The group's end comes before the second block's three ticks are over.
    tickTo(3);
    EXPECT_EQ(finishes.count(), 1u);
    EXPECT_EQ(view.poses().size(), 2u);
}

TEST_F(PlayManagerTest, WithoutAViewTheMotionLayerStillCountsItsTicks)
{
    PlayLayer motion(LAYER_MOTION);
    motion.addGroup(0, {{2, 0, pose(1)}, {2, 0, pose(2)}});
    start(motion, nullptr);
    tickTo(4);
    EXPECT_EQ(finishes.count(), 1u);
    EXPECT_EQ(postedPositions(window), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(PlayManagerTest, StopEndsTheRunningLedBlockReportsTheEndOnceAndRewinds)
{
    PlayLayer eyes(LAYER_EYES_LED, 50);
    eyes.addGroup(0, {{4, 0, eyesBytes(0xFF, 0xC8, 9, 7, 2, 3)}, {4, 0, eyesBytes(1, 1, 1, 1, 1, 1)}});
    PreviewPanel panel;
    qor::testing::FakeRobotSession session;
    // The target travels as void*, which loses its type. PreviewPanel has two bases, so the cast
    // fixes which base's address is passed.
    start(eyes, static_cast<ILayerOptionHandler*>(&panel), &session);
    tickTo(2);
    manager->Stop();
    EXPECT_EQ(session.operations(), (std::vector<std::string>{"SetEyesLed", "StopEyesLed"}));
    EXPECT_EQ(panel.previewOps(), (std::vector<std::string>{"StartPreview", "StopPreview"}));
    ASSERT_EQ(finishes.count(), 1u);
    EXPECT_EQ(finishes.finishes()[0].layerType, LAYER_EYES_LED);

    // A new play starts from the beginning.
    manager->Start();
    // Start and two ticks gave 1, 2, 3; Stop posted nothing, and the second Start begins again at
    // 1.
    EXPECT_EQ(postedPositions(window), (std::vector<int>{1, 2, 3, 1}));
    EXPECT_EQ(session.callsOf("SetEyesLed").size(), 2u);
    EXPECT_EQ(finishes.count(), 1u);
}

TEST_F(PlayManagerTest, AStopAfterThePlayEndedReportsTheEndAgain)
{
    PlayLayer ears(LAYER_EARS_LED, 50);
    ears.addGroup(0, {{2, 0, earsBytes(0xFF, 0x0F, 5, 2, 2)}});
    qor::testing::FakeRobotSession session;
    start(ears, nullptr, &session);
    tickTo(2);
    EXPECT_EQ(finishes.count(), 1u);
    // The last block ends with the group: the ears are stopped (by the player and by the end).
    const auto ops = session.operations();
    // An assertion that leaves the test, since front() needs a non-empty list.
    ASSERT_GE(ops.size(), 2u);
    EXPECT_EQ(ops.front(), "SetEarsLed");
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "StopEarsLed"), int(ops.size()) - 1);
    // The last player stays: a later stop stops its output and reports the end once more.
    manager->Stop();
    EXPECT_EQ(finishes.count(), 2u);
    // ops held one set command and otherwise stops, so its size equals the earlier stops plus one.
    // With one set and two stops, that is 3 stops after the later Stop.
    EXPECT_EQ(session.callsOf("StopEarsLed").size(), ops.size());
}
