// The send thread's turn: sends the queued frames in order, one bounded attempt per turn.
#include "robotlink/socket/socket_session.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

namespace
{
constexpr int kSendPauseMs = 100;
} // namespace

int CQORSocketSessionImpl::SendNext()
{
    // A frame that left lets the next one go at once; a socket that is not writable was already
    // waited for; anything else pauses.
    return SendHead(kSendPauseMs) == SendTurn::Idle ? kSendPauseMs : 0;
}

CQORSocketSessionImpl::SendTurn CQORSocketSessionImpl::SendHead(int pauseMs)
{
    {
        QORAutoLock queueLock(&m_queueLock);
        if (m_queue.empty()) return SendTurn::Idle;
    }
    // The socket lock keeps the descriptor open while it is used here; the queue lock is taken
    // only around a send that cannot block, so SendRaw never waits on a robot that stopped
    // reading.
    std::lock_guard socketLock(m_socketLock);
    if (m_socket < 0) return SendTurn::Idle;
    pollfd pfd{m_socket, POLLOUT, 0};
    int ready;
    do
        ready = ::poll(&pfd, 1, pauseMs);
    while (ready < 0 && errno == EINTR);
    if (ready == 0) return SendTurn::Waited;
    if (ready < 0) return SendTurn::Idle;

    QORAutoLock queueLock(&m_queueLock);
    if (m_queue.empty()) return SendTurn::Idle;
    CDataSend& head = m_queue.front();
    ssize_t sent;
    do
        sent = ::send(m_socket, head.data.data() + head.sent, head.data.size() - head.sent,
                      MSG_NOSIGNAL | MSG_DONTWAIT);
    while (sent < 0 && errno == EINTR);
    if (sent < 0) return SendTurn::Idle; // stays at the head and is tried again after a pause
    head.sent += size_t(sent);
    if (head.sent < head.data.size()) return SendTurn::Waited;
    m_queue.pop_front();
    return SendTurn::Sent;
}
