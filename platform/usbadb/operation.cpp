#include "platform/usbadb/operation.h"

#include "platform/clock.h"

#include <algorithm>
#include <chrono>

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace qor::usbadb
{
namespace
{
// How often a wait looks at the clock: a clock a test advances by hand moves without waking
// anyone, so a wait never sleeps longer than this at a time.
constexpr int kClockSliceMs = 20;
} // namespace

Operation::Operation(DWORD limitMs) : m_start(qor::tickCount()), m_limit(limitMs)
{
    m_eventFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

Operation::~Operation()
{
    if (m_eventFd >= 0) ::close(m_eventFd);
}

void Operation::cancel()
{
    m_cancelled.store(true, std::memory_order_release);
    if (m_eventFd >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(m_eventFd, &one, sizeof one);
    }
}

// Differences of tick counts, which wrap.
DWORD Operation::elapsedMs() const
{
    return qor::tickCount() - m_start;
}

DWORD Operation::remainingMs() const
{
    const DWORD elapsed = elapsedMs();
    return elapsed >= m_limit ? 0 : m_limit - elapsed;
}

WaitResult Operation::wait(pollfd* fds, int count, qint64 stepLimitMs)
{
    Q_ASSERT(count >= 0 && count <= 3);
    const DWORD stepStart = qor::tickCount();
    pollfd all[4];
    for (;;) {
        if (cancelled()) return WaitResult::Cancelled;
        qint64 left = remainingMs();
        if (stepLimitMs >= 0)
            left = std::min<qint64>(left, stepLimitMs - DWORD(qor::tickCount() - stepStart));
        if (left <= 0) return WaitResult::TimedOut;
        for (int i = 0; i < count; ++i) {
            all[i] = fds[i];
            all[i].revents = 0;
        }
        all[count] = {m_eventFd, POLLIN, 0};
        const int n = ::poll(all, nfds_t(m_eventFd >= 0 ? count + 1 : count),
                             int(std::min<qint64>(left, kClockSliceMs)));
        if (n < 0 && errno != EINTR) {
            // Nothing to wait on any more: let the caller read and meet the error itself.
            for (int i = 0; i < count; ++i)
                fds[i].revents = POLLERR;
            return WaitResult::Ready;
        }
        if (n <= 0) continue;
        if (m_eventFd >= 0 && all[count].revents) return WaitResult::Cancelled;
        for (int i = 0; i < count; ++i)
            fds[i].revents = all[i].revents;
        return WaitResult::Ready;
    }
}

WaitResult Operation::pause(int realMs)
{
    for (int waited = 0;;) {
        if (cancelled()) return WaitResult::Cancelled;
        if (expired()) return WaitResult::TimedOut;
        if (waited >= realMs) return WaitResult::Ready;
        const int slice = std::min(kClockSliceMs, realMs - waited);
        pollfd p{m_eventFd, POLLIN, 0};
        if (::poll(&p, m_eventFd >= 0 ? 1 : 0, slice) > 0) return WaitResult::Cancelled;
        waited += slice;
    }
}

} // namespace qor::usbadb
