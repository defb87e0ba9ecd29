// A layer manager for tests of layers and option panels: it keeps the shared values (cell count,
// cell and line widths, time scale, current cell), a window of a chosen width, the layers a test
// attaches (not owned), and the panel shown, to which SetOptionData goes on as the real chain of
// manager, layout and option area does. It records SetOptionData and UpdateLayout. Operations a
// layer never calls (loading, playing, adding layers) fail the test.
#pragma once

#include "motioneditor/interfaces/layer_manager.h"

#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace qor::motion::testing
{

class FakeLayerManager : public IUILayerManager
{
public:
    struct OptionData {
        CActionBlockDataManager* data;
        int groupId;
    };

    FakeLayerManager() : m_window(std::make_unique<QWidget>()) { m_window->resize(450, 100); }

    // Layers whose ends count in GetTotalLength; the test keeps them alive while attached.
    void attach(ILayerUI* layer) { m_layers.push_back(layer); }
    void detach(ILayerUI* layer) { std::erase(m_layers, layer); }
    void setCurrentCell(int cell) { m_currentCell = cell; }
    void setWindowWidth(int width) { m_window->resize(width, m_window->height()); }
    void setRobot3dView(IQORRobot3dView* view) { m_view = view; }
    void setHost(IFlowChartHost* host) { m_host = host; }
    // The panel the option area shows: SetOptionData goes on to it.
    void showPanel(ILayerOptionHandler* panel) { m_shown = panel; }

    const std::vector<OptionData>& optionData() const { return m_optionData; }
    void clearOptionData() { m_optionData.clear(); }
    int layoutUpdates() const { return m_layoutUpdates; }

    // What a layer uses.
    QWidget* GetCWnd() override { return m_window.get(); }
    int GetCurrentCell() override { return m_currentCell; }
    int GetCursorCell() override { return m_currentCell; }
    void SetOptionData(CActionBlockDataManager* data, int groupId) override
    {
        m_optionData.push_back({data, groupId});
        if (m_shown) m_shown->SetData(data, groupId);
    }
    IQORRobot3dView* GetRobot3dView() override { return m_view; }
    void SetRobot3dView(IQORRobot3dView* view) override { m_view = view; }
    void UpdateLayout() override { ++m_layoutUpdates; }
    int GetTotalLength(int minimum) override
    {
        int longest = minimum;
        for (ILayerUI* layer : m_layers)
            if (layer->GetType() >= 1 && layer->GetType() <= 4)
                longest = std::max(longest, layer->GetEndTime());
        return longest;
    }
    void SetMsPerCell(int ms) override { m_msPerCell = ms; }
    int GetMsPerCell() override { return m_msPerCell; }
    int GetLineWidth() override { return m_lineWidth; }
    void SetLineWidth(int width) override { m_lineWidth = width; }
    int GetCellWidth() override { return m_cellWidth; }
    void SetCellWidth(int width) override { m_cellWidth = width; }
    int GetCellCount() override { return m_cellCount; }
    void SetCellCount(int count) override { m_cellCount = count; }
    ILayerOptionHandler* GetOptionHandler() override { return m_shown; }
    IFlowChartHost* GetHost() override { return m_host; }
    void SetHost(IFlowChartHost* host) override { m_host = host; }
    int GetLayerCount() override { return int(m_layers.size()); }
    ILayerUI* GetLayerAt(int index) override
    {
        return index >= 0 && index < int(m_layers.size()) ? m_layers[size_t(index)] : nullptr;
    }
    ILayerUI* GetLayerByType(int layerType) override
    {
        for (ILayerUI* layer : m_layers)
            if (layer->GetType() == layerType) return layer;
        return nullptr;
    }
    void ScrollToCell(int cell) override
    {
        for (ILayerUI* layer : m_layers) {
            layer->SetScrollOffset(cell);
            layer->SetFirstVisibleCell(cell);
        }
    }

    // The layer manager's own work, which no layer calls.
    bool Create(QWidget*, IUILayerManager_Event*) override { return unexpected("Create"), false; }
    void Release() override { unexpected("Release"); }
    void Reserved(int) override { unexpected("Reserved"); }
    bool SetData(const char*, int) override { return unexpected("SetData"), false; }
    bool GetData(char**, int*) override { return unexpected("GetData"), false; }
    bool AddLayerUI(ILayerUI*) override { return unexpected("AddLayerUI"), false; }
    bool AddLayer(int) override { return unexpected("AddLayer"), false; }
    bool DeleteLayer(int) override { return unexpected("DeleteLayer"), false; }
    void RemoveAllLayers() override { unexpected("RemoveAllLayers"); }
    QString GetLayerName(int) override { return unexpected("GetLayerName"), QString(); }
    void StartPlay(int, ILayerOptionHandler*) override { unexpected("StartPlay"); }
    void StopPlay() override { unexpected("StopPlay"); }
    void PlayAll() override { unexpected("PlayAll"); }
    void StopAll() override { unexpected("StopAll"); }
    BOOL IsPlaying() override { return unexpected("IsPlaying"), FALSE; }
    void SetRobotSession(CIQORSocketSession*) override { unexpected("SetRobotSession"); }
    void ActivateLayer(int) override { unexpected("ActivateLayer"); }
    void DropFile(const char*, int, QPoint*, const QString&) override { unexpected("DropFile"); }
    void SetMotionBox(const records::MotionBox&) override { unexpected("SetMotionBox"); }

private:
    static void unexpected(const char* operation)
    {
        ADD_FAILURE() << "a layer called the layer manager's " << operation;
    }

    std::unique_ptr<QWidget> m_window;
    std::vector<ILayerUI*> m_layers;
    std::vector<OptionData> m_optionData;
    ILayerOptionHandler* m_shown = nullptr;
    IQORRobot3dView* m_view = nullptr;
    IFlowChartHost* m_host = nullptr;
    int m_currentCell = 1;
    int m_cellCount = 300;
    int m_cellWidth = 8;
    int m_lineWidth = 1;
    int m_msPerCell = 50;
    int m_layoutUpdates = 0;
};

} // namespace qor::motion::testing
