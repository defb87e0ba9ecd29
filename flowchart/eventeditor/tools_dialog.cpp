/*
 * A row of controls that drives the event manager: a selector of enabled handlers, a button that
 * shows or hides the selected handler's window, and a button that opens the handler list. The
 * manager holds the state; this window only mirrors it. The constructor connects the controls but
 * leaves the selector unfilled, so refill() has to run before there is anything to choose.
 */
#include "uibase/dialog_keys.h"
#include "flowchart/eventeditor/tools_dialog.h"

#include "flowchart/eventeditor/dialog_texts.h"
#include "flowchart/eventeditor/event_manager.h"
#include "flowchart/eventeditor/handler_list_dlg.h"
#include "uibase/autolock_res.h"
#include "uibase/language.h"
#include "uibase/resources.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>

namespace qor::events
{

CEventEditorToolsDialog::CEventEditorToolsDialog(CEventManager* manager, QWidget* parent)
    : QWidget(parent), m_manager(manager)
{
    {
        CAutolockRes guard; // the template is the resource library's
        if (!qor::buildFromTemplate(this, IDD)) return;
    }
    m_addEvent = qobject_cast<QPushButton*>(qor::GetDlgItem(this, IDC_BTN_ADDEVENT));
    m_showHide = qobject_cast<QPushButton*>(qor::GetDlgItem(this, IDC_BTN_SHOWHIDE));
    auto* selector = qobject_cast<QComboBox*>(qor::GetDlgItem(this, IDC_COMBO_HANDLERS));
    if (!m_addEvent || !m_showHide || !selector) return;
    // m_selector is set only after all three controls are found, so isBuilt() also vouches for
    // both buttons.
    m_selector = selector;
    if (QWidget* remove = qor::GetDlgItem(this, IDC_BTN_DELETE)) remove->hide();
    relabel(this, IDC_BTN_ADDEVENT, "IDC_BTN_ADDEVENT");
    relabel(this, IDC_BTN_SHOWHIDE, "IDS_STRING_HIDE");
    connect(m_addEvent, &QPushButton::clicked, this, &CEventEditorToolsDialog::OnAddEvent);
    connect(m_showHide, &QPushButton::clicked, this, &CEventEditorToolsDialog::OnShowHide);
    // activated comes from user choices only, not from setCurrentIndex(); that is why refill()
    // selects the handler itself.
    connect(m_selector, &QComboBox::activated, this, &CEventEditorToolsDialog::OnSelectionChange);
}

void CEventEditorToolsDialog::refill()
{
    if (!m_selector) return;
    m_selector->clear();
    // The item data is the handler's type, not a pointer; the handler is looked up again in the
    // manager when its item is chosen.
    for (CIEventHandler* handler : m_manager->enabledByName())
        m_selector->addItem(QString::fromUtf16(handler->GetName()), handler->GetType());
    if (m_selector->count() > 0) m_selector->setCurrentIndex(0);
    m_manager->SelectHandler(
        m_selector->count() > 0 ? m_manager->handlerOfType(m_selector->itemData(0).toInt()) : nullptr);
}

void CEventEditorToolsDialog::OnSelectionChange(int index)
{
    if (!m_selector || index < 0 || index >= m_selector->count()) return;
    m_manager->SelectHandler(m_manager->handlerOfType(m_selector->itemData(index).toInt()));
}

void CEventEditorToolsDialog::OnShowHide()
{
    const bool show = !m_manager->IsHandlerUIShown();
    // The caption names what the next click does. If the window is shown now, show is false, the
    // button turns to the "show" text and the window is hidden.
    relabel(this, IDC_BTN_SHOWHIDE, show ? "IDS_STRING_HIDE" : "IDS_STRING_SHOW");
    m_manager->ShowHandlerUI(show);
}

void CEventEditorToolsDialog::OnAddEvent()
{
    CEventHandlerListDlg dialog(m_manager, this);
    if (dialog.isBuilt() && dialog.exec() == QDialog::Accepted) refill();
}

void CEventEditorToolsDialog::keyPressEvent(QKeyEvent* event)
{
    if (!qor::swallowDialogKey(event)) QWidget::keyPressEvent(event);
}

} // namespace qor::events
