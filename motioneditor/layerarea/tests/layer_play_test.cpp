// What the layer area does for a play that the play engine runs: the play position moves the
// cursor and scrolls, the end of a play (also from a tick thread) gives the layer its panel back,
// and stopping ends the group previews of the motion and LED layers.
#include "layer_area_fixture.h"

#include "common/motion_editor.h"
#include "platform/message.h"

#include <QTest>

#include <string>
#include <thread>
#include <vector>

using namespace qor::motion;
using namespace qor::motion::testing;
using ::testing::_;
using ::testing::AnyNumber;

class LayerPlayTest : public LayerAreaTest
{
protected:
    // Type 0 is the time ruler, which holds the current cell, so the cursor checks below need it;
    // types 1 and 2 are the layers whose play gets ended.
    LayerPlayTest()
    {
        manager->AddLayer(0);
        manager->AddLayer(1);
        manager->AddLayer(2);
    }
    // Zero-based, whereas cursor cells and play positions count from 1: position 51 stands in
    // column 50.
    int firstShown() { return manager->GetLayerByType(1)->GetFirstVisibleCell(); }
};

TEST_F(LayerPlayTest, ThePlayPositionMovesTheCursorAndScrollsWhenItLeavesTheWindow)
{
    // 450 pixels show 50 columns.
    EXPECT_CALL(sink, OnCellChanged(_, _)).Times(AnyNumber());
    // gmock tries the newest expectation first, so the broad ones only absorb calls that the exact
    // ones for cell 5 don't match.
    EXPECT_CALL(sink, OnPlayPosition(_)).Times(AnyNumber());
    EXPECT_CALL(sink, OnCellChanged(5, 50));
    EXPECT_CALL(sink, OnPlayPosition(5));
    manager->OnPlayPosition(5, 1);
    EXPECT_EQ(manager->GetCurrentCell(), 5);
    EXPECT_EQ(firstShown(), 0);

    manager->OnPlayPosition(51, 2);
    EXPECT_EQ(firstShown(), 50); // past the last column shown: the cell becomes the first
    EXPECT_EQ(manager->GetLayerByType(0)->GetFirstVisibleCell(), 50);
    // Position 80 is column 79, inside the shown 50 to 99, so the view stays; position 1 is column
    // 0, left of it, and scrolls back.
    manager->OnPlayPosition(80, 1);
    EXPECT_EQ(firstShown(), 50);
    manager->OnPlayPosition(1, 1);
    EXPECT_EQ(firstShown(), 0);
    EXPECT_EQ(manager->GetCurrentCell(), 1);
}

TEST_F(LayerPlayTest, AWindowNarrowerThanAColumnDoesNotScroll)
{
    // At a pitch of 9 pixels a width of 5 holds 5 / 9 = 0 whole columns; the cursor still moves,
    // the first cell stays.
    window()->resize(5, 100);
    manager->OnPlayPosition(30, 1);
    EXPECT_EQ(manager->GetCurrentCell(), 30);
    EXPECT_EQ(firstShown(), 0);
}

TEST_F(LayerPlayTest, ThePostedPlayPositionArrivesOnTheWindowThread)
{
    EXPECT_CALL(sink, OnPlayPosition(_)).Times(AnyNumber());
    EXPECT_CALL(sink, OnPlayPosition(12));
    const HWND hwnd = qor::windowHandle(window());
    std::thread tick(
        [hwnd] { qor::PostMessage(hwnd, WM_MSG_PLAY_POSITION, WPARAM(LAYER_MOTION), LPARAM(12)); });
    // The thread can end without the window thread's help; the message is handled once qWaitFor
    // runs the event loop.
    tick.join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return manager->GetCurrentCell() == 12; }, 20000));
    // A sent message is answered with 1 directly, here for a position that names the eyes layer.
    EXPECT_EQ(qor::SendMessage(hwnd, WM_MSG_PLAY_POSITION, WPARAM(LAYER_EYES_LED), LPARAM(13)), LRESULT(1));
}

TEST_F(LayerPlayTest, TheEndOfAPlayOnATickThreadIsHandledOnTheWindowThreadAfterThePositionsBeforeIt)
{
    PanelMock* eyesPanel = panelOf(2);
    // The vector has no lock: all three callbacks are expected on the window thread, and the
    // recorded ids are checked for that at the end.
    std::vector<std::pair<std::string, std::thread::id>> seen;
    EXPECT_CALL(sink, OnPlayPosition(_)).WillRepeatedly([&](int cell) {
        seen.emplace_back("position " + std::to_string(cell), std::this_thread::get_id());
    });
    EXPECT_CALL(sink, OnPlayFinished(2)).WillOnce([&](int) {
        seen.emplace_back("finished", std::this_thread::get_id());
    });
    EXPECT_CALL(*eyesPanel, EnableWindow(TRUE)).WillOnce([&](BOOL) {
        seen.emplace_back("panel", std::this_thread::get_id());
        return TRUE;
    });
    auto* layer = static_cast<CUILayerCommonImpl*>(manager->GetLayerByType(2));
    // Marks the layer as playing so that the checks at the end see a real change.
    layer->SetPlaying(1);
    const HWND hwnd = qor::windowHandle(window());
    std::thread tick([&] {
        // Both come from one thread, position first, so the end must queue behind the position
        // instead of overtaking it.
        qor::PostMessage(hwnd, WM_MSG_PLAY_POSITION, WPARAM(LAYER_MOTION), LPARAM(7));
        manager->OnPlayFinished(2);
    });
    tick.join();
    EXPECT_TRUE(seen.empty()); // nothing ran on the tick thread
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen.size() == 3; }, 20000));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].first, "position 7");
    EXPECT_EQ(seen[1].first, "finished");
    EXPECT_EQ(seen[2].first, "panel");
    for (const auto& [what, thread] : seen)
        EXPECT_EQ(thread, std::this_thread::get_id()) << what;
    EXPECT_FALSE(manager->IsPlaying());
    EXPECT_FALSE(layer->IsPlaying());
}

TEST_F(LayerPlayTest, TheEndOfAPlayOnTheWindowThreadIsHandledAtOnce)
{
    auto* layer = static_cast<CUILayerCommonImpl*>(manager->GetLayerByType(1));
    layer->SetPlaying(1);
    EXPECT_CALL(sink, OnPlayFinished(1));
    EXPECT_CALL(*panelOf(1), EnableWindow(TRUE));
    // No event loop runs between this call and the check, so the end can't have been queued.
    manager->OnPlayFinished(1);
    EXPECT_FALSE(layer->IsPlaying());
    EXPECT_CALL(sink, OnPlayFinished(4));
    manager->OnPlayFinished(4); // no music layer: the sink still hears
}

TEST_F(LayerPlayTest, StoppingEndsThePreviewsOfTheMotionAndLedLayersOnly)
{
    // The fixture's own eyes layer must go, since a second layer of type 2 would be refused.
    manager->DeleteLayer(2);
    std::vector<PlacedLayer*> layers;
    for (int type : {2, 3, 4})
        manager->AddLayerUI(layers.emplace_back(new PlacedLayer(type)));
    // One call comes from StopPlay and one from StopAll, though IsPlaying is false before and
    // after: the layers are told regardless.
    EXPECT_CALL(*layers[0], StopPlay()).Times(2);
    EXPECT_CALL(*layers[1], StopPlay()).Times(2);
    EXPECT_CALL(*layers[2], StopPlay()).Times(0);
    EXPECT_FALSE(manager->IsPlaying());
    manager->StopPlay();
    manager->StopAll();
    EXPECT_FALSE(manager->IsPlaying());
    // Checks the counts of two now and clears them, so the StopPlay calls made by DeleteLayer
    // below are counted afresh.
    for (PlacedLayer* layer : layers)
        ::testing::Mock::VerifyAndClearExpectations(layer);
    // A layer taken away ends its preview first; the music layer has no output to end.
    EXPECT_CALL(*layers[0], StopPlay());
    EXPECT_CALL(*layers[2], StopPlay()).Times(0);
    manager->DeleteLayer(2);
    manager->DeleteLayer(4);
}
