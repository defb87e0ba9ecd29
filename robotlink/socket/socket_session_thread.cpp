// The session thread: connect, login, heart-beats, reading frames and dispatching replies.
#include "robotlink/socket/connect_token.h"
#include "robotlink/socket/socket_session.h"

#include "platform/message.h"
#include "robotlink/protocol/robot_replies.h"
#include "robotlink/protocol/robot_requests.h"
#include "robotlink/protocol/session_io.h"
#include "robotlink/protocol/session_message.h"
#include "robotlink/protocol/session_packet.h"

#include <sys/socket.h>
#include <unistd.h>

using robotsession::nowMs;

namespace
{
constexpr uint16_t kRobotPort = 6100;
constexpr int kTurnPauseMs = 100;
} // namespace

void CQORSocketSessionImpl::Run()
{
    if (connectAndLogIn())
        runLoop();
    else
        endWith(DISCONNECT_CONNECT_FAILED);
    // Every attempt made its own socket: a failed or stopped one leaves nothing behind.
    closeSocket();
    setLoggedIn(false);
}

bool CQORSocketSessionImpl::connectAndLogIn()
{
    post(SESSION_CONNECTING);
    const int sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (sock < 0) return false;
    {
        std::lock_guard lock(m_socketLock);
        m_socket = sock;
    }
    // A stop requested before the socket was published is seen here; one requested later shuts
    // the socket down and so ends the connect wait.
    if (m_stop) return false;
    if (!robotwire::ConnectWithTimeout(m_target, kRobotPort, sock, m_timeoutSec) || m_stop) return false;
    robotsession::RobotLoginSettings settings = robotsession::loadRobotLoginSettings();
    const std::string token = robotsession::buildConnectToken(settings.handshakeWord, settings.publicKeyPem);
    settings.handshakeWord.fill('\0');
    const msgpack::sbuffer record = robotwire::packLoginRecord(token);
    if (!SendRecord(RMT_LOGIN, &record)) return false;
    return !m_stop;
}

void CQORSocketSessionImpl::runLoop()
{
    const int64_t t0 = nowMs();
    // The silence is counted from this connection, not from an earlier one.
    m_lastReceiveMs = t0;
    const auto onBody = [this](const uint8_t* body, size_t size) { dispatch(body, size); };
    const auto stopRequested = [this] { return m_stop.load(); };
    while (!m_stop) {
        const robotsession::SessionTiming timing = robotsession::sessionTiming();
        if (m_loggedIn) {
            if (nowMs() - m_lastSendMs >= timing.heartBeatMs) {
                m_lastSendMs = nowMs();
                const std::vector<uint8_t> beat = heartBeatFrame();
                enqueue(beat.data(), beat.size(), false);
            }
        } else if (nowMs() - t0 >= timing.loginTimeoutMs) {
            endWith(DISCONNECT_LOGIN_TIMEOUT);
            break;
        }
        const int r = robotwire::ReadSessionPacket(m_socket, m_timeoutSec, onBody, stopRequested);
        if (r < 0) {
            setLoggedIn(false);
            endWith(DISCONNECT_RECEIVE_ERROR);
            break;
        }
        if (r == 1) m_lastReceiveMs = nowMs();
        if (nowMs() - m_lastReceiveMs >= timing.silenceMs) {
            endWith(DISCONNECT_SILENCE);
            setLoggedIn(false);
            break;
        }
        Pause(kTurnPauseMs, m_stop);
    }
}

void CQORSocketSessionImpl::closeSocket()
{
    // Under the lock the send thread sends under: the descriptor is never closed while a send
    // may use it, so a descriptor the process reuses never receives robot frames.
    std::lock_guard lock(m_socketLock);
    if (m_socket >= 0) {
        ::shutdown(m_socket, SHUT_RDWR);
        ::close(m_socket);
        m_socket = -1;
    }
}

void CQORSocketSessionImpl::post(WPARAM status, LPARAM lParam)
{
    qor::PostMessage(m_notifyWnd, WM_MSG_SESSION_STATUS, status, lParam);
}

void CQORSocketSessionImpl::endWith(LPARAM reason)
{
    if (!m_stop.exchange(true)) post(SESSION_DISCONNECTED, reason);
}

void CQORSocketSessionImpl::dispatch(const uint8_t* body, size_t size)
{
    // Once a stop is requested the user has moved on: nothing more is reported.
    if (m_stop) return;
    CSessionMessage message;
    if (!message.Unpack(body, size) || !message.m_hasPayload || message.m_payload.empty()) return;
    const uint8_t* p = message.m_payload.data();
    const size_t n = message.m_payload.size();
    switch (message.m_type) {
    case RMT_LOGIN:
        if (const auto result = robotwire::readLoginReply(p, n)) {
            if (*result == 0) {
                // Set before the post, so that the handler's first request is let through.
                setLoggedIn(true);
                post(SESSION_LOGGED_IN);
            } else if (!m_stop.exchange(true)) {
                post(SESSION_LOGIN_REFUSED);
            }
        }
        break;
    case RMT_SEND_ACTION_FILE:
    case RMT_SEND_ATTACHED_FILE:
    case RMT_SEND_HEAD_FIRMWARE:
    case RMT_SEND_CHEST_FIRMWARE:
        if (auto target = robotwire::readSendFileReply(p, n); target && m_events) {
            if (message.m_type == RMT_SEND_ACTION_FILE || message.m_type == RMT_SEND_ATTACHED_FILE)
                m_events->OnSendFileReady(&*target);
            else
                m_events->OnSendFirmwareReady(&*target);
        }
        break;
    case RMT_ACTION_LIST:
    case RMT_ACTION_FILE_LIST:
        if (const auto names = robotwire::readNameList(p, n); names && m_events) {
            if (message.m_type == RMT_ACTION_LIST)
                m_events->OnActionList(&*names);
            else
                m_events->OnActionFileList(&*names);
        }
        break;
    case RMT_DELETE_ACTION:
        if (const auto reply = robotwire::readDeleteActionReply(p, n); reply && reply->code == -1)
            RequestActionList();
        break;
    case RMT_WIFI_LIST:
        if (auto list = robotwire::readWifiList(p, n); list && m_events)
            m_events->OnWifiList(std::move(*list));
        break;
    case RMT_READ_MOTOR_ANGLE:
        if (const auto reply = robotwire::readMotorAngleReply(p, n); reply && m_events)
            m_events->OnMotorAngle(reply->motorId, reply->angle);
        break;
    case RMT_FETCH_FILE:
        if (const auto source = robotwire::readFetchReply(p, n); source && m_events)
            m_events->OnFetchFileReady(new FileFetchSource(*source)); // the receiver deletes it
        break;
    case RMT_HEAD_VERSION:
    case RMT_CHEST_VERSION:
        if (const auto text = robotwire::readVersionReply(p, n)) {
            auto* heapText = new QString(*text);
            // A refused post leaves the string with us.
            if (!qor::PostMessage(m_notifyWnd, WM_MSG_SESSION_STATUS, SESSION_VERSION_TEXT,
                                  reinterpret_cast<LPARAM>(heapText)))
                delete heapText;
        }
        break;
    default:
        break;
    }
}
