// The layer-control column left of the layer area (CUILayerControl, template 18012): the row
// manager with one row per layer above the tools strip. Every user request goes to the editor
// layout through ILayerControlEvent.
//
//     auto* column = new CUILayerControl;
//     column->Create(editorWindow, editorLayout);   // the layout's ILayerControlEvent
//     column->GetCWnd()->setGeometry(0, 0, 100, layerAreaHeight);
//     column->AddLayerControl(LAYER_TIME_RULER);    // as the layer manager reports each layer
//     ...
//     column->Release();
//
// Rules:
// - User-interface thread only, except OnPlayFinished: from another thread it is posted to the
//   column's window and done there (dropped when the window is gone by then).
// - The column owns its window, the row manager and the tools strip; Release ends them all.
#pragma once

#include "motioneditor/interfaces/layer_control.h"

#include "common/qor_types.h"

#include <QPointer>

class QThread;

namespace qor::motion
{

class ChildPanel;
class CUILayerControlManager;
class CUILayerControlToolsDlg;

class CUILayerControl final : public ILayerControl, public LayerControlToolsEvent
{
public:
    static constexpr UINT IDD = 18012;
    static constexpr int kWidth = 100;

    CUILayerControl() = default;
    CUILayerControl(const CUILayerControl&) = delete;
    CUILayerControl& operator=(const CUILayerControl&) = delete;

    // ILayerControl
    bool Create(QWidget* parent, ILayerControlEvent* event) override;
    void Release() override;
    bool AddLayerControl(int layerType) override;
    void DeleteLayer(int layerType) override;
    void SetTimeScale(int msPerCell) override;
    int GetTimeScale() override;
    QWidget* GetCWnd() override;
    void RemoveAllLayerControls() override;
    void StartPlay(int layerType) override;
    void ActivateLayer(int layerType) override;
    void StopPlay() override;
    void OnPlayFinished(int layerType) override;

    // LayerControlToolsEvent
    void GetMissingLayerTypes(int** types, int* count) override;
    QString GetLayerName(int layerType) override;
    void AddLayer(int layerType) override;

    // The column's parts, null before Create.
    CUILayerControlManager* RowManager() const;
    CUILayerControlToolsDlg* ToolsStrip() const;

private:
    ~CUILayerControl();
    void OnInitDialog();
    void OnSize(int cx, int cy);

    QPointer<CUILayerControlToolsDlg> m_pToolsDlg;
    ILayerControlEvent* m_pEvent = nullptr;
    QPointer<CUILayerControlManager> m_pManager;
    QPointer<ChildPanel> m_window;
    // For OnPlayFinished from other threads: set once by Create.
    HWND m_hwnd = nullptr;
    QThread* m_windowThread = nullptr;
};

} // namespace qor::motion
