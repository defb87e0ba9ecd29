/*
 * Keeps the robot link in step with what the user sees. Session messages, timers and USB
 * notifications change the shared flags in FrameComponents, and link changes end in setState(),
 * which refreshes the status text and calls the linkChanged hook. A lost link goes through
 * scheduleReconnect() and a timer back to Connect(), while a refusal or OnDisconnect() sets the
 * link kind to none. Late messages and timers check that kind before they connect again, so it has
 * to be cleared whenever the link is meant to stay down.
 */
#include "app/hub/connection_hub.h"

#include "app/connect/connect_dialog.h"
#include "app/connect/frame_connect.h"
#include "app/connect/popup_notifier.h"
#include "app/frame_components.h"
#include "app/hub/usb_device_monitor.h"
#include "app/toolrunner/update_system_dlg.h"
#include "common/main_frame.h"
#include "platform/clock.h"
#include "platform/message.h"
#include "uibase/language.h"
#include "uibase/message_box.h"

#include <QWidget>

#include <algorithm>
#include <cerrno>

ConnectionHub::ConnectionHub(QWidget* frame, FrameComponents& components, FrameConnect& connect, Hooks hooks)
    : m_frame(frame), m_frameWnd(components.frameWindow()), m_components(components), m_connect(connect),
      m_hooks(std::move(hooks)), m_monitor(components)
{
}

ConnectionHub::~ConnectionHub()
{
    m_monitor.stop();
    qor::KillTimer(m_frameWnd, kTimerReconnect);
    qor::KillTimer(m_frameWnd, kTimerCountdown);
}

void ConnectionHub::create()
{
    takeMessages();
    watchUsbDevices();
    startMonitor();
}

void ConnectionHub::takeMessages()
{
    qor::MessageWindow* window = qor::messageWindow(m_frame);
    window->on(WM_MSG_SESSION_STATUS, [this](WPARAM w, LPARAM l) { return OnSessionStatus(w, l); });
    window->on(WM_MSG_REFRESH_ROBOTS, [this](WPARAM w, LPARAM l) { return OnRefreshRobots(w, l); });
    window->on(WM_MSG_USB_DEVICE, [this](WPARAM w, LPARAM l) { return OnUsbDevice(w, l); });
    window->on(WM_TIMER, [this](WPARAM id, LPARAM) {
        OnTimer(id);
        return 0;
    });
}

void ConnectionHub::watchUsbDevices()
{
    m_usb = std::make_unique<UsbDeviceMonitor>(
        [this](UsbDeviceAction a, uint16_t v, uint16_t p) { OnUsbDeviceChange(a, v, p); });
    if (!m_usb->start()) {
        qor::MessageBox(m_frame, QStringLiteral("Can't register device notification: ") + m_usb->error(),
                        QString(), MB_OK | MB_ICONEXCLAMATION);
    }
}

void ConnectionHub::startMonitor()
{
    if (m_components.detectionInitialised()) m_monitor.start();
}

QString ConnectionHub::disconnectText(LPARAM reason) const
{
    switch (reason) {
    case DISCONNECT_CONNECT_FAILED:
        return language_loadstringa("IDS_STRING_CONNECTIONFAILED");
    case DISCONNECT_LOGIN_TIMEOUT:
        return language_loadstringa("IDS_STRING_LOGIN_NO_ANSWER");
    case DISCONNECT_RECEIVE_ERROR:
        return language_loadstringa("IDS_STRING_CONNECTIONINTERRUPTTED");
    case DISCONNECT_SILENCE:
        return language_loadstringa("IDS_STRING_ROBOT_SILENT");
    default:
        return QStringLiteral("Socket disconnect, error code: %1,GetlastErrorCode: %2")
            .arg(reason)
            .arg(errno);
    }
}

// The link kind counts as well as the connected flag, because a first attempt has a kind but no
// login yet.
bool ConnectionHub::linkActive() const
{
    return m_components.connected() || m_components.linkKind() != kLinkKindNone;
}

QString ConnectionHub::stateText() const
{
    const QString robot =
        m_components.loopbackAddress() + QLatin1Char(':') + QString::number(kRobotCommandPort);
    switch (m_state) {
    case LinkState::Idle:
        return QString();
    case LinkState::Connecting:
        return language_loadstringa("IDS_STRING_STATUS_CONNECTING").arg(robot);
    case LinkState::Connected:
        return m_components.linkKind() == kLinkKindUsb
                   ? language_loadstringa("IDS_STRING_STATUS_CONNECTED_USB").arg(robot)
                   : language_loadstringa("IDS_STRING_STATUS_CONNECTED");
    case LinkState::Refused:
        return language_loadstringa("IDS_STRING_STATUS_REFUSED").arg(m_refusal);
    case LinkState::Retrying: {
        // Whole seconds still to wait, rounded up: the last second shows as 1 until it ends.
        const DWORD now = qor::tickCount();
        // The signed difference holds across a wrap of the tick count: with the target at 500 and
        // now at 0xFFFFFF00 it is 756 ms. A target already reached gives 0.
        const DWORD left = int32_t(m_reconnectAtTick - now) > 0 ? m_reconnectAtTick - now : 0;
        // 1001 ms gives 2, 1000 ms gives 1, and max() turns 0 into 1 when a countdown tick comes
        // after the due time.
        const DWORD seconds = std::max<DWORD>(1, (left + kCountdownStepMs - 1) / kCountdownStepMs);
        return language_loadstringa("IDS_STRING_STATUS_LOST")
            .arg(disconnectText(m_lostReason), language_loadstringa("IDS_STRING_RECONNECTING").arg(seconds));
    }
    }
    return QString();
}

void ConnectionHub::setState(LinkState state)
{
    // Stored first, since stateText() reads it; for the same reason callers set the refusal, the
    // loss reason and the due time before they call.
    m_state = state;
    if (m_hooks.statusText) m_hooks.statusText(stateText());
    if (m_hooks.linkChanged) m_hooks.linkChanged();
}

LRESULT ConnectionHub::OnSessionStatus(WPARAM code, LPARAM param)
{
    CConnectDlg* dialog = m_connect.dialog();
    IShowOrvelInfo* pane = m_components.onlineInfo();
    switch (code) {
    case SESSION_CONNECTING:
        // Posted before a Disconnect that came first: nothing is connecting any more.
        if (m_components.linkKind() != kLinkKindNone) setState(LinkState::Connecting);
        break;
    case SESSION_LOGGED_IN:
        // Ends a wait still running, so its timer can't start another connect over the session
        // that has just logged in. The next loss starts again from 1 s.
        cancelReconnect();
        m_pauseMs = kReconnectFirstMs;
        m_components.setConnected(true);
        if (pane) pane->EnableRobotPanel(true);
        if (dialog) {
            dialog->hide();
            dialog->StopProgress();
        }
        if (CIQORSocketSession* s = m_components.session()) s->RequestActionList();
        setState(LinkState::Connected);
        break;
    case SESSION_DISCONNECTED:
        if (dialog) dialog->StopProgress();
        scheduleReconnect(param);
        break;
    case SESSION_LOGIN_REFUSED:
        // The session has ended and is not tried again: the link is down until the next Connect.
        cancelReconnect();
        m_pauseMs = kReconnectFirstMs;
        m_refusal = param;
        m_components.setConnected(false);
        // Cleared before setState(), so the linkChanged hook sees no active link, and a later
        // SESSION_DISCONNECTED finds nothing to retry.
        m_components.setLink(kLinkKindNone, QString());
        if (pane) pane->EnableRobotPanel(false);
        setState(LinkState::Refused);
        // Shown last: the box waits for the user, and by then the flags, the pane and the status
        // bar already tell of the refusal.
        qor::AfxMessageBox(language_loadstringa("IDS_STRING_ROBOT_LOGIN_REFUSED"), MB_OK);
        break;
    case SESSION_VERSION_TEXT: {
        qor::KillTimer(m_frameWnd, kTimerHeadVersion);
        // The message carries a heap string that this handler owns: its text is copied to shown
        // and the string freed before the box opens. A null or empty one shows the no-software
        // text.
        auto* version = reinterpret_cast<QString*>(param);
        const QString shown =
            !version || version->isEmpty() ? language_loadstringa("IDS_NO_HEADER_SOFTWARE") : *version;
        delete version;
        qor::MessageBox(m_frame, shown, QStringLiteral("Version"), MB_OK);
        break;
    }
    default:
        break;
    }
    return 1;
}

void ConnectionHub::scheduleReconnect(LPARAM reason)
{
    // No session, or the user's Disconnect came first: the link stays down.
    if (!m_components.session() || m_components.linkKind() == kLinkKindNone) return;
    const UINT pause = m_pauseMs;
    // The pause just read is used now and the doubled one kept for the next loss: 1000, 2000,
    // 4000, 8000, then 10000 ms, since 16000 is capped.
    m_pauseMs = std::min(m_pauseMs * 2, kReconnectLongestMs);
    m_reconnectPending = true;
    m_lostReason = reason;
    m_reconnectAtTick = qor::tickCount() + pause;
    qor::SetTimer(m_frameWnd, kTimerReconnect, pause);
    qor::SetTimer(m_frameWnd, kTimerCountdown, kCountdownStepMs);
    setState(LinkState::Retrying);
}

void ConnectionHub::cancelReconnect()
{
    qor::KillTimer(m_frameWnd, kTimerReconnect);
    qor::KillTimer(m_frameWnd, kTimerCountdown);
    m_reconnectPending = false;
}

void ConnectionHub::OnTimer(UINT_PTR id)
{
    if (id == kTimerHeadVersion) {
        // Killed before the box opens, as a timer goes on firing and would raise the box again
        // while the first one waits.
        qor::KillTimer(m_frameWnd, kTimerHeadVersion);
        qor::MessageBox(m_frame, language_loadstringa("ID_TEXT_NO_HEAD_BOARD_TIP"), QStringLiteral("Version"),
                        MB_OK);
    } else if (id == kTimerSystemUpdate) {
        qor::KillTimer(m_frameWnd, kTimerSystemUpdate);
        RunUpdateSystemDialog(m_frame);
    } else if (id == kTimerCountdown) {
        // A tick that comes after the wait has ended stops the timer instead of rewriting the text
        // of the newer state.
        if (m_state != LinkState::Retrying) {
            qor::KillTimer(m_frameWnd, kTimerCountdown);
            return;
        }
        if (m_hooks.statusText) m_hooks.statusText(stateText());
    } else if (id == kTimerReconnect) {
        // Makes the timer one-shot and stops the countdown; a failed attempt comes back as
        // SESSION_DISCONNECTED, which arranges the next wait.
        cancelReconnect();
        CIQORSocketSession* s = m_components.session();
        if (!s || m_components.linkKind() == kLinkKindNone) return;
        const QByteArray address = m_components.loopbackAddress().toLatin1();
        ++m_attempts;
        // Shown at once: the session's own word of the attempt follows through the queue.
        setState(LinkState::Connecting);
        s->Connect(address.constData(), kRobotConnectTimeoutSeconds, m_frameWnd, &m_components.events());
    }
}

LRESULT ConnectionHub::OnRefreshRobots(WPARAM code, LPARAM)
{
    CIQORBroadcastSocket* discovery = m_components.discovery();
    if (code == kRefreshRobotsSearch && discovery) {
        discovery->ClearDeviceList();
        discovery->Refresh();
    }
    return 1;
}

LRESULT ConnectionHub::OnUsbDevice(WPARAM code, LPARAM)
{
    if (code == kUsbDeviceRobotPresent) showDevicePopup();
    return 1;
}

void ConnectionHub::showDevicePopup()
{
    if (CPopupNotifier* popups = m_connect.popups()) popups->ShowDevicePopup();
}

void ConnectionHub::OnUsbDeviceChange(UsbDeviceAction action, uint16_t vendorId, uint16_t productId)
{
    const UsbDeviceDecision d = decideUsbDevice(action, vendorId, productId);
    // The flag is set before the popup, so the ADB monitor's next poll finds it already true and
    // posts no second robot-present message.
    if (d.robotPresent == UsbDeviceDecision::Set) m_components.setRobotPresent(true);
    if (d.robotPresent == UsbDeviceDecision::Clear) m_components.setRobotPresent(false);
    if (d.popup) showDevicePopup();
}

void ConnectionHub::OnDisconnect()
{
    cancelReconnect();
    m_pauseMs = kReconnectFirstMs;
    if (IShowOrvelInfo* pane = m_components.onlineInfo()) pane->AbortTransfers();
    if (CIQORSocketSession* s = m_components.session()) s->Disconnect();
    m_components.setConnected(false);
    if (IShowOrvelInfo* pane = m_components.onlineInfo()) pane->EnableRobotPanel(false);
    // With the kind at none, a SESSION_CONNECTING still in the queue no longer changes the state,
    // and a queued SESSION_DISCONNECTED starts no retry.
    m_components.setLink(kLinkKindNone, QString());
    setState(LinkState::Idle);
}

void ConnectionHub::OnStopPlay()
{
    if (CIQORSocketSession* s = m_components.session()) s->StopPlay();
}
