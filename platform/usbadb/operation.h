// One running detection operation: its time limit on the program's clock and the means to
// interrupt it from another thread. Every wait of an operation goes through here, so a cancel
// or the limit ends it wherever it waits.
#pragma once

#include "common/qor_types.h"

#include <QtGlobal>

#include <atomic>

struct pollfd;

namespace qor::usbadb
{

enum class WaitResult { Ready, Cancelled, TimedOut };

class Operation
{
public:
    explicit Operation(DWORD limitMs);
    ~Operation();
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    // Any thread; every wait of the operation, present or later, answers Cancelled.
    void cancel();
    bool cancelled() const { return m_cancelled.load(std::memory_order_acquire); }
    // True once the operation's limit has passed on the program's clock (qor::tickCount).
    bool expired() const { return remainingMs() == 0; }
    DWORD remainingMs() const;

    // Waits until one of fds (at most 3) has an event (revents filled), the operation is
    // cancelled, or the step's limit passes; a step never outlives the operation's limit
    // (stepLimitMs < 0: the operation's limit alone).
    WaitResult wait(pollfd* fds, int count, qint64 stepLimitMs = -1);
    // Waits until ready() is true, checking every pollMs of wall-clock time, within the step's
    // limit (at most the operation's).
    template <typename Ready> WaitResult waitUntil(Ready ready, qint64 stepLimitMs, int pollMs)
    {
        const DWORD start = elapsedMs();
        for (;;) {
            if (ready()) return WaitResult::Ready;
            if (qint64(elapsedMs() - start) >= stepLimitMs) return WaitResult::TimedOut;
            if (const WaitResult w = pause(pollMs); w != WaitResult::Ready) return w;
        }
    }
    // Pauses about realMs of wall-clock time (a polling interval, not a limit), ending early
    // on a cancel or at the operation's limit.
    WaitResult pause(int realMs);

private:
    DWORD elapsedMs() const;

    int m_eventFd = -1;
    std::atomic<bool> m_cancelled{false};
    const DWORD m_start;
    const DWORD m_limit;
};

} // namespace qor::usbadb
