// A long random sequence of the layers' edits (fixed seed) on a motion and an eyes layer: after
// every step the groups stay ordered and apart, each group ends where its blocks end, and the
// timeline is 5 cells longer than the latest end.
#include "layer_fixture.h"

#include <random>

using namespace qor::motion;
using namespace qor::motion::testing;

namespace
{

class LayerRandomEdits : public LayerFixture
{
protected:
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_random); }

    // A random group of the layer, null when it has none.
    CActionBlockGroupManager* anyGroup(ILayerUI& layer)
    {
        CActionBlockDataManager* data = layer.GetBlockDataManager();
        return data->GroupCount() == 0 ? nullptr : data->GroupAt(pick(0, data->GroupCount() - 1));
    }
    CActionBlockData* anyBlock(CActionBlockGroupManager* g)
    {
        return g->BlockCount() == 0 ? nullptr : g->BlockAt(pick(0, g->BlockCount() - 1));
    }
    CActionBlockData* newBlock()
    {
        auto* b = new CActionBlockData;
        b->id = -1;
        b->runTime = pick(0, 6);
        b->stopTime = pick(0, 3);
        return b;
    }

    void step(CUILayerCommonImpl& layer)
    {
        const int cellCount = manager.GetCellCount();
        switch (pick(0, 9)) {
        case 0:
            layer.OnLButtonDown(pick(0, cellCount + 2));
            break;
        case 1:
            if (auto* g = anyGroup(layer)) layer.SelectGroup(g->id);
            break;
        case 2:
            layer.DeleteSelectedGroups();
            break;
        case 3:
            layer.InsertCellBeforeSelection();
            break;
        case 4:
            if (auto* g = anyGroup(layer))
                if (auto* b = anyBlock(g)) {
                    const int delta = pick(-b->runTime, 5);
                    b->runTime += delta;
                    layer.OnBlockTimeChanged(g->id, b->id, delta);
                }
            break;
        case 5:
            if (auto* g = anyGroup(layer))
                if (auto* b = anyBlock(g)) {
                    const int delta = pick(-b->stopTime, 4);
                    b->stopTime += delta;
                    layer.OnGroupTimeChanged(g->id, delta);
                }
            break;
        case 6: {
            std::vector<BlockTimes> blocks(size_t(pick(1, 3)));
            for (auto& t : blocks)
                t = {pick(0, 8), pick(0, 2)};
            const QByteArray bbc = groupBytes(*makeGroup(1, pick(0, 50), blocks));
            layer.DropGroup(bbc.constData(), int(bbc.size()), QStringLiteral("drop"), pick(1, cellCount + 2));
            break;
        }
        case 7:
            manager.setCurrentCell(pick(1, cellCount + 2));
            layer.AddBlock(-1, newBlock());
            break;
        case 8:
            if (auto* g = anyGroup(layer)) layer.AddBlock(g->id, newBlock());
            break;
        case 9:
            layer.ClearSelection();
            break;
        }
    }

    // Each group ends where the run and stop times of its blocks end.
    void expectEndsMatchBlocks(ILayerUI& layer, int stepNo)
    {
        const CActionBlockDataManager* data = layer.GetBlockDataManager();
        for (int i = 0; i < data->GroupCount(); ++i) {
            const CActionBlockGroupManager* g = data->GroupAt(i);
            int sum = 0;
            for (int k = 0; k < g->BlockCount(); ++k)
                sum += g->BlockAt(k)->runTime + g->BlockAt(k)->stopTime;
            EXPECT_EQ(g->endTime, g->startTime + sum) << "step " << stepNo << ", group " << g->id;
        }
    }

    std::mt19937 m_random{20240611};
};

TEST_F(LayerRandomEdits, KeepTheLayersOrderedApartAndTheTimelineLongEnough)
{
    CUIMotionLayer* motion = addLayer<CUIMotionLayer>();
    CUIEyesLayer* eyes = addLayer<CUIEyesLayer>();
    manager.SetCellCount(CUILayerCommonImpl::kTrailingCells);
    int most = 0;
    for (int i = 0; i < 3000 && !HasFailure(); ++i) {
        CUILayerCommonImpl& layer = pick(0, 1) ? static_cast<CUILayerCommonImpl&>(*motion) : *eyes;
        step(layer);
        const std::string after = "step " + std::to_string(i);
        expectInvariant(after.c_str());
        expectEndsMatchBlocks(*motion, i);
        expectEndsMatchBlocks(*eyes, i);
        most = std::max(most, motion->GetBlockDataManager()->GroupCount());
    }
    // The sequence reaches layers of several groups, not only empty ones.
    EXPECT_GE(most, 5);
}

} // namespace
