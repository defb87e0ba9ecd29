// The TCP robot session: starting and stopping it, the send queue, and the operations it does
// its own way (the shared ones are CRobotCommandSession's). The session thread is in
// socket_session_thread.cpp, the send thread's turn in socket_session_send.cpp.
#include "robotlink/socket/socket_session.h"

#include "robotlink/protocol/robot_requests.h"
#include "robotlink/protocol/session_message.h"

#include <sys/socket.h>

#include <chrono>
#include <cstring>
#include <new>

namespace robotsession
{

namespace
{
std::atomic<int> g_heartBeatMs{SessionTiming().heartBeatMs};
std::atomic<int> g_loginTimeoutMs{SessionTiming().loginTimeoutMs};
std::atomic<int> g_silenceMs{SessionTiming().silenceMs};
} // namespace

SessionTiming sessionTiming()
{
    return SessionTiming{g_heartBeatMs.load(), g_loginTimeoutMs.load(), g_silenceMs.load()};
}

void setSessionTimingForTesting(const SessionTiming& timing)
{
    g_heartBeatMs = timing.heartBeatMs;
    g_loginTimeoutMs = timing.loginTimeoutMs;
    g_silenceMs = timing.silenceMs;
}

int64_t nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace robotsession

using robotsession::nowMs;

CQORSocketSessionImpl::CQORSocketSessionImpl()
    : m_lastReceiveMs(nowMs()), m_lastSendMs(m_lastReceiveMs.load())
{
}

CQORSocketSessionImpl::~CQORSocketSessionImpl()
{
    StopThreadsNow();
}

// ---- starting and stopping ----

bool CQORSocketSessionImpl::Connect(const char* target, int number, HWND notifyWnd,
                                    IQORSocketSessionEvent* events)
{
    if (!BeginConnect()) return false;
    std::strncpy(m_target, target ? target : "", sizeof m_target - 1);
    m_target[sizeof m_target - 1] = '\0';
    m_timeoutSec = number;
    m_notifyWnd = notifyWnd;
    m_events = events;
    m_stop = false;
    m_sendThread.Begin(this);
    return Start();
}

bool CQORSocketSessionImpl::Disconnect()
{
    stopThreads();
    finishControl(); // may delete the session (a Release during the wait)
    return true;
}

void CQORSocketSessionImpl::StopThreadsNow()
{
    requestStop();
    Stop();
    m_sendThread.End();
    clearQueue();
}

void CQORSocketSessionImpl::requestStop()
{
    m_stop = true;
    {
        // Wakes a session thread waiting in connect or for a frame header; the socket itself is
        // closed only by the session thread.
        std::lock_guard lock(m_socketLock);
        if (m_socket >= 0) ::shutdown(m_socket, SHUT_RDWR);
    }
    WakePauses();
}

// ---- the send queue ----

bool CQORSocketSessionImpl::enqueue(const void* data, size_t length, bool allowedBeforeLogin)
{
    if (!data || length == 0) return false;
    const auto* bytes = static_cast<const char*>(data);
    QORAutoLock lock(&m_queueLock);
    // Checked under the lock that Connect clears the flag under: a message that raced a new
    // Connect never reaches the new connection before its login.
    if (!allowedBeforeLogin && !m_loggedIn) return false;
    m_queue.push_back(CDataSend{std::vector<char>(bytes, bytes + length), 0});
    m_lastSendMs = nowMs();
    return true;
}

void CQORSocketSessionImpl::clearQueue()
{
    QORAutoLock lock(&m_queueLock);
    m_queue.clear();
    m_loggedIn = false;
}

void CQORSocketSessionImpl::setLoggedIn(bool loggedIn)
{
    QORAutoLock lock(&m_queueLock);
    m_loggedIn = loggedIn;
}

bool CQORSocketSessionImpl::SendRaw(const char* data, int length)
{
    if (length <= 0) return false;
    return enqueue(data, size_t(length), false);
}

bool CQORSocketSessionImpl::SendRecord(int messageType, const void* record)
{
    if (messageType != RMT_LOGIN && !m_loggedIn) return false;
    if (!robotwire::tcpSessionSends(messageType)) return false;
    const auto* payload = static_cast<const msgpack::sbuffer*>(record);
    const std::vector<uint8_t> frame = payload ? robotwire::buildMessageFrame(messageType, *payload)
                                               : robotwire::buildMessageFrame(messageType, nullptr, 0);
    return enqueue(frame.data(), frame.size(), messageType == RMT_LOGIN);
}

// ---- what the TCP session does its own way ----

bool CQORSocketSessionImpl::LedsMaySend() const
{
    return m_loggedIn;
}

void CQORSocketSessionImpl::SetRobotId(int) {}
void CQORSocketSessionImpl::StartControl() {}
void CQORSocketSessionImpl::InstallApp(QString) {}
void CQORSocketSessionImpl::UninstallApp(QString) {}
bool CQORSocketSessionImpl::SendType35()
{
    return false;
}

extern "C" QOR_CONTRACT_EXPORT bool CreateQORSocketSession(CIQORSocketSession** out)
{
    if (!out) return false;
    auto* session = new (std::nothrow) CQORSocketSessionImpl;
    if (!session) return false;
    *out = session;
    return true;
}
