// The editor window (CQORMotionEditorLayout, template 18009): the layer-control column at the
// left, the main layer layout beside it and, below a splitter, the option holder. It routes the
// calls between these parts and tells the flow-chart editor's dialog, two levels up, when a play
// starts and when no layer plays any more (WM_MSG_MOTION_PLAY_STATE).
//
//     auto* editor = new CQORMotionEditorLayout;
//     editor->Create(flowChartPage);      // then SetData, GetData, ... as IQORMotionEditor
//     editor->Release();
//
// Rules:
// - Window thread only.
// - The window owns the three parts; Release ends the main layer layout first (its layers end
//   their plays and give their panels back), then the column and the holder, then the window.
// - "Ended" (1, 0) is posted once after the last layer of a play stopped, never while another
//   still plays: a check queued behind the ends of plays that arrive together.
#pragma once

#include "motioneditor/interfaces/layer_control.h"
#include "motioneditor/shell/editor_interfaces.h"
#include "motioneditor/shell/main_layer_layout.h"

#include <QPointer>

class CXSplitterWnd;

namespace qor::motion
{

class ChildPanel;
class CUILayerControl;

class CQORMotionEditorLayout final : public IActionLayerManager,
                                     public ILayerControlEvent,
                                     public ILayerManager_Event,
                                     public LayerAddedEvent
{
public:
    static constexpr UINT IDD = 18009;
    static constexpr int kSplitterControlId = 18013;
    // Whoever sends it has the window lay out its parts again.
    static constexpr UINT kMsgRelayout = 2024;
    static constexpr int kColumnWidth = 100;
    static constexpr int kSplitterHeight = 4;
    static constexpr int kSplitterLimit = 10;

    CQORMotionEditorLayout() = default;
    CQORMotionEditorLayout(const CQORMotionEditorLayout&) = delete;
    CQORMotionEditorLayout& operator=(const CQORMotionEditorLayout&) = delete;

    // IActionLayerManager
    bool Create(QWidget* parent) override;
    void Release() override;
    QWidget* GetCWnd() override;
    bool GetData(char** data, int* len) override;
    bool SetData(const char* data, int len) override;
    void SetRobot3dView(IQORRobot3dView* view) override;
    void SetRobotSession(CIQORSocketSession* session) override;
    void UpdateLayout() override;
    void StopPlay() override; // also ILayerControlEvent::StopPlay
    BOOL IsPlaying() override;
    void SetHost(IFlowChartHost* host) override;
    void DropFile(const char* data, int len, const QPoint* screenPoint, QString path) override;
    void SetMotionBox(int nodeId, const QString& folder) override;

    // ILayerControlEvent
    void GetMissingLayerTypes(int** types, int* count) override;
    QString GetLayerName(int layerType) override;
    void AddLayer(int layerType) override;
    void DeleteLayer(int layerType) override;
    void SetTimeScale(int msPerCell) override;
    int GetTimeScale() override;
    void StartPlay(int layerType) override;
    void ActivateLayer(int layerType) override;

    // ILayerManager_Event
    void ShowOptionHandler(ILayerOptionHandler* panel) override;
    void SetOptionData(CActionBlockDataManager* groups, int groupId) override;
    void OnLayerPlayFinished(int layerType) override;
    ILayerOptionHandler* GetOptionHandler() override;
    void RemoveOptionHandler(ILayerOptionHandler* panel) override;

    // LayerAddedEvent
    void OnLayerAdded(int layerType) override;

    // The parts, null before Create.
    CUIMainLayerLayout* MainLayout() const { return m_mainLayout; }
    CUILayerControl* Column() const { return m_column; }
    ILayerOption* OptionHolder() const { return m_options; }
    CXSplitterWnd* Splitter() const;

private:
    class Window;

    ~CQORMotionEditorLayout();
    void OnInitDialog();
    void OnSize(int cx, int cy);
    void PostRelayout();
    // Queues one check of whether every layer has stopped; it posts "ended" when so.
    void CheckPlayEnded();

    CUIMainLayerLayout* m_mainLayout = nullptr;
    CUILayerControl* m_column = nullptr;
    ILayerOption* m_options = nullptr;
    QPointer<CXSplitterWnd> m_splitter;
    QPointer<ChildPanel> m_window;
    bool m_endCheckQueued = false;
};

} // namespace qor::motion
