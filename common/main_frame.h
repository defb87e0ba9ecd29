// The main program's own contracts: the online-info pane and the robot commands it asks of the
// main frame, the transfer queue's row record, and the fixed message numbers, timer ids and
// command ids of the main frame and its panes.
//
// Rules:
// - The slot orders are fixed. The pane is ended with Release().
// - Slots 4 to 9 of IShowOrvelInfo arrive on the robot session's thread (from
//   IQORSocketSessionEvent); the pane changes its controls only through window messages.
// - IShowOrvelInfoEvent calls reach the robot session only while the frame holds one.
#pragma once

#include "common/qor_types.h"
#include "common/robot_records.h"

#include <QString>

#include <cstdint>
#include <list>
#include <vector>

class QWidget;

// One row of the transfer queue, handed over by value; fileName (the full local path) is the key.
struct TransferRow {
    QString fileName;
    float rateKbps = 0; // as the session reports it
    int32_t bytesDone = 0;
    int32_t state = 0;      // 0 waiting, 1 transferring, 2 done, -1 failed; others have no text
    bool fromRobot = false; // true: received from the robot; false: sent to it
    int32_t fileSize = 0;
};

// The robot commands of the online-info pane, implemented by the main frame.
class IShowOrvelInfoEvent
{
public:
    virtual void RequestWifiList() = 0;
    virtual void ConnectWifi(QString text1, QString text2, QString text3, bool flag) = 0;
    // messageType RMT_SEND_ACTION_FILE or RMT_SEND_ATTACHED_FILE.
    virtual void RequestSendFile(QString folder, QString fileName, int32_t fileSize, int32_t messageType) = 0;
    // messageType RMT_ACTION_FILE_LIST or RMT_FETCH_FILE.
    virtual void SendString(QString text, int32_t messageType) = 0;
    virtual void PlayAction(QString actionName) = 0;
    virtual void DeleteAction(QString actionName) = 0;
    virtual void RequestActionList() = 0;
    virtual void RequestSendHeadFirmware(QString folder, QString fileName, int32_t fileSize,
                                         int32_t messageType) = 0;
    virtual void RequestSendChestFirmware(QString folder, QString fileName, int32_t fileSize,
                                          int32_t messageType) = 0;
    virtual void OnUnused9(QString text1, QString text2, int32_t value1, int32_t value2) = 0; // no effect
    // Also starts the frame's 3000 ms reply timer (kTimerHeadVersion).
    virtual void QueryHeadVersion() = 0;
    virtual void QueryChestVersion() = 0;
    virtual void SendType48() = 0;
    virtual void StopPlay() = 0;
    virtual void SetChargePlay(int32_t on) = 0;

protected:
    ~IShowOrvelInfoEvent() = default;
};

// The online-info pane, driven by the main frame.
class IShowOrvelInfo
{
public:
    // False when the pane has a window; else keeps events (not owned, may be null), creates the
    // pane as a child of parent and shows it.
    virtual bool Create(QWidget* parent, IShowOrvelInfoEvent* events) = 0;
    // Stops the reaper, destroys the window, releases every file session, deletes the object.
    virtual void Release() = 0;
    virtual QWidget* GetWnd() = 0;
    // Enables or disables the pane and every descendant; disabling empties the action list.
    virtual void EnableRobotPanel(bool enable) = 0;
    // The list is the caller's, read during the call.
    virtual void ShowActionList(const std::list<QString>* names) = 0;
    virtual void FetchActionFiles(const std::list<QString>* files) = 0;
    // The target stays the caller's.
    virtual void StartSendFile(FileSendTarget* target) = 0;
    virtual void StartSendFirmware(FileSendTarget* target) = 0;
    // Takes the source over and deletes it before returning, on every path.
    virtual void StartFetchFile(FileFetchSource* source) = 0;
    virtual void ShowWifiList(std::vector<WifiInfo> list) = 0;
    // Ends every transfer and marks every unfinished row failed.
    virtual void AbortTransfers() = 0;

protected:
    ~IShowOrvelInfo() = default;
};

// Fixed message numbers of the main program (the robot link's are in robot_session.h and
// robot_file_transfer.h).
constexpr UINT WM_MSG_REFRESH_ROBOTS = WM_USER + 101;         // 1125: wParam kRefreshRobotsSearch
constexpr UINT WM_MSG_TRANSFER_QUEUE_IGNORED = WM_USER + 103; // 1127: accepted and ignored by the queue
constexpr UINT WM_MSG_USB_DEVICE = WM_USER + 105;             // 1129: wParam kUsbDevice*, lParam 0
constexpr UINT WM_MSG_CONNECT_RESULT = WM_USER + 177;         // 1201: wParam operation code, lParam result
constexpr UINT WM_MSG_TEMPLATE_DROP = WM_USER + 5;            // 1029: tree control -> page, sent
constexpr UINT WM_MSG_TEMPLATE_DROPPED = WM_USER + 6;         // 1030: page -> template tree dialog
constexpr UINT WM_MSG_POPUP_NOTIFY = 0x274D;                  // the device popup's notification

constexpr WPARAM kRefreshRobotsSearch = 2;
constexpr WPARAM kUsbDeviceRobotPresent = 1;
constexpr WPARAM kUsbDeviceModuleError = 2;
// WM_MSG_POPUP_NOTIFY wParam: an item was clicked (lParam the item), a popup changed state
// (lParam the popup). Popup item ids: connect, close.
constexpr WPARAM kPopupItemClicked = 1;
constexpr WPARAM kPopupStateChanged = 2;
constexpr int kPopupItemConnect = 1;
constexpr int kPopupItemClose = 2;

// Timers of the main frame (ids on the frame window); each fires once.
constexpr UINT_PTR kTimerConnectionLost = 120; // 2000 ms
constexpr UINT_PTR kTimerSystemUpdate = 125;   // nothing starts it
constexpr UINT_PTR kTimerReleaseSession = 130; // nothing starts it
constexpr UINT_PTR kTimerRemoteControl = 140;  // 7000 ms
constexpr UINT_PTR kTimerHeadVersion = 150;    // 3000 ms
constexpr UINT kTimerConnectionLostMs = 2000;
constexpr UINT kTimerRemoteControlMs = 7000;
constexpr UINT kTimerHeadVersionMs = 3000;

// Commands of the main frame.
constexpr UINT kCommandConnect = 32773;
constexpr UINT kCommandDisconnect = 32775;
constexpr UINT kCommandStopPlay = 32778;
constexpr UINT kCommandSettings = 32780;
constexpr UINT kCommandLogin = 32816;
constexpr UINT kCommandLogout = 32817;
