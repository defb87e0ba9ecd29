#include "motioneditor/layercontrol/layer_control_manager.h"

#include "common/motion_editor.h"
#include "motioneditor/interfaces/layer_control.h"
#include "motioneditor/layercontrol/layer_rows.h"

#include <QResizeEvent>

#include <algorithm>

namespace qor::motion
{

CUILayerControlManager::CUILayerControlManager(ILayerControl* column, QWidget* parent)
    : ChildPanel(parent), m_pColumn(column)
{
}

CUILayerControlManager::~CUILayerControlManager()
{
    RemoveAllLayerControls();
}

IUILayerControl* CUILayerControlManager::RowAt(int index) const
{
    return index >= 0 && index < RowCount() ? m_rows[size_t(index)] : nullptr;
}

IUILayerControl* CUILayerControlManager::RowOfType(int layerType) const
{
    for (IUILayerControl* row : m_rows)
        if (row->GetType() == layerType) return row;
    return nullptr;
}

bool CUILayerControlManager::AddLayerControl(int layerType)
{
    if (RowOfType(layerType)) return false;
    IUILayerControl* row = MakeLayerRow(layerType);
    if (!row) return false;
    // A row without a window is still listed: it keeps its place in the stack.
    row->Create(this);
    m_rows.push_back(row);
    LayoutRows();
    return true;
}

void CUILayerControlManager::DeleteLayer(int layerType)
{
    if (m_pColumn) m_pColumn->DeleteLayer(layerType);
    auto it = std::find_if(m_rows.begin(), m_rows.end(),
                           [layerType](IUILayerControl* row) { return row->GetType() == layerType; });
    if (it == m_rows.end()) return;
    IUILayerControl* row = *it;
    m_rows.erase(it);
    row->Release();
    LayoutRows();
}

void CUILayerControlManager::RemoveAllLayerControls()
{
    std::vector<IUILayerControl*> rows;
    rows.swap(m_rows);
    for (IUILayerControl* row : rows)
        row->Release();
}

void CUILayerControlManager::StartPlay(int layerType)
{
    if (m_bPlaying && m_pColumn) m_pColumn->StopPlay();
    // After the stop: the end of the stopped play, when reported at once, enables the ruler's
    // row, which must stay disabled for the play that starts now.
    if (IUILayerControl* ruler = RowOfType(LAYER_TIME_RULER); ruler && ruler->GetCWnd())
        ruler->GetCWnd()->setEnabled(false);
    if (m_pColumn) m_pColumn->StartPlay(layerType);
    m_bPlaying = TRUE;
}

void CUILayerControlManager::StopPlay()
{
    m_bPlaying = FALSE;
    if (m_pColumn) m_pColumn->StopPlay();
}

void CUILayerControlManager::OnPlayFinished(int layerType)
{
    m_bPlaying = FALSE;
    for (IUILayerControl* row : m_rows) {
        const int type = row->GetType();
        // The ruler's row comes back after the end of any layer's play.
        if (type == layerType || type == LAYER_TIME_RULER) row->ResetPlayState();
    }
}

void CUILayerControlManager::resizeEvent(QResizeEvent* event)
{
    ChildPanel::resizeEvent(event);
    LayoutRows();
}

void CUILayerControlManager::LayoutRows()
{
    for (int i = 0; i < RowCount(); ++i) {
        QWidget* window = m_rows[size_t(i)]->GetCWnd();
        if (!window) continue; // its place still counts
        window->setGeometry(kRowX, kRowPitch * i, window->width(), kRowPitch);
        window->show();
    }
}

} // namespace qor::motion
