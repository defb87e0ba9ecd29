// CQORSocketSessionImpl: the robot session over one TCP connection to port 6100 of the robot.
// It connects, logs in with the connect token, keeps the connection alive with heart-beats,
// reads and dispatches the robot's replies (session thread) and sends what is queued (send
// thread).
//
// Rules:
// - Connect, Disconnect and Release belong to one controlling thread (the user-interface
//   thread) and are never called from an event handler (they wait for the session thread).
//   A Connect that arrives while one of them is stopping the threads (a status handler run by
//   the wait) does nothing and returns false: the stop it interrupts wins. A Release that
//   arrives there deletes the session once the waiting call is done.
// - The other operations may be called from any thread, event handlers included: they only
//   queue. Until the robot accepts this connection's login, every one of them that sends
//   (SendRaw included) returns false and queues nothing.
// - The session thread owns the socket: it makes a new one for every attempt and closes it when
//   it ends, on every path. The send thread uses it only under the socket lock, and never blocks
//   while holding the queue lock; sends never raise SIGPIPE.
// - Status messages are posted to the notify window; none is posted for an end that a stop
//   request (Connect, Disconnect, Release) caused. A SESSION_VERSION_TEXT string that cannot be
//   posted is deleted by the session.
#pragma once

#include "common/robot_session.h"
#include "platform/threadkit/qor_lock.h"
#include "platform/threadkit/qor_thread.h"
#include "robotlink/protocol/robot_command_session.h"

#include <msgpack.hpp>

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace robotsession
{

// The session's time constants. Test-only: setSessionTimingForTesting() shortens them for later
// session turns; the shipped library never calls it.
struct SessionTiming {
    int heartBeatMs = 1000;    // a heart-beat goes out when nothing was queued for this long
    int loginTimeoutMs = 6000; // the robot must accept the login within this time of the connect
    int silenceMs = 200000;    // no complete frame for this long ends the session
};
SessionTiming sessionTiming();
void setSessionTimingForTesting(const SessionTiming& timing);
// Test-only: how many turns the session threads of this process have completed. A turn reads
// what the robot has sent, checks the heart-beat and the time-outs, then pauses.
int sessionTurnsForTesting();

// Milliseconds of the steady clock.
int64_t nowMs();

} // namespace robotsession

// One queued frame: its bytes and how many of them have gone out already.
struct CDataSend {
    std::vector<char> data;
    size_t sent = 0;
};

class CQORSocketSessionImpl : public CRobotCommandSession, public QORThread
{
public:
    CQORSocketSessionImpl();
    virtual ~CQORSocketSessionImpl();

    bool Connect(const char* target, int number, HWND notifyWnd, IQORSocketSessionEvent* events) override;
    bool Disconnect() override;
    bool SendRaw(const char* data, int length) override;
    // The next four do nothing, SendType35 sends nothing: the TCP robot takes none of them.
    void SetRobotId(int robotId) override;
    void StartControl() override;
    void InstallApp(QString appUrl) override;
    void UninstallApp(QString appName) override;
    bool SendType35() override;

    // Refuses every type but RMT_LOGIN before the login is accepted, and every type the TCP
    // session does not send; otherwise queues the whole frame.
    bool SendRecord(int messageType, const void* record) override;

    // Send thread: one attempt at the oldest queued frame.
    enum class SendTurn {
        Sent,   // a whole frame left: go on at once
        Waited, // the socket was not writable within a pause, or took part of the frame
        Idle,   // nothing to send, no socket, or a send error: pause
    };
    SendTurn SendHead(int pauseMs);
    int SendNext() override;

protected:
    void Run() override;
    // The LEDs send only once the robot has accepted the login.
    bool LedsMaySend() const override;
    // The robot's answer to the login: accepted, or refused (the session ends).
    void HandleLoginReply(const uint8_t* p, size_t n) override;
    // A firmware send request is answered with a send target, as a file's is.
    void HandleFirmwareReply(const uint8_t* p, size_t n) override;
    // The login reply, not the action list, marks the login.
    void AfterActionList() override;
    // Nothing else is acted on.
    void HandleOtherReply(int type, const uint8_t* p, size_t n) override;
    void StopThreadsNow() override;

private:
    // Queues a copy of a frame; before the login only when allowedBeforeLogin.
    bool enqueue(const void* data, size_t length, bool allowedBeforeLogin);
    void clearQueue();
    void setLoggedIn(bool loggedIn);
    // Sets the stop flag and wakes the session thread's socket waits.
    void requestStop();
    // The session thread's parts.
    bool connectAndLogIn();
    void runLoop();
    // One turn's reading; false when it ended the session.
    bool readFrames();
    void closeSocket();
    // Ends the session with SESSION_DISCONNECTED, unless a stop was requested before.
    void endWith(LPARAM reason);

    std::mutex m_socketLock; // guards m_socket against close while the send thread uses it
    int m_socket = -1;
    int m_timeoutSec = 30;
    char m_target[100] = {};
    std::deque<CDataSend> m_queue;
    QORCritSec m_queueLock;
    std::atomic<bool> m_loggedIn{false};
    CProcessSendData m_sendThread;
    std::atomic<int64_t> m_lastReceiveMs;
    std::atomic<int64_t> m_lastSendMs;
};
