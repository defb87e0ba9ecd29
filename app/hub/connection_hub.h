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
//   set meanwhile and the status bar tells the reason.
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
    static constexpr UINT kReconnectFirstMs = 1000;
    static constexpr UINT kReconnectLongestMs = 10000;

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

private:
    void scheduleReconnect(LPARAM reason);
    void cancelReconnect();
    void showDevicePopup();
    QString disconnectText(LPARAM reason) const;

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
};
