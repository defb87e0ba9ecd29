/*
 * Provides the interruptible waiting, connecting, receiving and sending that the file sessions
 * build on. Each blocking step goes through waitFor(), which polls the socket together with the
 * stop signal, so Raise() on one thread promptly ends a wait on another. ReceiveUntil() and
 * SendOnce() share one result code: a positive byte count, 0 for nothing moved, -2 for a stop;
 * only receiving uses -1, for an error or a closed connection. The timings are process-wide
 * atomics that a session copies once when it runs.
 */
#include "robotlink/socket/file_session_io.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

namespace qorsocket
{

namespace
{

// The starting values come from the defaults of FileSessionTiming, so they are written down in one
// place only.
std::atomic<int> g_chunkPauseMs{FileSessionTiming().chunkPauseMs};
std::atomic<int> g_pausedTurnMs{FileSessionTiming().pausedTurnMs};
std::atomic<int> g_connectWindowMs{FileSessionTiming().connectWindowMs};
std::atomic<int> g_connectAttemptMs{FileSessionTiming().connectAttemptMs};
std::atomic<int> g_retryGapMs{FileSessionTiming().retryGapMs};

enum class Wait { Ready, TimedOut, Stopped, Failed };

// Waits for `events` on sock (or only for the stop signal when sock is negative) until the
// deadline.
Wait waitFor(int sock, short events, int64_t us, const StopSignal& stop)
{
    // Fixed once on the steady clock, so interrupted polls do not lengthen the wait and changes of
    // the system time do not matter.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::microseconds(std::max<int64_t>(us, 0));
    for (;;) {
        // Checked before the socket, so a stop wins even when data is ready.
        if (stop.Raised()) return Wait::Stopped;
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
            deadline - std::chrono::steady_clock::now());
        const int64_t l = std::max<int64_t>(left.count(), 0);
        pollfd fds[2];
        nfds_t n = 0;
        if (stop.Fd() >= 0) fds[n++] = {stop.Fd(), POLLIN, 0};
        // The socket is entry 1 behind the eventfd, or entry 0 when there is none.
        const nfds_t sockIndex = n;
        if (sock >= 0) fds[n++] = {sock, events, 0};
        // Without an eventfd the stop flag is looked at every 20 ms.
        const int64_t slice = stop.Fd() >= 0 ? l : std::min<int64_t>(l, 20000);
        // 2500000 µs become 2 s and 500000000 ns.
        timespec ts{time_t(slice / 1000000), long(slice % 1000000) * 1000};
        const int r = ppoll(fds, n, &ts, nullptr);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return Wait::Failed;
        if (stop.Raised()) return Wait::Stopped;
        // Any returned event counts, errors and hang-ups included; the caller's next socket call
        // then finds out which it was.
        if (r > 0 && sock >= 0 && fds[sockIndex].revents) return Wait::Ready;
        // A wait of 0 still polls once. Without an eventfd, 50 ms run as slices of about 20, 20
        // and 10 ms, and only the slice that covers all the time left ends the wait.
        if (l == 0 || (r == 0 && slice == l)) return Wait::TimedOut;
    }
}

bool setNonBlocking(int sock, bool on)
{
    const int flags = fcntl(sock, F_GETFL, 0);
    // Changes the one flag and writes the others back as they were.
    return flags >= 0 && fcntl(sock, F_SETFL, on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK)) == 0;
}

// One attempt on a fresh socket; the socket is closed unless connected.
ConnectResult connectOnce(const sockaddr_in& address, int timeoutMs, const StopSignal& stop, int* out)
{
    const int sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (sock < 0) return ConnectResult::Failed;
    ConnectResult result = ConnectResult::Failed;
    // Non-blocking mode makes connect() return at once, so that waitFor() can apply the attempt's
    // timeout and the stop signal.
    if (setNonBlocking(sock, true)) {
        if (::connect(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            result = ConnectResult::Connected;
        } else if (errno == EINPROGRESS) {
            const Wait w = waitFor(sock, POLLOUT, int64_t(timeoutMs) * 1000, stop);
            if (w == Wait::Stopped) {
                result = ConnectResult::Stopped;
            } else if (w == Wait::Ready) {
                // Writable also means "failed": the socket error tells which.
                int error = 0;
                socklen_t len = sizeof error;
                if (getsockopt(sock, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0)
                    result = ConnectResult::Connected;
            }
        }
    }
    // The socket is handed over in blocking mode again. If that cannot be restored, it is closed
    // below and the attempt counts as failed.
    if (result == ConnectResult::Connected && setNonBlocking(sock, false)) {
        *out = sock;
        return result;
    }
    ::close(sock);
    return result == ConnectResult::Connected ? ConnectResult::Failed : result;
}

} // namespace

// A running transfer keeps the copy it took at the start of Run(); new values apply to later runs.
void SetFileSessionTimingForTesting(const FileSessionTiming& t)
{
    g_chunkPauseMs = t.chunkPauseMs;
    g_pausedTurnMs = t.pausedTurnMs;
    g_connectWindowMs = t.connectWindowMs;
    g_connectAttemptMs = t.connectAttemptMs;
    g_retryGapMs = t.retryGapMs;
}

FileSessionTiming CurrentFileSessionTiming()
{
    FileSessionTiming t;
    t.chunkPauseMs = g_chunkPauseMs;
    t.pausedTurnMs = g_pausedTurnMs;
    t.connectWindowMs = g_connectWindowMs;
    t.connectAttemptMs = g_connectAttemptMs;
    t.retryGapMs = g_retryGapMs;
    return t;
}

// The count has no fixed starting point in calendar time, so only differences between two results
// mean something.
int64_t SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// If eventfd() fails, m_fd is negative and waitFor() falls back to checking the flag in short
// slices. The non-blocking mode keeps the read in Clear() from hanging when nothing was raised.
StopSignal::StopSignal() : m_fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

StopSignal::~StopSignal()
{
    if (m_fd >= 0) ::close(m_fd);
}

void StopSignal::Raise()
{
    // The flag is set before the eventfd becomes readable, so a waiter woken by the descriptor
    // finds it set.
    m_raised = true;
    if (m_fd >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_fd, &one, sizeof one);
    }
}

void StopSignal::Clear()
{
    if (m_fd >= 0) {
        uint64_t value = 0;
        // One read resets the counter to zero, however often Raise() was called. Clear only when
        // no thread is waiting, or it could miss the stop.
        [[maybe_unused]] const ssize_t n = ::read(m_fd, &value, sizeof value);
    }
    m_raised = false;
}

bool StopSignal::Sleep(int ms) const
{
    // True only if the full time has passed; a stop or a failed poll gives false.
    return waitFor(-1, 0, int64_t(std::max(ms, 0)) * 1000, *this) == Wait::TimedOut;
}

ConnectResult ConnectPhase(const char* ipv4, int port, int64_t startMs, const FileSessionTiming& timing,
                           const StopSignal& stop, int* sock)
{
    *sock = -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    // An unusable address or port is not refused at once: it fails each turn without a socket
    // until the window closes, like a robot that does not answer.
    const bool valid = ipv4 && port > 0 && port <= 65535 && inet_pton(AF_INET, ipv4, &address.sin_addr) == 1;
    for (;;) {
        const int64_t attemptStart = SteadyMs();
        const ConnectResult r =
            valid ? connectOnce(address, timing.connectAttemptMs, stop, sock) : ConnectResult::Failed;
        if (r != ConnectResult::Failed) return r;
        // Tested after the attempt, so at least one is made. With a window of 3000 ms and a gap of
        // 500, an attempt refused at 2900 is followed by a last one at 3400.
        if (attemptStart - startMs >= timing.connectWindowMs) return ConnectResult::Failed;
        // A refused connect fails at once here: space the attempts instead of spinning.
        const int64_t gap = attemptStart + timing.retryGapMs - SteadyMs();
        if (gap > 0 && !stop.Sleep(int(gap))) return ConnectResult::Stopped;
        if (stop.Raised()) return ConnectResult::Stopped;
    }
}

int ReceiveUntil(int sock, void* buffer, int size, int64_t us, const StopSignal& stop)
{
    if (sock < 0) return -1;
    if (!buffer || size <= 0) return 0;
    switch (waitFor(sock, POLLIN, us, stop)) {
    case Wait::Stopped:
        return -2;
    case Wait::TimedOut:
        return 0;
    case Wait::Failed:
        return -1;
    case Wait::Ready:
        break;
    }
    for (;;) {
        const ssize_t n = ::recv(sock, buffer, size_t(size), MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        // The socket can turn out empty despite the poll; that is treated as a timeout and not as
        // an error.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
        // recv() gives 0 when the robot has closed the connection, which is reported as -1 to keep
        // it apart from a timeout.
        return n > 0 ? int(n) : -1;
    }
}

int SendOnce(int sock, const void* data, int length, const StopSignal& stop)
{
    if (sock < 0 || !data || length <= 0) return 0;
    // Waits up to 10 seconds for room in the send buffer.
    switch (waitFor(sock, POLLOUT, 10 * 1000000LL, stop)) {
    case Wait::Stopped:
        return -2;
    case Wait::TimedOut:
    case Wait::Failed:
        return 0;
    case Wait::Ready:
        break;
    }
    for (;;) {
        // MSG_NOSIGNAL turns a broken connection into an error return; otherwise SIGPIPE would by
        // default end the process.
        const ssize_t n = ::send(sock, data, size_t(length), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        return n > 0 ? int(n) : 0;
    }
}

} // namespace qorsocket
