// The robot session: the one object through which the application commands the robot, over
// TCP (QORSocketSession) or XMPP (QORXmppSession), and the events and status messages it raises.
//
// Rules:
// - The slot order of both interfaces is fixed: they cross library boundaries.
// - A session is ended with Release(), never deleted through the interface.
// - Every operation may be called from any thread; the session queues and sends on its own.
// - Until the robot has accepted the login every operation that sends returns false and sends
//   nothing; the two LED operations simply return.
// - Events run on the session's own threads, never on the caller's. Records passed by pointer
//   belong to the session and live only during the call, except the FileFetchSource of
//   OnFetchFileReady, which the receiver deletes on every path.
#pragma once

#include "common/qor_export.h"
#include "common/qor_types.h"
#include "common/robot_records.h"

#include <QString>

#include <cstdint>
#include <list>
#include <vector>

// What GetSessionInfo() returns; the TCP session returns 0 and two empty texts.
struct SessionInfo {
    int32_t value = 0;
    QString text1;
    QString text2;
};

// The argument of ConnectWifi: text1 travels as UTF-8, text2 and text3 in the ANSI code page.
struct WifiConnectRequest {
    QString text1;
    QString text2;
    QString text3;
    bool flag = false;
};

// Posted to the window given to Connect; wParam a SessionStatus, lParam as noted there.
constexpr UINT WM_MSG_SESSION_STATUS = WM_USER + 100; // 1124

enum SessionStatus : WPARAM {
    SESSION_CONNECTING = 1,    // lParam 0: a connect attempt begins
    SESSION_LOGGED_IN = 2,     // lParam 0: the robot accepted the login
    SESSION_DISCONNECTED = 3,  // lParam a DisconnectReason; not raised by Disconnect()
    SESSION_LOGIN_REFUSED = 4, // lParam the robot's login result (TCP session; else 0): the session has ended
    SESSION_APP_LIST_CHANGED = 7, // lParam 0 (XMPP session)
    SESSION_APP_STATUS = 8,       // lParam the app status value (XMPP session)
    SESSION_VERSION_TEXT = 9,     // lParam a new QString*: the receiver deletes it, also when empty
};
// Note for the main frame: after SESSION_DISCONNECTED it reconnects after a pause (1 s,
// doubling up to 10 s, back to 1 s after a login) until the user's Disconnect, and keeps its
// connected (logged-in) flag set meanwhile; the flag is cleared only by SESSION_LOGIN_REFUSED
// and the Disconnect command.

// lParam of SESSION_DISCONNECTED.
enum DisconnectReason : LPARAM {
    DISCONNECT_CONNECT_FAILED = 0, // the connect or the sending of the login failed
    DISCONNECT_LOGIN_TIMEOUT = 1,  // no accepted login within 6 s of the connect
    DISCONNECT_RECEIVE_ERROR = 2,  // reading a frame failed or the connection closed
    DISCONNECT_SILENCE = 3,        // no complete frame for 200 s
};

// Implemented by the session's user (the main frame). Called on the session's threads.
class IQORSocketSessionEvent
{
public:
    // Names converted from UTF-8; the list is the session's, valid during the call.
    virtual void OnActionList(const std::list<QString>* names) = 0;
    virtual void OnActionFileList(const std::list<QString>* files) = 0;
    // The target is the session's, valid during the call.
    virtual void OnSendFileReady(FileSendTarget* target) = 0;
    // Allocated with new for this call; the receiver owns and deletes it.
    virtual void OnFetchFileReady(FileFetchSource* source) = 0;
    // TCP session: reply to a firmware send request. The target is valid during the call.
    virtual void OnSendFirmwareReady(FileSendTarget* target) = 0;
    virtual void OnWifiList(std::vector<WifiInfo> list) = 0;
    // angle: the low 8 bits of the robot's answer.
    virtual void OnMotorAngle(uint32_t motorId, uint8_t angle) = 0;
    // XMPP session only from here on; jid valid during the call.
    virtual void OnRobotPresence(int presence, const char* jid) = 0;
    virtual void OnConnectionLost() = 0;
    virtual void OnFileSent() = 0;
    virtual void OnFileReceived() = 0;
    virtual void OnFileSendProgress(QString fileName, int done, float kbps, int total, int state) = 0;
    virtual void OnFileReceiveProgress(QString fileName, int done, float kbps, int total, int state) = 0;
    virtual void OnReserved() = 0; // nothing calls it
    // XMPP session: reply to a firmware send request, in place of OnSendFirmwareReady.
    virtual void OnFirmwareReply(int first, int second) = 0;

protected:
    ~IQORSocketSessionEvent() = default;
};

// The robot session. Results of sending operations: true when the message was queued.
class CIQORSocketSession
{
public:
    // TCP: target is the robot's IPv4 address as text (copied), number the time-out in seconds.
    // XMPP: target is the login password, number the user id. Stops a running connection
    // first (keeps dispatching the calling thread's messages while it waits), then returns at
    // once; the outcome arrives as WM_MSG_SESSION_STATUS. True when the session thread runs.
    virtual bool Connect(const char* target, int number, HWND notifyWnd, IQORSocketSessionEvent* events) = 0;
    // TCP: stops the threads and empties the queue, posts nothing. XMPP: stops remote control.
    virtual bool Disconnect() = 0;
    // Stops everything and deletes the session.
    virtual void Release() = 0;
    // Queues a copy of the bytes (one whole frame).
    virtual bool SendRaw(const char* data, int length) = 0;
    virtual SessionInfo GetSessionInfo() = 0;
    virtual bool RequestActionList() = 0;
    // messageType RMT_SEND_ACTION_FILE or RMT_SEND_ATTACHED_FILE; the record's first field is
    // fileName, then folder, then fileSize.
    virtual bool RequestSendFile(QString folder, QString fileName, int fileSize, int messageType) = 0;
    virtual bool RequestSendHeadFirmware(QString folder, QString fileName, int fileSize, int messageType) = 0;
    virtual bool RequestSendChestFirmware(QString folder, QString fileName, int fileSize,
                                          int messageType) = 0;
    virtual bool QueryHeadVersion() = 0;
    virtual bool QueryChestVersion() = 0;
    virtual bool SendType48() = 0;
    // One-text record of the given type (RMT_ACTION_FILE_LIST, RMT_FETCH_FILE).
    virtual bool SendString(QString text, int messageType) = 0;
    virtual bool RequestWifiList() = 0;
    virtual void ConnectWifi(WifiConnectRequest request) = 0;
    virtual void PlayAction(QString actionName) = 0;
    virtual void DeleteAction(QString actionName) = 0;
    virtual bool SetMotorAngle(int motorId, int angle, int timeMs) = 0;
    // angles: kRobotMotorCount values in motor-table order, read during the call.
    virtual bool SetAllMotorAngles(const int* angles, int timeMs) = 0;
    virtual bool ReadMotorAngle(int motorId) = 0;
    virtual bool StopPlay() = 0;
    virtual void SetEarsLed(int runMs, int leftMask, int rightMask, int brightness, int brightMs,
                            int darkMs) = 0;
    virtual bool StopEarsLed() = 0;
    virtual void SetEyesLed(uint8_t leftMask, uint8_t rightMask, uint8_t brightness, uint8_t colour,
                            int brightMs, int darkMs, int runMs) = 0;
    virtual bool StopEyesLed() = 0;
    // The next four do nothing in the TCP session.
    virtual void SetRobotId(int robotId) = 0;
    virtual void StartControl() = 0;
    virtual void InstallApp(QString appUrl) = 0;
    virtual void UninstallApp(QString appName) = 0;
    // TCP session: sends nothing and returns false.
    virtual bool SendType35() = 0;
    virtual bool SetChargePlay(bool on) = 0;

protected:
    ~CIQORSocketSession() = default;
};

// Makes a TCP session with no connection and no threads; false only when allocation fails.
// The caller ends it with Release().
extern "C" QOR_CONTRACT_EXPORT bool CreateQORSocketSession(CIQORSocketSession** out);
