// CRobotCommandSession: what the TCP and the XMPP robot sessions share. Each command operation
// packs its request record and hands it to the session's SendRecord; the robot's replies are
// dispatched to IQORSocketSessionEvent in one place; the session's life (Connect's guard,
// Release) and the send thread's loop are the same for both. Where the sessions differ on
// purpose, a hook below says so and each session states its own answer.
//
// Rules:
// - SendRecord alone decides whether a message is taken (login, connection, the types the
//   session sends) and queues it; the operations only pack records and never queue themselves.
// - DispatchReply runs on the session thread and reports nothing once m_stop is set.
// - Release, BeginConnect, stopThreads and finishControl belong to the controlling thread (see
//   the sessions' rules); a Release that arrives while a call waits for the threads deletes the
//   session once that call is done.
// - Pause and WakePauses may be called from any thread.
#pragma once

#include "common/qor_types.h"
#include "common/robot_session.h"
#include "platform/threadkit/qor_thread.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

class CRobotCommandSession : public CIQORSocketSession
{
public:
    // record: the type's packed payload (msgpack::sbuffer*), or null for a type without one.
    // True when the frame was queued.
    virtual bool SendRecord(int messageType, const void* record) = 0;

    void Release() override;
    SessionInfo GetSessionInfo() override;
    bool RequestActionList() override;
    // The record names the file as given; both firmware requests send this same record.
    bool RequestSendFile(QString folder, QString fileName, int fileSize, int messageType) override;
    bool RequestSendHeadFirmware(QString folder, QString fileName, int fileSize, int messageType) override;
    bool RequestSendChestFirmware(QString folder, QString fileName, int fileSize, int messageType) override;
    bool QueryHeadVersion() override;
    bool QueryChestVersion() override;
    bool SendType48() override;
    bool SendString(QString text, int messageType) override;
    bool RequestWifiList() override;
    void ConnectWifi(WifiConnectRequest request) override;
    void PlayAction(QString actionName) override;
    void DeleteAction(QString actionName) override;
    bool SetMotorAngle(int motorId, int angle, int timeMs) override;
    bool SetAllMotorAngles(const int* angles, int timeMs) override;
    bool ReadMotorAngle(int motorId) override;
    bool StopPlay() override;
    // Pack nothing while LedsMaySend() is false.
    void SetEarsLed(int runMs, int leftMask, int rightMask, int brightness, int brightMs,
                    int darkMs) override;
    bool StopEarsLed() override;
    void SetEyesLed(uint8_t leftMask, uint8_t rightMask, uint8_t brightness, uint8_t colour, int brightMs,
                    int darkMs, int runMs) override;
    bool StopEyesLed() override;
    bool SetChargePlay(bool on) override;

    // Session thread: one envelope the robot sent (body without the packet header).
    void DispatchReply(const uint8_t* body, size_t size);

    // Send thread: one turn; returns the pause in ms before the next turn (0: go on at once).
    virtual int SendNext() = 0;
    // Waits up to ms, or until flag is set and the waits are woken.
    void Pause(int ms, const std::atomic<bool>& flag);
    void WakePauses();

protected:
    CRobotCommandSession() = default;
    virtual ~CRobotCommandSession();

    // Whether the LED operations pack and queue their record at all.
    virtual bool LedsMaySend() const = 0;
    // The replies the sessions read differently. p/n: the reply's record.
    virtual void HandleLoginReply(const uint8_t* p, size_t n) = 0;
    virtual void HandleFirmwareReply(const uint8_t* p, size_t n) = 0; // head and chest
    virtual void AfterActionList() = 0;                               // after OnActionList ran
    virtual void HandleOtherReply(int type, const uint8_t* p, size_t n) = 0;
    // Stops both threads and empties the queue; status handlers may run while it waits.
    virtual void StopThreadsNow() = 0;

    // Connect's first step: stops a running connection; false when Connect must do nothing (a
    // call is waiting for the threads, or a Release arrived; the session may be gone then).
    bool BeginConnect();
    // StopThreadsNow, counted as a wait for the threads.
    void stopThreads();
    // Deletes the session when a Release arrived and no call waits for the threads any more.
    void finishControl();
    // Posts WM_MSG_SESSION_STATUS to the notify window.
    void post(WPARAM status, LPARAM lParam = 0);

    std::atomic<bool> m_stop{true};
    HWND m_notifyWnd = 0;
    IQORSocketSessionEvent* m_events = nullptr;
    int m_stopping = 0;            // nesting of the waits for the threads (controlling thread)
    bool m_releasePending = false; // Release was called; delete once no wait is under way

private:
    SessionInfo m_info;
    std::mutex m_pauseLock;
    std::condition_variable m_pauseWake;
};

// The send thread of a session: SendNext, then its pause, until End().
class CProcessSendData : public QORThread
{
public:
    ~CProcessSendData() override;

    void Begin(CRobotCommandSession* session);
    void End();

protected:
    void Run() override;

private:
    std::atomic<bool> m_stop{true};
    CRobotCommandSession* m_session = nullptr;
};
