// One running detection operation: its time limit on the program's clock and the means to
// interrupt it from another thread. Every wait of an operation goes through here, so a cancel
// or the limit ends it wherever it waits.
#pragma once

#include <QtGlobal>

#include <atomic>

struct pollfd;

namespace qor::usbadb
{

enum class WaitResult { Ready, Cancelled, TimedOut };

class Operation
{
public:
    explicit Operation(qint64 limitMs);
    ~Operation();
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    // Any thread; every wait of the operation, present or later, answers Cancelled.
    void cancel();
    bool cancelled() const { return m_cancelled.load(std::memory_order_acquire); }
    // True once the operation's limit has passed on the program's clock.
    bool expired() const;

    // Waits until one of fds (at most 3) has an event (revents filled), the operation is
    // cancelled, or the step's limit passes; a step never outlives the operation's limit
    // (stepLimitMs < 0: the operation's limit alone).
    WaitResult wait(pollfd* fds, int count, qint64 stepLimitMs = -1);
    // Pauses about realMs of wall-clock time (a polling interval, not a limit), ending early
    // on a cancel or at the operation's limit.
    WaitResult pause(int realMs);

private:
    int m_eventFd = -1;
    std::atomic<bool> m_cancelled{false};
    const qint64 m_deadline;
};

// The program's clock in milliseconds; the limits of every operation are measured on it.
qint64 clockNowMs();

} // namespace qor::usbadb
