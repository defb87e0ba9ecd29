// Play and stop from the rows: what the editor layout is asked in which order, what each row
// shows, which buttons a play disables and what the end of a play gives back, also when the end
// is reported from a play thread.
#include "layer_control_fixture.h"

#include "platform/message.h"

#include <thread>

using namespace qor::motion;
using namespace qor::motion::testing;
using ::testing::_;
using ::testing::InSequence;
using ::testing::Invoke;

namespace
{

class LayerPlayStateTest : public LayerControlTest
{
protected:
    void SetUp() override
    {
        LayerControlTest::SetUp();
        addRows({LAYER_TIME_RULER, LAYER_MOTION, LAYER_EYES_LED, LAYER_EARS_LED, LAYER_MUSIC});
    }
    bool showsStop(int type) const
    {
        return showsIcon(dataRow(type)->PlayButton(), CUIDataLayerControl::kStopIcon);
    }
    bool showsPlay(int type) const
    {
        return showsIcon(dataRow(type)->PlayButton(), CUIDataLayerControl::kPlayIcon);
    }
    bool deleteEnabled(int type) const { return dataRow(type)->DeleteButton()->isEnabled(); }
};

TEST_F(LayerPlayStateTest, PlayOnMotionActivatesThenStartsItAndDisablesTheRulersRow)
{
    {
        InSequence order;
        EXPECT_CALL(events, ActivateLayer(LAYER_MOTION));
        EXPECT_CALL(events, StartPlay(LAYER_MOTION));
    }
    EXPECT_CALL(events, StopPlay()).Times(0);
    ASSERT_TRUE(showsPlay(LAYER_MOTION));
    pressPlay(LAYER_MOTION);
    EXPECT_TRUE(showsStop(LAYER_MOTION));
    EXPECT_TRUE(dataRow(LAYER_MOTION)->IsPlaying());
    EXPECT_TRUE(rows()->IsPlaying());
    EXPECT_FALSE(rulerRow()->isEnabled());
    EXPECT_EQ(dataRow(LAYER_MOTION)->PlayButton()->toolTip(), "Preview"); // kept while it shows stop
}

TEST_F(LayerPlayStateTest, PlayOnEarsWhileMotionPlaysStopsMotionFirst)
{
    pressPlay(LAYER_MOTION);
    {
        InSequence order;
        EXPECT_CALL(events, ActivateLayer(LAYER_EARS_LED));
        EXPECT_CALL(events, StopPlay());
        EXPECT_CALL(events, StartPlay(LAYER_EARS_LED));
    }
    pressPlay(LAYER_EARS_LED);
    EXPECT_TRUE(showsStop(LAYER_EARS_LED));
    // The motion row waits for the end of its own play.
    EXPECT_TRUE(showsStop(LAYER_MOTION));
    EXPECT_FALSE(rulerRow()->isEnabled());
}

TEST_F(LayerPlayStateTest, DeleteButtonsAreDisabledWhilePlayingAndTheMotionRowsAlways)
{
    for (int type : {LAYER_MOTION, LAYER_EYES_LED, LAYER_EARS_LED, LAYER_MUSIC}) {
        pressPlay(type);
        EXPECT_FALSE(deleteEnabled(type)) << type;
        column->OnPlayFinished(type);
        EXPECT_EQ(deleteEnabled(type), type != LAYER_MOTION) << type;
        EXPECT_TRUE(showsPlay(type)) << type;
    }
}

TEST_F(LayerPlayStateTest, PlayFinishedForMusicResetsOnlyTheMusicRowAndEnablesTheRuler)
{
    pressPlay(LAYER_MOTION);
    pressPlay(LAYER_MUSIC);
    column->OnPlayFinished(LAYER_MUSIC);
    EXPECT_TRUE(showsPlay(LAYER_MUSIC));
    EXPECT_FALSE(dataRow(LAYER_MUSIC)->IsPlaying());
    EXPECT_TRUE(deleteEnabled(LAYER_MUSIC));
    EXPECT_TRUE(showsStop(LAYER_MOTION));
    EXPECT_TRUE(dataRow(LAYER_MOTION)->IsPlaying());
    EXPECT_TRUE(rulerRow()->isEnabled());
    EXPECT_FALSE(rows()->IsPlaying());
}

TEST_F(LayerPlayStateTest, StopShowsPlayAtOnceButKeepsDeleteDisabledUntilTheEnd)
{
    pressPlay(LAYER_EYES_LED);
    {
        InSequence order;
        EXPECT_CALL(events, ActivateLayer(LAYER_EYES_LED));
        EXPECT_CALL(events, StopPlay());
    }
    EXPECT_CALL(events, StartPlay(_)).Times(0);
    pressPlay(LAYER_EYES_LED);
    EXPECT_TRUE(showsPlay(LAYER_EYES_LED));
    EXPECT_FALSE(rows()->IsPlaying());
    EXPECT_FALSE(deleteEnabled(LAYER_EYES_LED));
    EXPECT_FALSE(rulerRow()->isEnabled());
    column->OnPlayFinished(LAYER_EYES_LED);
    EXPECT_TRUE(deleteEnabled(LAYER_EYES_LED));
    EXPECT_TRUE(rulerRow()->isEnabled());
}

TEST_F(LayerPlayStateTest, EndReportedFromAPlayThreadReachesTheRowsOnTheirThread)
{
    pressPlay(LAYER_MUSIC);
    std::thread tick([this] { column->OnPlayFinished(LAYER_MUSIC); });
    tick.join();
    // Nothing changed on the play thread: the rows hear of it from the column's message queue.
    EXPECT_TRUE(showsStop(LAYER_MUSIC));
    EXPECT_TRUE(qor::pumpingWait([this] { return showsPlay(LAYER_MUSIC); }, 5000));
    EXPECT_TRUE(deleteEnabled(LAYER_MUSIC));
    EXPECT_TRUE(rulerRow()->isEnabled());
}

TEST_F(LayerPlayStateTest, EndPostedFromAPlayThreadIsDroppedWhenTheColumnGoesFirst)
{
    pressPlay(LAYER_MUSIC);
    std::thread tick([this] { column->OnPlayFinished(LAYER_MUSIC); });
    tick.join();
    column->Release(); // before the posted end is handled
    column = nullptr;
    QTest::qWait(0);
    EXPECT_TRUE(host.findChildren<ChildPanel*>().isEmpty());
}

// Mended: the editor may report the end of a stopped play at once, inside StopPlay. The play that
// starts right after must still find the ruler's row disabled.
TEST_F(LayerPlayStateTest, RulerRowStaysDisabledWhenTheStoppedPlayEndsAtOnce)
{
    pressPlay(LAYER_MOTION);
    EXPECT_CALL(events, StopPlay()).WillOnce(Invoke([this] { column->OnPlayFinished(LAYER_MOTION); }));
    pressPlay(LAYER_EARS_LED);
    EXPECT_TRUE(showsPlay(LAYER_MOTION));
    EXPECT_TRUE(showsStop(LAYER_EARS_LED));
    EXPECT_TRUE(rows()->IsPlaying());
    EXPECT_FALSE(rulerRow()->isEnabled());
}

// Mended: a timeline whose ruler is not the first layer disables the ruler's row, never the row
// listed first, which nothing would enable again.
TEST_F(LayerPlayStateTest, TimelineWithTheRulerBelowMotionDisablesOnlyTheRulersRow)
{
    column->RemoveAllLayerControls();
    addRows({LAYER_MOTION, LAYER_TIME_RULER, LAYER_EYES_LED});
    pressPlay(LAYER_EYES_LED);
    EXPECT_TRUE(dataRow(LAYER_MOTION)->GetCWnd()->isEnabled());
    EXPECT_FALSE(rulerRow()->isEnabled());
    column->OnPlayFinished(LAYER_EYES_LED);
    EXPECT_TRUE(rulerRow()->isEnabled());
    EXPECT_TRUE(dataRow(LAYER_MOTION)->GetCWnd()->isEnabled());
}

} // namespace
