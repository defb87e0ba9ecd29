// The play state of a layer: a group preview, its end reported from the player's thread (done
// on the window thread), stopping it, and releasing the player with the layer.
#include "layer_fixture.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

using namespace qor::motion;
using namespace qor::motion::testing;
using ::testing::InSequence;
using ::testing::NiceMock;

namespace
{

// Checks on which thread the play state of an eyes layer changes and when the preview player is
// let go. Calls made from a std::thread only queue their work, so a test joins that thread first
// and then runs the event loop until the state changes. Mock players and the mock option panel
// record Stop, Release and EnableWindow. The fixture tests work on one layer and its panel, made
// anew for each test, while the last test builds its own layer so that it can destroy it before
// the queued work runs.
class LayerPlayStateTest : public LayerFixture
{
protected:
    CUIEyesLayer* layer = addLayer<CUIEyesLayer>();
    NiceMock<MockILayerOptionHandler>* panel = panelOf(2);
};

TEST_F(LayerPlayStateTest, PreviewEndFromThePlayerThreadIsHandledOnTheWindowThread)
{
    NiceMock<MockIGroupDataPlay> player;
    EXPECT_CALL(*panel, EnableWindow(FALSE));
    layer->BeginPreview(&player);
    ASSERT_TRUE(layer->IsPlaying());
    ASSERT_TRUE(layer->IsPreviewing());

    // If the panel were enabled on the player's thread, the atomic pointer could still be read
    // without a race, and the comparison below would fail.
    std::atomic<QThread*> enabledOn{nullptr};
    EXPECT_CALL(*panel, EnableWindow(TRUE)).WillOnce([&](BOOL) {
        enabledOn = QThread::currentThread();
        return TRUE;
    });
    std::thread playerThread([&] {
        layer->OnSimulationFinished();
        layer->SetPlaying(0);
    });
    // Both calls have returned here and no event has been processed since, so the checks that
    // follow do not depend on timing.
    playerThread.join();
    // Nothing changed yet: the work waits for the window thread.
    EXPECT_TRUE(layer->IsPreviewing());
    EXPECT_TRUE(layer->IsPlaying());

    // qWaitFor processes events, which lets the queued work run, and returns as soon as the
    // condition holds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !layer->IsPreviewing() && !layer->IsPlaying(); }, 10000));
    EXPECT_EQ(enabledOn.load(), QThread::currentThread());
    layer->ReleasePreviewPlayer();
}

TEST_F(LayerPlayStateTest, PlayingSetFromAnotherThreadRefusesDropsOnceHandled)
{
    std::thread tick([&] { layer->SetPlaying(1); });
    tick.join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return layer->IsPlaying(); }, 10000));
    const QByteArray bbc = groupBytes(*makeGroup(1, 0, {{3, 0}}));
    layer->DropGroup(bbc.constData(), int(bbc.size()), QStringLiteral("x"), 1);
    EXPECT_EQ(layer->GetBlockDataManager()->GroupCount(), 0);

    // On the window thread the change takes effect at once: the next drop is accepted with no
    // event processing between.
    layer->SetPlaying(0);
    layer->DropGroup(bbc.constData(), int(bbc.size()), QStringLiteral("x"), 1);
    EXPECT_EQ(layer->GetBlockDataManager()->GroupCount(), 1);
}

TEST_F(LayerPlayStateTest, StopPlayStopsThePreviewAndEnablesThePanel)
{
    NiceMock<MockIGroupDataPlay> player;
    layer->BeginPreview(&player);
    {
        // Expectations made while this object lives must be met in their order, so Stop has to
        // come before EnableWindow.
        InSequence order;
        EXPECT_CALL(player, Stop());
        EXPECT_CALL(*panel, EnableWindow(TRUE));
    }
    layer->StopPlay();
    EXPECT_FALSE(layer->IsPlaying());
    EXPECT_FALSE(layer->IsPreviewing());

    // The player stays until the next preview or the layer's end.
    EXPECT_CALL(player, Release());
    layer->Release();
}

TEST_F(LayerPlayStateTest, StopPlayWithoutAPreviewDoesNothing)
{
    layer->SetPlaying(1);
    EXPECT_CALL(*panel, EnableWindow(::testing::_)).Times(0);
    layer->StopPlay();
    EXPECT_TRUE(layer->IsPlaying());
}

TEST_F(LayerPlayStateTest, ANewPreviewReleasesThePlayerBefore)
{
    NiceMock<MockIGroupDataPlay> first, second;
    layer->BeginPreview(&first);
    EXPECT_CALL(first, Release());
    layer->BeginPreview(&second);
    EXPECT_CALL(second, Release());
    layer->ReleasePreviewPlayer();
}

TEST(LayerPlayStateEnd, AnEndReportedAfterTheLayerIsGoneIsDropped)
{
    FakeLayerManager manager;
    NiceMock<MockILayerOptionHandler> panel;
    ScopedOptionPanelMaker maker(2, [&] { return &panel; });
    auto layer = std::make_unique<CUIEyesLayer>();
    layer->SetLayerUIEvent(&manager);
    layer->Init(manager.GetCWnd());
    CUIEyesLayer* raw = layer.get();
    std::thread playerThread([raw] {
        raw->OnSimulationFinished();
        raw->SetPlaying(0);
    });
    playerThread.join();
    EXPECT_CALL(panel, Release());
    layer->Release();
    layer.reset();

    // The posted work finds no layer: the panel hears nothing more.
    EXPECT_CALL(panel, EnableWindow(::testing::_)).Times(0);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace
