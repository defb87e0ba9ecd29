/*
 * Times how long a filter bar's buttons stay disabled. Start disables them and sets the timer; a
 * matching reply merely clears m_busy, and OnTimer is the one place that enables them again.
 */
#include "actionlib/home/option_bar_busy.h"

#include "actionlib/home/list_reply.h"
#include "actionlib/widgets/color_panel.h"
#include "platform/message.h"

COptionBarBusy::~COptionBarBusy()
{
    if (m_hWnd) qor::KillTimer(m_hWnd, kTimerId);
}

void COptionBarBusy::Attach(CColorPanel* bar, UINT replyMessage)
{
    m_hWnd = qor::windowHandle(bar);
    qor::MessageWindow* w = qor::messageWindow(bar);
    w->on(WM_TIMER, [this](WPARAM id, LPARAM) { return OnTimer(id); });
    w->on(replyMessage, [this, bar](WPARAM, LPARAM l) -> LRESULT {
        const auto* reply = reinterpret_cast<const ListReplyParam*>(l);
        if (reply && OwnerTakesReply(bar->GetOwner(), reply->requester)) m_busy = false;
        return 0;
    });
}

void COptionBarBusy::Start()
{
    m_enable(false);
    m_busy = true;
    m_busyMs = 0;
    qor::SetTimer(m_hWnd, kTimerId, kTimerPeriod);
}

LRESULT COptionBarBusy::OnTimer(WPARAM id)
{
    if (id != kTimerId) return 0;
    // The limit is tested before the tick is counted: ticks 1 to 20 raise m_busyMs to 2000, and
    // tick 21 ends the spell.
    if (m_busy && m_busyMs < kBusyLimit) {
        m_busyMs += int(kTimerPeriod);
        return 0;
    }
    qor::KillTimer(m_hWnd, kTimerId);
    m_busyMs = 0;
    m_busy = false;
    m_enable(true);
    return 0;
}
