// The operations of the TCP robot session: starting and stopping it, the send queue, and the
// messages each operation sends. The session thread is in socket_session_thread.cpp, the send
// thread in socket_session_send.cpp.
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
    requestStop();
    Stop();
    m_sendThread.End();
    clearQueue();
}

// ---- starting and stopping ----

bool CQORSocketSessionImpl::Connect(const char* target, int number, HWND notifyWnd,
                                    IQORSocketSessionEvent* events)
{
    // Called back by a status handler while an earlier call waits for the threads: starting a
    // thread now would leave it running beside the one being stopped.
    if (m_stopping > 0 || m_releasePending) return false;
    stopThreads();
    if (m_releasePending) {
        finishControl();
        return false;
    }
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

void CQORSocketSessionImpl::Release()
{
    m_releasePending = true;
    if (m_stopping > 0)
        return; // the call that is waiting for the threads deletes the session when it is done
    stopThreads();
    finishControl();
}

void CQORSocketSessionImpl::stopThreads()
{
    ++m_stopping;
    requestStop();
    Stop();
    m_sendThread.End();
    clearQueue();
    --m_stopping;
}

void CQORSocketSessionImpl::finishControl()
{
    if (m_stopping == 0 && m_releasePending) delete this;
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

void CQORSocketSessionImpl::Pause(int ms, const std::atomic<bool>& flag)
{
    std::unique_lock lock(m_pauseLock);
    m_pauseWake.wait_for(lock, std::chrono::milliseconds(ms), [&] { return flag.load(); });
}

void CQORSocketSessionImpl::WakePauses()
{
    {
        std::lock_guard lock(m_pauseLock);
    }
    m_pauseWake.notify_all();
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

// ---- the operations ----

SessionInfo CQORSocketSessionImpl::GetSessionInfo()
{
    return m_info;
}

bool CQORSocketSessionImpl::RequestActionList()
{
    return SendRecord(RMT_ACTION_LIST, nullptr);
}

bool CQORSocketSessionImpl::RequestSendFile(QString folder, QString fileName, int fileSize, int messageType)
{
    const msgpack::sbuffer record = robotwire::packSendFileRequest(fileName, folder, uint32_t(fileSize));
    return SendRecord(messageType, &record);
}

bool CQORSocketSessionImpl::RequestSendHeadFirmware(QString folder, QString fileName, int fileSize,
                                                    int messageType)
{
    return RequestSendFile(folder, fileName, fileSize, messageType);
}

bool CQORSocketSessionImpl::RequestSendChestFirmware(QString folder, QString fileName, int fileSize,
                                                     int messageType)
{
    return RequestSendFile(folder, fileName, fileSize, messageType);
}

bool CQORSocketSessionImpl::QueryHeadVersion()
{
    const msgpack::sbuffer record = robotwire::packVersionRequest();
    return SendRecord(RMT_HEAD_VERSION, &record);
}

bool CQORSocketSessionImpl::QueryChestVersion()
{
    const msgpack::sbuffer record = robotwire::packVersionRequest();
    return SendRecord(RMT_CHEST_VERSION, &record);
}

bool CQORSocketSessionImpl::SendType48()
{
    return SendRecord(RMT_TYPE_48, nullptr);
}

bool CQORSocketSessionImpl::SendString(QString text, int messageType)
{
    const msgpack::sbuffer record = robotwire::packOneText(text);
    return SendRecord(messageType, &record);
}

bool CQORSocketSessionImpl::RequestWifiList()
{
    return SendRecord(RMT_WIFI_LIST, nullptr);
}

void CQORSocketSessionImpl::ConnectWifi(WifiConnectRequest request)
{
    const msgpack::sbuffer record = robotwire::packWifiConnect(request);
    SendRecord(RMT_CONNECT_WIFI, &record);
}

void CQORSocketSessionImpl::PlayAction(QString actionName)
{
    const msgpack::sbuffer record = robotwire::packOneText(actionName);
    SendRecord(RMT_PLAY_ACTION, &record);
}

void CQORSocketSessionImpl::DeleteAction(QString actionName)
{
    const msgpack::sbuffer record = robotwire::packOneText(actionName);
    SendRecord(RMT_DELETE_ACTION, &record);
}

bool CQORSocketSessionImpl::SetMotorAngle(int motorId, int angle, int timeMs)
{
    const msgpack::sbuffer record = robotwire::packSetMotorAngle(motorId, angle, timeMs);
    return SendRecord(RMT_SET_MOTOR_ANGLE, &record);
}

bool CQORSocketSessionImpl::SetAllMotorAngles(const int* angles, int timeMs)
{
    if (!angles) return false;
    const msgpack::sbuffer record = robotwire::packAllMotorAngles(angles, timeMs);
    return SendRecord(RMT_SET_ALL_MOTOR_ANGLES, &record);
}

bool CQORSocketSessionImpl::ReadMotorAngle(int motorId)
{
    const msgpack::sbuffer record = robotwire::packReadMotorAngle(motorId);
    return SendRecord(RMT_READ_MOTOR_ANGLE, &record);
}

bool CQORSocketSessionImpl::StopPlay()
{
    return SendRecord(RMT_STOP_PLAY, nullptr);
}

void CQORSocketSessionImpl::SetEarsLed(int runMs, int leftMask, int rightMask, int brightness, int brightMs,
                                       int darkMs)
{
    if (!m_loggedIn) return;
    const msgpack::sbuffer record =
        robotwire::packEarsLed(runMs, leftMask, rightMask, brightness, brightMs, darkMs);
    SendRecord(RMT_EARS_LED, &record);
}

bool CQORSocketSessionImpl::StopEarsLed()
{
    return SendRecord(RMT_STOP_EARS_LED, nullptr);
}

void CQORSocketSessionImpl::SetEyesLed(uint8_t leftMask, uint8_t rightMask, uint8_t brightness,
                                       uint8_t colour, int brightMs, int darkMs, int runMs)
{
    if (!m_loggedIn) return;
    const msgpack::sbuffer record =
        robotwire::packEyesLed(leftMask, rightMask, brightness, colour, brightMs, darkMs, runMs);
    SendRecord(RMT_EYES_LED, &record);
}

bool CQORSocketSessionImpl::StopEyesLed()
{
    return SendRecord(RMT_STOP_EYES_LED, nullptr);
}

void CQORSocketSessionImpl::SetRobotId(int) {}
void CQORSocketSessionImpl::StartControl() {}
void CQORSocketSessionImpl::InstallApp(QString) {}
void CQORSocketSessionImpl::UninstallApp(QString) {}
bool CQORSocketSessionImpl::SendType35()
{
    return false;
}

bool CQORSocketSessionImpl::SetChargePlay(bool on)
{
    const msgpack::sbuffer record = robotwire::packChargePlay(on);
    return SendRecord(RMT_CHARGE_PLAY, &record);
}

extern "C" QOR_CONTRACT_EXPORT bool CreateQORSocketSession(CIQORSocketSession** out)
{
    if (!out) return false;
    auto* session = new (std::nothrow) CQORSocketSessionImpl;
    if (!session) return false;
    *out = session;
    return true;
}
