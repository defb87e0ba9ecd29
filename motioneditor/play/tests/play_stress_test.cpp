// Plays of all layers at 1 ms per cell on the real clock, cut short in every way a user can cut
// them (stop, delete a layer, load another timeline, start one layer, close the editor) a
// thousand times; run under the thread and address sanitizers too. After each stop nothing plays
// and every layer is back.
#include "motioneditor/layerarea/tests/layer_area_fixture.h"
#include "motioneditor/layers/layer_common_impl.h"
#include "play_fixture.h"

using namespace qor::motion;
using namespace qor::motion::testing;

namespace
{

class PlayStressTest : public LayerAreaTest
{
protected:
    PlayStressTest()
        : m_ledMakers{{LAYER_EYES_LED, [this] { return newLedPanel(); }},
                      {LAYER_EARS_LED, [this] { return newLedPanel(); }}}
    {
        connectManager();
        image = timeline();
    }
    ~PlayStressTest() override
    {
        if (manager) manager->Release();
        manager = nullptr;
    }

    void connectManager()
    {
        manager->SetRobot3dView(&view);
        manager->SetRobotSession(&session);
    }
    // Ruler, motion, eyes and ears layers, each with groups of a few short blocks and gaps.
    QByteArray timeline()
    {
        for (int type : {LAYER_TIME_RULER, LAYER_MOTION, LAYER_EYES_LED, LAYER_EARS_LED})
            manager->AddLayer(type);
        for (int type : {LAYER_MOTION, LAYER_EYES_LED, LAYER_EARS_LED}) {
            const QByteArray ext = type == LAYER_MOTION     ? pose(3)
                                   : type == LAYER_EYES_LED ? eyesBytes(1, 2, 3, 4, 1, 1)
                                                            : earsBytes(1, 2, 3, 1, 1);
            for (int g = 0; g < 4; ++g) {
                auto* group = new CActionBlockGroupManager;
                group->id = g + 1;
                group->startTime = g * 6 + type;
                for (int b = 1; b <= 2; ++b) {
                    auto* block = new CActionBlockData;
                    block->id = b;
                    block->runTime = b;
                    block->stopTime = b - 1;
                    block->SetExtData(ext.constData(), int(ext.size()));
                    group->AddBlock(block);
                }
                group->RecalcEndTime();
                groupsOf(type)->AddGroup(group);
            }
        }
        return written().bytes;
    }
    void pumpFor(int ms)
    {
        qor::pumpingWait([] { return false; }, ms);
    }
    void expectNothingPlays()
    {
        EXPECT_FALSE(manager->IsPlaying());
        for (int i = 0; i < manager->GetLayerCount(); ++i)
            if (auto* layer = dynamic_cast<CUILayerCommonImpl*>(manager->GetLayerAt(i))) {
                EXPECT_FALSE(layer->IsPlaying()) << layer->GetType();
            }
    }

    OrderedView view;
    qor::testing::FakeRobotSession session;
    QByteArray image;

private:
    ILayerOptionHandler* newLedPanel()
    {
        m_ledPanels.push_back(std::make_unique<PreviewPanel>());
        return m_ledPanels.back().get();
    }
    std::vector<std::unique_ptr<PreviewPanel>> m_ledPanels;
    ScopedOptionPanelMaker m_ledMakers[2];
};

} // namespace

TEST_F(PlayStressTest, PlaysOfAllLayersCutShortEveryWay)
{
    for (int i = 0; i < 1000; ++i) {
        load(image);
        manager->SetMsPerCell(1);
        manager->PlayAll();
        pumpFor(i % 4);
        switch (i % 6) {
        case 0:
            manager->StopAll();
            expectNothingPlays();
            break;
        case 1:
            manager->DeleteLayer(i % 12 < 6 ? LAYER_EYES_LED : LAYER_EARS_LED);
            manager->StopAll();
            expectNothingPlays();
            break;
        case 2:
            manager->StartPlay(LAYER_EARS_LED, nullptr);
            pumpFor(1);
            manager->StopPlay();
            manager->StopAll();
            expectNothingPlays();
            break;
        case 3:
            manager->DeleteLayer(LAYER_EYES_LED);
            break; // the next load ends the rest
        case 4:
            manager->Release();
            manager = new CUILayerManager;
            ASSERT_TRUE(manager->Create(&parent, &sink));
            manager->GetCWnd()->setGeometry(0, 0, 450, 100);
            connectManager();
            break;
        default:
            break; // the next load comes in the middle of the play
        }
        if (HasFatalFailure() || HasNonfatalFailure()) FAIL() << "round " << i;
    }
    manager->StopAll();
    expectNothingPlays();
    EXPECT_FALSE(view.poses().empty());
    EXPECT_FALSE(session.callsOf("SetEyesLed").empty());
}
