// The main layer layout (CUIMainLayerLayout, template 18010): the layer area (the layer manager)
// with the tools bar under it. It offers the editor window ILayerManager, mostly forwarded to
// the layer manager, and passes the layer manager's notifications on to the tools bar and the
// editor window.
//
// Rules:
// - Window thread only; the layer manager hands the end of a play over to the window thread.
// - The layout owns the layer manager, which lives exactly as long as the layout's window part;
//   the sink and the robot session are not owned.
// - The editor window that is the sink may also implement LayerAddedEvent: it hears of every
//   layer the layer manager adds.
#pragma once

#include "motioneditor/interfaces/layer_manager.h"
#include "motioneditor/shell/editor_interfaces.h"

#include <QPointer>

namespace qor::motion
{

class ChildPanel;
class CUILayerManager;
class CUIMainLayerLayoutToolsDlg;

// The editor window's own operation after its dialog's.
class LayerAddedEvent
{
public:
    virtual void OnLayerAdded(int layerType) = 0;

protected:
    ~LayerAddedEvent() = default;
};

class CUIMainLayerLayout final : public ILayerManager, public ILayoutTools_Event, public IUILayerManager_Event
{
public:
    static constexpr UINT IDD = 18010;

    CUIMainLayerLayout() = default;
    CUIMainLayerLayout(const CUIMainLayerLayout&) = delete;
    CUIMainLayerLayout& operator=(const CUIMainLayerLayout&) = delete;

    // ILayerManager
    bool Connect(QWidget* parent, ILayerManager_Event* sink) override;
    void Release() override;
    QWidget* GetCWnd() override;
    bool GetData(char** data, int* len) override;
    bool SetData(const char* data, int len) override;
    void GetMissingLayerTypes(int** types, int* count) override;
    QString GetLayerName(int layerType) override;
    void AddLayer(int layerType) override;
    void DeleteLayer(int layerType) override;
    ILayerUI* GetLayerByType(int layerType) override;
    void SetRobot3dView(IQORRobot3dView* view) override;
    void SetTimeScale(int msPerCell) override;
    int GetTimeScale() override;
    void StartPlay(int layerType, ILayerOptionHandler* unusedPanel) override;
    void StopPlay() override;
    BOOL IsPlaying() override;
    void SetRobotSession(CIQORSocketSession* session) override;
    void UpdateLayout() override;
    void SetHost(IFlowChartHost* host) override;
    void DropFile(const char* data, int len, const QPoint* screenPoint, QString path) override;
    void SetMotionBox(const records::MotionBox& box) override;

    // ILayoutTools_Event
    void OnScroll(int cell) override;

    // IUILayerManager_Event
    void OnCellChanged(int cell, int msPerCell) override;
    void OnLayerAdded(int layerType) override;
    void ShowOptionHandler(ILayerOptionHandler* panel) override;
    void SetOptionData(CActionBlockDataManager* groups, int groupId) override;
    void OnLayoutChanged() override;
    void RemoveOptionHandler(ILayerOptionHandler* panel) override;
    void OnPlayFinished(int layerType) override;
    void OnPlayPosition(int cell) override;
    ILayerOptionHandler* GetOptionHandler() override;

    // The parts, null before Connect.
    CUILayerManager* LayerManager() const { return m_manager; }
    CUIMainLayerLayoutToolsDlg* ToolsBar() const;

private:
    ~CUIMainLayerLayout();
    void OnInitDialog();
    void OnSize(int cx, int cy);

    CUILayerManager* m_manager = nullptr;
    QPointer<CUIMainLayerLayoutToolsDlg> m_tools;
    ILayerManager_Event* m_sink = nullptr;
    QPointer<ChildPanel> m_window;
};

} // namespace qor::motion
