#include "motioneditor/layercontrol/layer_control_tools_dlg.h"

#include "motioneditor/interfaces/layer_control.h"
#include "uibase/language.h"

#include <QToolButton>

namespace qor::motion
{

namespace
{

void setUpButton(QToolButton* button, UINT iconId, const char* tipKey)
{
    if (!button) return;
    setButtonIcon(button, iconId);
    button->setToolTip(language_loadstringa(tipKey));
    button->resize(kButtonIconSize, kButtonIconSize);
    button->show();
}

} // namespace

CUILayerControlToolsDlg::CUILayerControlToolsDlg(QWidget* parent) : ChildPanel(parent) {}

bool CUILayerControlToolsDlg::Create()
{
    if (!buildFrom(IDD)) return false;
    OnInitDialog();
    return true;
}

void CUILayerControlToolsDlg::OnInitDialog()
{
    m_pAdd = flatButton(this, IDC_BUTTON_ADD);
    m_pDelete = flatButton(this, IDC_BUTTON_DELETE);
    setUpButton(m_pAdd, kAddIcon, "ID_TEXT_ADD_LAYER_TIP");
    setUpButton(m_pDelete, kDeleteIcon, "ID_TEXT_DELETE_LAYER_TIP");
    // Layers are deleted from their own rows: this button has no action, and shows it.
    if (m_pDelete) m_pDelete->setEnabled(false);
    if (m_pAdd) connect(m_pAdd, &QToolButton::clicked, this, &CUILayerControlToolsDlg::OnAddClicked);
    m_addLayerDlg.m_pEvent = m_pEvent;
}

void CUILayerControlToolsDlg::resizeEvent(QResizeEvent* event)
{
    ChildPanel::resizeEvent(event);
    if (m_pAdd) m_pAdd->move(2, 0);
    if (m_pDelete) m_pDelete->move(24, 0);
}

void CUILayerControlToolsDlg::OnAddClicked()
{
    m_addLayerDlg.m_pEvent = m_pEvent; // the column may have set it after start-up
    if (m_addLayerDlg.DoModal(window()) != QDialog::Accepted) return;
    // A copy: adding a layer reaches the column, never this dialog, but the list is the dialog's.
    const std::vector<int> types = m_addLayerDlg.SelectedTypes();
    for (int type : types)
        if (m_pEvent) m_pEvent->AddLayer(type);
}

} // namespace qor::motion
