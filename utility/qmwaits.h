// Internal: how qmLibu waits. A wait on the user-interface thread keeps dispatching window
// messages, so a worker that is blocked in a send to a window of that thread can finish;
// other threads block plainly. Not part of the library's interface.
#pragma once

#include "utility/qmlock.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace qmLib
{

struct qmLockAccess {
    static std::recursive_mutex& raw(qmCriticalSection& cs) { return cs.m_cs; }
};

namespace waits
{

// True on the thread of the application object, the one that runs the window message loop.
bool onUiThread();

// Waits until ready() is true: pumping on the user-interface thread, else polling the
// condition after each wake (wakeAll) or every few milliseconds.
void waitUntil(const std::function<bool()>& ready);

// Wakes every waitUntil so it re-checks at once; call after making a condition true.
void wakeAll();

// Enters a recursive mutex; on the user-interface thread, window messages keep being
// dispatched while another thread holds it.
void lockPumping(std::recursive_mutex& m);

// A thread that says when it has ended, so that its joiner can wait without blocking the
// user-interface thread.
class Thread
{
public:
    Thread() = default;
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    void start(std::function<void()> body);
    bool running() const { return m_thread.joinable(); }
    // Waits for the end (pumping on the user-interface thread) and joins; nothing to do when
    // no thread was started.
    void join();
    DWORD id() const { return m_id.load(); }

private:
    std::thread m_thread;
    std::atomic<bool> m_ended{false};
    std::atomic<DWORD> m_id{0};
};

} // namespace waits
} // namespace qmLib
