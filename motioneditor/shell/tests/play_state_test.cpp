// What the flow-chart editor's dialog, two levels above the editor, hears of plays: "started"
// before a play from a row or the tools bar, and "ended" once, when no layer plays any more.
#include "shell_fixture.h"

#include "motioneditor/shell/play_state.h"

#include <QToolButton>

using namespace qor::motion;
using namespace qor::motion::testing;

namespace
{

class PlayStateTest : public EditorTest
{
protected:
    // Groups of 2, 4 and 6 cells of 20 ms on the motion, eyes and ears layers; music has none.
    void loadShortGroups()
    {
        load(imageBytes({{0, rulerBytes(20, 300)},
                         {1, groupListBytes({groupBytes(1, 0, {2})})},
                         {2, groupListBytes({groupBytes(1, 0, {4})})},
                         {3, groupListBytes({groupBytes(1, 0, {6})})},
                         {4, QByteArray()}}));
    }
    bool waitUntilStopped()
    {
        return qor::pumpingWait([&] { return !editor->IsPlaying(); }, 20000);
    }
};

} // namespace

TEST(PlayStateTargetTest, TheTargetIsTheWindowLevelsAbove)
{
    QWidget top;
    auto* a = new QWidget(&top);
    auto* b = new QWidget(a);
    auto* c = new QWidget(b);
    EXPECT_EQ(playStateTarget(c, 2), a);
    EXPECT_EQ(playStateTarget(c, 3), &top);
    EXPECT_EQ(playStateTarget(c, 4), nullptr);
    EXPECT_FALSE(postPlayState(c, 4, kMotionPlayStarted));
    // A dialog of its own is owned by the window it was made for.
    QWidget dialog(c, Qt::Dialog);
    EXPECT_EQ(playStateTarget(&dialog, 1), c);
}

TEST_F(PlayStateTest, APlayFromARowPostsStartedBeforeItAndEndedWhenItEndsByItself)
{
    loadShortGroups();
    QTest::mouseClick(row(LAYER_MOTION)->PlayButton(), Qt::LeftButton);
    ASSERT_TRUE(flow.waitFor(1));
    EXPECT_EQ(flow.states()[0].state, kMotionPlayStarted);
    EXPECT_EQ(flow.states()[0].lParam, 0);
    ASSERT_TRUE(waitUntilStopped());
    ASSERT_TRUE(flow.waitFor(2));
    FlowChartDialog::settle();
    EXPECT_EQ(flow.stateValues(), (std::vector<WPARAM>{kMotionPlayStarted, kMotionPlayEnded}));
    EXPECT_EQ(flow.states()[1].lParam, 0);
    EXPECT_FALSE(flow.states()[1].editorPlaying);
    EXPECT_FALSE(row(LAYER_MOTION)->IsPlaying()); // the row is ready again
}

TEST_F(PlayStateTest, APlayFromARowStoppedByTheRowPostsEndedOnce)
{
    load(imageBytes({{0, rulerBytes(50, 300)}, {1, groupListBytes({groupBytes(1, 0, {200})})}}));
    QTest::mouseClick(row(LAYER_MOTION)->PlayButton(), Qt::LeftButton);
    EXPECT_TRUE(editor->IsPlaying());
    QTest::mouseClick(row(LAYER_MOTION)->PlayButton(), Qt::LeftButton); // now its stop
    EXPECT_FALSE(editor->IsPlaying());
    ASSERT_TRUE(flow.waitFor(2));
    FlowChartDialog::settle();
    EXPECT_EQ(flow.stateValues(), (std::vector<WPARAM>{kMotionPlayStarted, kMotionPlayEnded}));
}

TEST_F(PlayStateTest, TheFlowChartEditorsStopEndsARowsPlayWithEnded)
{
    load(imageBytes({{0, rulerBytes(50, 300)}, {2, groupListBytes({groupBytes(1, 0, {200})})}}));
    editor->StartPlay(LAYER_EYES_LED);
    EXPECT_TRUE(editor->IsPlaying());
    editor->StopPlay();
    ASSERT_TRUE(flow.waitFor(2));
    FlowChartDialog::settle();
    EXPECT_EQ(flow.stateValues(), (std::vector<WPARAM>{kMotionPlayStarted, kMotionPlayEnded}));
}

TEST_F(PlayStateTest, APlayAllPostsEndedOnceAndOnlyAfterItsLastLayer)
{
    loadShortGroups();
    QTest::mouseClick(bar()->PlayButton(), Qt::LeftButton);
    EXPECT_TRUE(editor->IsPlaying());
    ASSERT_TRUE(waitUntilStopped());
    ASSERT_TRUE(flow.waitFor(2));
    FlowChartDialog::settle();
    // The motion layer ended first, the ears layer last: one "ended", when none played any more.
    ASSERT_EQ(flow.stateValues(), (std::vector<WPARAM>{kMotionPlayStarted, kMotionPlayEnded}));
    EXPECT_FALSE(flow.states()[1].editorPlaying);
}

TEST_F(PlayStateTest, APlayAllStoppedByTheBarPostsEndedOnce)
{
    load(imageBytes({{0, rulerBytes(50, 300)},
                     {1, groupListBytes({groupBytes(1, 0, {200})})},
                     {2, groupListBytes({groupBytes(1, 0, {300})})},
                     {3, groupListBytes({groupBytes(1, 0, {400})})}}));
    QTest::mouseClick(bar()->PlayButton(), Qt::LeftButton);
    EXPECT_TRUE(editor->IsPlaying());
    // The flow-chart editor's stop leaves a play of all layers alone.
    editor->StopPlay();
    EXPECT_TRUE(editor->IsPlaying());
    QTest::mouseClick(bar()->StopButton(), Qt::LeftButton);
    EXPECT_FALSE(editor->IsPlaying());
    ASSERT_TRUE(flow.waitFor(2));
    FlowChartDialog::settle();
    EXPECT_EQ(flow.stateValues(), (std::vector<WPARAM>{kMotionPlayStarted, kMotionPlayEnded}));
}

TEST_F(PlayStateTest, APlayAllWithNothingToPlayDoesNotLeaveTheFlowChartWaiting)
{
    // Only a ruler and a music layer: nothing a play of all layers plays.
    load(imageBytes({{0, rulerBytes(50, 300)}, {4, QByteArray()}}));
    QTest::mouseClick(bar()->PlayButton(), Qt::LeftButton);
    ASSERT_TRUE(flow.waitFor(2));
    FlowChartDialog::settle();
    EXPECT_EQ(flow.stateValues(), (std::vector<WPARAM>{kMotionPlayStarted, kMotionPlayEnded}));
}
