// What the layer tests share: a program folder of the test's own with the language texts (deleting
// a motion group deletes its picture folder there), a fake layer manager, mock option panels made
// through the panel makers, and helpers to lay out groups and read them back.
#pragma once

#include "common/testing/program_folder.h"
#include "motioneditor/layers/layer_kinds.h"
#include "motioneditor/layers/option_panel_factory.h"
#include "motioneditor/testing/fake_layer_manager.h"
#include "motioneditor/testing/mock_motion_interfaces.h"

#include <QByteArray>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

namespace qor::motion::testing
{

struct Span {
    int start;
    int end;
    bool operator==(const Span&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Span& s)
{
    return os << "[" << s.start << ", " << s.end << ")";
}

struct BlockTimes {
    int run;
    int stop;
};

inline std::vector<Span> spans(ILayerUI& layer)
{
    std::vector<Span> out;
    const CActionBlockDataManager* data = layer.GetBlockDataManager();
    for (int i = 0; i < data->GroupCount(); ++i)
        out.push_back({data->GroupAt(i)->startTime, data->GroupAt(i)->endTime});
    return out;
}

inline QByteArray layerBytes(ILayerUI& layer)
{
    char* data = nullptr;
    int len = 0;
    EXPECT_TRUE(layer.GetData(&data, &len));
    QByteArray bytes(data, len);
    delete[] data;
    return bytes;
}

// A group of blocks numbered from 1, starting at start and ending where its blocks end.
inline std::unique_ptr<CActionBlockGroupManager>
makeGroup(int id, int start, const std::vector<BlockTimes>& blocks, const QString& name = QString())
{
    auto g = std::make_unique<CActionBlockGroupManager>();
    g->id = id;
    g->startTime = start;
    g->setName(name);
    for (const BlockTimes& t : blocks) {
        auto b = new CActionBlockData;
        b->id = g->NewBlockId();
        b->runTime = t.run;
        b->stopTime = t.stop;
        g->AddBlock(b);
    }
    g->RecalcEndTime();
    return g;
}

// The ".bbc" bytes of a group.
inline QByteArray groupBytes(const CActionBlockGroupManager& g)
{
    return g.toBytes();
}

class LayerFixture : public ::testing::Test
{
protected:
    LayerFixture()
        : m_makers{{1, [this] { return newPanel(1); }},
                   {2, [this] { return newPanel(2); }},
                   {3, [this] { return newPanel(3); }},
                   {4, [this] { return newPanel(4); }}}
    {
    }
    ~LayerFixture() override
    {
        for (auto& layer : m_layers)
            layer->Release();
        m_layers.clear();
    }

    // A layer of the kind made as the layer manager makes it: manager first, then Init with the
    // manager's window; attached so that its end counts in the manager's total length.
    template <class Kind> Kind* addLayer()
    {
        auto layer = std::make_unique<Kind>();
        layer->SetLayerUIEvent(&manager);
        layer->Init(manager.GetCWnd());
        Kind* raw = layer.get();
        manager.attach(raw);
        m_layers.push_back(std::move(layer));
        return raw;
    }

    // The panel made for a layer of that type (the latest one), null when none was made.
    ::testing::NiceMock<MockILayerOptionHandler>* panelOf(int layerType)
    {
        for (auto it = m_panels.rbegin(); it != m_panels.rend(); ++it)
            if (it->type == layerType) return it->panel.get();
        return nullptr;
    }
    int panelsMade() const { return int(m_panels.size()); }

    // Puts groups into a layer and sets the cell count as an edit would.
    void layOut(ILayerUI* layer, std::vector<std::unique_ptr<CActionBlockGroupManager>> groups)
    {
        for (auto& g : groups)
            ASSERT_TRUE(layer->GetBlockDataManager()->AddGroup(g.release()));
        manager.SetCellCount(manager.GetTotalLength(0) + CUILayerCommonImpl::kTrailingCells);
    }

    // Groups ordered by start, none overlapping, none ending before it starts, and the cell count
    // 5 past the latest end over the data layers.
    void expectInvariant(const char* after)
    {
        int latest = 0;
        for (auto& layer : m_layers) {
            const std::vector<Span> s = spans(*layer);
            for (size_t i = 0; i < s.size(); ++i) {
                EXPECT_LE(s[i].start, s[i].end) << after << ": group " << i << " " << s[i];
                if (i > 0) {
                    EXPECT_LE(s[i - 1].end, s[i].start) << after << ": " << s[i - 1] << " then " << s[i];
                }
                latest = std::max(latest, s[i].end);
            }
        }
        EXPECT_EQ(manager.GetCellCount(), latest + CUILayerCommonImpl::kTrailingCells) << after;
    }

    qor::testing::ProgramFolder folder;
    FakeLayerManager manager;

private:
    struct MadePanel {
        int type;
        std::unique_ptr<::testing::NiceMock<MockILayerOptionHandler>> panel;
    };
    ILayerOptionHandler* newPanel(int type)
    {
        m_panels.push_back({type, std::make_unique<::testing::NiceMock<MockILayerOptionHandler>>()});
        return m_panels.back().panel.get();
    }

    // Panels outlive the layers that release them, so a test can check what they were told.
    std::vector<MadePanel> m_panels;
    ScopedOptionPanelMaker m_makers[4];
    std::vector<std::unique_ptr<CUILayerCommonImpl>> m_layers;
};

} // namespace qor::motion::testing
