// What the layer area tests share: a program folder with the language texts and scripted message
// boxes, a parent window, a layer manager created in it with a mock sink, mock option panels made
// for the data layers, and mock layers that keep the place the manager gives them.
#pragma once

#include "common/testing/program_folder.h"
#include "motioneditor/layerarea/layer_manager.h"
#include "motioneditor/layerarea/time_layer.h"
#include "motioneditor/layers/option_panel_factory.h"
#include "common/byte_io.h"
#include "motioneditor/testing/mock_motion_interfaces.h"
#include "motioneditor/testing/record_bytes.h"

#include <QByteArray>
#include <QWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace qor::motion::testing
{

using PanelMock = ::testing::NiceMock<MockILayerOptionHandler>;
using SinkMock = ::testing::NiceMock<MockIUILayerManagerEvent>;

// A mock layer of a type that keeps the position the manager gives it and is 20 pixels high.
class PlacedLayer : public ::testing::NiceMock<MockILayerUI>
{
public:
    explicit PlacedLayer(int type)
    {
        using ::testing::Return;
        ON_CALL(*this, GetType()).WillByDefault(Return(type));
        ON_CALL(*this, GetHeight()).WillByDefault(Return(20));
        ON_CALL(*this, SetPosition(::testing::_, ::testing::_)).WillByDefault([this](int x, int y) {
            m_x = x;
            m_y = y;
        });
        ON_CALL(*this, GetPosition(::testing::_, ::testing::_)).WillByDefault([this](int* x, int* y) {
            if (x) *x = m_x;
            if (y) *y = m_y;
        });
    }

private:
    int m_x = 0;
    int m_y = 0;
};

class LayerAreaTest : public qor::testing::UiTest
{
protected:
    LayerAreaTest()
        : m_makers{{1, [this] { return newPanel(1); }},
                   {2, [this] { return newPanel(2); }},
                   {3, [this] { return newPanel(3); }},
                   {4, [this] { return newPanel(4); }}}
    {
        parent.resize(600, 200);
        parent.show();
        manager = new CUILayerManager;
        EXPECT_TRUE(manager->Create(&parent, &sink));
        window()->setGeometry(0, 0, 450, 100);
    }
    ~LayerAreaTest() override
    {
        if (manager) manager->Release();
    }

    QWidget* window() { return manager->GetCWnd(); }

    // The panel made for a layer of that type (the latest one), null when none was made.
    PanelMock* panelOf(int layerType)
    {
        for (auto it = m_panels.rbegin(); it != m_panels.rend(); ++it)
            if (it->first == layerType) return it->second.get();
        return nullptr;
    }

    CUITimeLayer* ruler() { return dynamic_cast<CUITimeLayer*>(manager->GetLayerByType(0)); }
    CActionBlockDataManager* groupsOf(int layerType)
    {
        ILayerUI* layer = manager->GetLayerByType(layerType);
        return layer ? layer->GetBlockDataManager() : nullptr;
    }
    std::vector<int> layerTypes()
    {
        std::vector<int> types;
        for (int i = 0; i < manager->GetLayerCount(); ++i)
            types.push_back(manager->GetLayerAt(i)->GetType());
        return types;
    }
    int topOf(int layerType)
    {
        int x = -1, y = -1;
        manager->GetLayerByType(layerType)->GetPosition(&x, &y);
        return y;
    }

    // The image the manager writes; null data gives a null array.
    struct Written {
        bool ok;
        bool null;
        QByteArray bytes;
    };
    Written written()
    {
        // Not null before the call, so that handing out no buffer must write the null.
        char stale = 0;
        char* data = &stale;
        int len = -1;
        const bool ok = manager->GetData(&data, &len);
        EXPECT_TRUE(ok);
        if (!ok || data == &stale) return {ok, false, QByteArray()};
        Written w{ok, data == nullptr, data ? QByteArray(data, len) : QByteArray()};
        if (!data) {
            EXPECT_EQ(len, 0);
        }
        delete[] data;
        return w;
    }
    void load(const QByteArray& image)
    {
        EXPECT_TRUE(manager->SetData(image.constData(), int(image.size())));
    }

    // Members in this order: the panels outlive the manager that releases them.
    std::vector<std::pair<int, std::unique_ptr<PanelMock>>> m_panels;
    QWidget parent;
    SinkMock sink;
    CUILayerManager* manager = nullptr;

private:
    ILayerOptionHandler* newPanel(int type)
    {
        m_panels.emplace_back(type, std::make_unique<PanelMock>());
        return m_panels.back().second.get();
    }

    ScopedOptionPanelMaker m_makers[4];
};

} // namespace qor::motion::testing
