// What the file push and receive sessions share: their time constants (with a test-only seam),
// a stop signal that wakes every wait of a worker thread (discovery's too), and socket waits
// that end early when the session is reset.
//
// Rules:
// - The timing is read once by each transfer thread when it starts; SetFileSessionTimingForTesting
//   changes it for threads started afterwards, process-wide. Programs never call it.
// - A StopSignal is raised by the user's thread (reset) and read by the transfer thread; every
//   wait below returns at once when it is raised.
// - The socket functions are called on the transfer thread only; the socket is closed only after
//   that thread has stopped.
#pragma once

#include "robotlink/socket/socket_export.h"

#include <atomic>
#include <cstdint>

namespace qorsocket
{

struct FileSessionTiming {
    int chunkPauseMs = 100;      // after each chunk
    int pausedTurnMs = 1000;     // one turn of a paused transfer
    int connectWindowMs = 10000; // attempts may begin this long after the thread started
    int connectAttemptMs = 4000; // one connect attempt
    int retryGapMs = 250;        // least time between the starts of two connect attempts
};

// Test-only: shortens (or restores, with a default-constructed value) the time constants.
QOR_SOCKET_EXPORT void SetFileSessionTimingForTesting(const FileSessionTiming& timing);
FileSessionTiming CurrentFileSessionTiming();

class StopSignal
{
public:
    StopSignal();
    ~StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    void Raise();
    // Lowers the signal again; call only while no thread waits on it.
    void Clear();
    bool Raised() const { return m_raised.load(); }
    // Sleeps ms milliseconds; false when the signal was (or became) raised.
    bool Sleep(int ms) const;
    int Fd() const { return m_fd; }

private:
    int m_fd = -1; // eventfd, readable while raised
    std::atomic<bool> m_raised{false};
};

enum class ConnectResult { Connected, Failed, Stopped };

// The connect phase of a file session: a new TCP socket per attempt, attempts of
// connectAttemptMs, the next one begun (no sooner than retryGapMs after the last began) while
// less than connectWindowMs have passed since `startMs` (steady clock). On success *sock holds
// the connected socket.
ConnectResult ConnectPhase(const char* ipv4, int port, int64_t startMs, const FileSessionTiming& timing,
                           const StopSignal& stop, int* sock);

// Waits up to `us` microseconds for data, then receives at most size bytes once: the count,
// 0 on time-out, -1 for an error or a closed connection, -2 when stopped.
int ReceiveUntil(int sock, void* buffer, int size, int64_t us, const StopSignal& stop);

// Waits up to 10 s for room to send, then sends what fits of the bytes once: the count, 0 for a
// time-out or an error, -2 when stopped. Never raises SIGPIPE.
int SendOnce(int sock, const void* data, int length, const StopSignal& stop);

int64_t SteadyMs();

} // namespace qorsocket
