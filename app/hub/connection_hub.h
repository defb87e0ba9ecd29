// The main frame's side of the robot link: the session's status messages (login, refusal,
// loss with a paced reconnect, version text), the Disconnect and Stop playing commands, the
// head-version reply timer (150), robot searches asked for by WM_MSG_REFRESH_ROBOTS, and the
// robot's presence on USB from udev notifications and the ADB monitor, which raise the device
// popup.
//
// Rules:
// - User-interface thread; the frame's messages arrive on its message window.
// - After a lost link the frame connects again after a pause that starts at 1 s and doubles up
//   to 10 s, back to 1 s after each login, until the user's Disconnect; the connected flag stays
//   set meanwhile. A refused login is not retried.
// - The status bar tells the link's state: connecting (to where), connected (to what), refused
//   (with the robot's result), lost with the reason and the seconds to the next attempt,
//   counted down each second.
// - Disconnect ends a connect attempt or a wait for the next one as well as a standing link.
// - The ADB monitor is stopped (and joined) by the close before the detection object goes.
#pragma once

#include "app/hub/adb_monitor.h"
#include "app/hub/usb_arrival.h"
#include "common/qor_types.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class FrameComponents;
class FrameConnect;
class QWidget;
class UsbDeviceMonitor;

class ConnectionHub : public QObject
{
    Q_OBJECT

public:
    // The reconnect pause's timer on the frame window.
    static constexpr UINT_PTR kTimerReconnect = 160;
    // Counts the reconnect pause down in the status bar.
    static constexpr UINT_PTR kTimerCountdown = 161;
    static constexpr UINT kReconnectFirstMs = 1000;
    static constexpr UINT kReconnectLongestMs = 10000;
    static constexpr UINT kCountdownStepMs = 1000;

    // What the status bar tells of the link.
    enum class LinkState { Idle, Connecting, Connected, Refused, Retrying };

    struct Hooks {
        std::function<void(const QString&)> statusText; // the status bar's message
        std::function<void()> linkChanged;              // the connected flag changed
    };

    ConnectionHub(QWidget* frame, FrameComponents& components, FrameConnect& connect, Hooks hooks);
    ~ConnectionHub() override;

    // Takes the frame's messages, watches USB devices (a warning box when that cannot be
    // done) and starts the ADB monitor when the detection object initialised.
    void create();
    // The three steps of create().
    void takeMessages();
    void watchUsbDevices();
    void startMonitor();

    LRESULT OnSessionStatus(WPARAM code, LPARAM param);
    LRESULT OnRefreshRobots(WPARAM code, LPARAM);
    LRESULT OnUsbDevice(WPARAM code, LPARAM);
    void OnUsbDeviceChange(UsbDeviceAction action, uint16_t vendorId, uint16_t productId);
    void OnTimer(UINT_PTR id);
    // Commands 32775 and 32778.
    void OnDisconnect();
    void OnStopPlay();

    AdbMonitor& monitor() { return m_monitor; }
    // The pause before the next reconnect.
    UINT reconnectPauseMs() const { return m_pauseMs; }
    bool reconnectPending() const { return m_reconnectPending; }
    // How many reconnects were started since the hub was made.
    int reconnectAttempts() const { return m_attempts; }
    LinkState linkState() const { return m_state; }
    // The status bar's text for the link's state (empty: the idle text).
    QString stateText() const;
    // Whether Disconnect has something to end: a link, a connect attempt or a wait for one.
    bool linkActive() const;

private:
    void scheduleReconnect(LPARAM reason);
    void cancelReconnect();
    void showDevicePopup();
    QString disconnectText(LPARAM reason) const;
    // The state changed: the status bar and the commands follow.
    void setState(LinkState state);

    QWidget* m_frame;
    HWND m_frameWnd;
    FrameComponents& m_components;
    FrameConnect& m_connect;
    Hooks m_hooks;
    AdbMonitor m_monitor;
    std::unique_ptr<UsbDeviceMonitor> m_usb;
    UINT m_pauseMs = kReconnectFirstMs;
    bool m_reconnectPending = false;
    int m_attempts = 0;
    LinkState m_state = LinkState::Idle;
    LPARAM m_lostReason = 0;     // why the link went, while retrying
    LPARAM m_refusal = 0;        // the robot's login result, once refused
    DWORD m_reconnectAtTick = 0; // when the next attempt begins (the platform's tick count)
};
