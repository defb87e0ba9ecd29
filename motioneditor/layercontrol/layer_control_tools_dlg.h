// The tools strip at the bottom of the layer-control column (CUILayerControlToolsDlg, template
// 18013): the add button opens the add-layer dialog and adds every layer type ticked there, in
// list order. The delete button has no action: each data layer's row carries its own.
//
// Rules: user-interface thread only. Without an event nothing is added.
#pragma once

#include "motioneditor/layercontrol/add_layer_dlg.h"
#include "motioneditor/layercontrol/child_panel.h"

namespace qor::motion
{

class LayerControlToolsEvent;

class CUILayerControlToolsDlg final : public ChildPanel
{
    Q_OBJECT

public:
    static constexpr UINT IDD = 18013;
    static constexpr int IDC_BUTTON_ADD = 18010;
    static constexpr int IDC_BUTTON_DELETE = 18011;
    static constexpr UINT kAddIcon = 10042;
    static constexpr UINT kDeleteIcon = 10043;

    explicit CUILayerControlToolsDlg(QWidget* parent);

    // Builds the strip from its template; false when it cannot.
    bool Create();
    void SetEvent(LayerControlToolsEvent* event) { m_pEvent = event; } // not owned

    QToolButton* AddButton() const { return m_pAdd; }
    QToolButton* DeleteButton() const { return m_pDelete; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnInitDialog();
    void OnAddClicked();

    LayerControlToolsEvent* m_pEvent = nullptr;
    QToolButton* m_pAdd = nullptr;
    QToolButton* m_pDelete = nullptr;
    CAddLayerDlg m_addLayerDlg;
};

} // namespace qor::motion
