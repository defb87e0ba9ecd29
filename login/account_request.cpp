/*
 * Puts an account dialog into its busy state while a request is out and takes it back afterwards.
 * ShowBusy notes what it changed, and EndBusy undoes it from those notes, whether the answer or
 * Abandon leads there.
 */
#include "login/account_request.h"

#include "actionlib/widgets/color_button.h"
#include "login/account_widgets.h"
#include "login/login_module.h"

void RunHoldingLoginLock(const std::function<void()>& work)
{
    LoginLockHold hold;
    work();
}

void AccountRequest::Abandon()
{
    // The new number makes a late answer's ticket differ, so the callback made in Start drops it.
    // The flag below tells the worker the same.
    ++m_ticket;
    if (m_abandoned) m_abandoned->store(true);
    m_abandoned.reset();
    if (m_busy) EndBusy();
}

void AccountRequest::ShowBusy(CColorButton* button, std::initializer_list<QWidget*> controls)
{
    m_busy = true;
    if (m_owner) m_owner->setCursor(Qt::BusyCursor);
    m_button = button;
    if (button) {
        m_buttonText = button->GetText();
        button->SetText(LoginText("ID_TEXT_REQUEST_WAITING"));
        button->setEnabled(false);
    }
    m_disabled.clear();
    for (QWidget* control : controls)
        if (control && control->isEnabled()) {
            // Only controls that were enabled are noted, so one already disabled stays so after
            // EndBusy.
            control->setEnabled(false);
            m_disabled.emplace_back(control);
        }
}

void AccountRequest::EndBusy()
{
    m_busy = false;
    if (m_owner) m_owner->unsetCursor();
    if (m_button) {
        m_button->SetText(m_buttonText);
        m_button->setEnabled(true);
    }
    m_button = nullptr;
    for (const QPointer<QWidget>& control : m_disabled)
        if (control) control->setEnabled(true);
    m_disabled.clear();
}
