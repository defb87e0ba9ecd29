// The session thread: connect, login, heart-beats, reading frames and dispatching replies.
#include "robotlink/socket/connect_token.h"
#include "robotlink/socket/socket_session.h"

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
// A turn reads what had arrived for no longer than this: a flood of frames never keeps the
// heart-beat and the time-outs waiting for long.
constexpr int kTurnReadLimitMs = 1000;
std::atomic<int> g_turns{0};
} // namespace

int robotsession::sessionTurnsForTesting()
{
    return g_turns.load();
}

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
        if (!readFrames()) break;
        if (nowMs() - m_lastReceiveMs >= timing.silenceMs) {
            // Logged out before the post: the handler already finds commands refused.
            setLoggedIn(false);
            endWith(DISCONNECT_SILENCE);
            break;
        }
        ++g_turns;
        Pause(kTurnPauseMs, m_stop);
    }
}

bool CQORSocketSessionImpl::readFrames()
{
    const auto onBody = [this](const uint8_t* body, size_t size) { DispatchReply(body, size); };
    // The first frame is waited for, each header field within the time-out.
    int r = robotwire::ReadSessionPacket(m_socket, m_timeoutSec, onBody, [this] { return m_stop.load(); });
    if (r >= 0) {
        if (r == 1) m_lastReceiveMs = nowMs();
        // Then every frame that had arrived whole by now: a robot that sends more than one frame
        // a turn is heard at once. What arrives meanwhile waits for the next turn, and the
        // reading has a time limit, so a flood cannot keep the turn from its heart-beat and
        // time-outs.
        const int64_t until = nowMs() + kTurnReadLimitMs;
        r = robotwire::ReadBufferedSessionPackets(m_socket, robotwire::BufferedBytes(m_socket), onBody,
                                                  [&] { return !m_stop && nowMs() < until; });
        if (r > 0) m_lastReceiveMs = nowMs();
    }
    if (r < 0) {
        setLoggedIn(false);
        endWith(DISCONNECT_RECEIVE_ERROR);
        return false;
    }
    return true;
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

void CQORSocketSessionImpl::endWith(LPARAM reason)
{
    if (!m_stop.exchange(true)) post(SESSION_DISCONNECTED, reason);
}

// ---- the replies the TCP session reads its own way ----

void CQORSocketSessionImpl::HandleLoginReply(const uint8_t* p, size_t n)
{
    if (const auto result = robotwire::readLoginReply(p, n)) {
        if (*result == 0) {
            // Set before the post, so that the handler's first request is let through.
            setLoggedIn(true);
            post(SESSION_LOGGED_IN);
        } else if (!m_stop.exchange(true)) {
            // The robot's result goes along, so that the user can be told why.
            post(SESSION_LOGIN_REFUSED, LPARAM(*result));
        }
    }
}

void CQORSocketSessionImpl::HandleFirmwareReply(const uint8_t* p, size_t n)
{
    if (auto target = robotwire::readSendFileReply(p, n); target && m_events)
        m_events->OnSendFirmwareReady(&*target);
}

void CQORSocketSessionImpl::AfterActionList() {}

void CQORSocketSessionImpl::HandleOtherReply(int, const uint8_t*, size_t) {}
