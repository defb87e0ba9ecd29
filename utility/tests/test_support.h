// Helpers of qmLibu's tests: a gate that tasks and handlers block on, and a thread that owns a
// message window and handles what is sent to it.
#pragma once

#include "platform/message.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace qmtest
{

// Closed until open(); wait() blocks while closed.
class Gate
{
public:
    void open()
    {
        {
            std::lock_guard lk(m_m);
            m_open = true;
        }
        m_cv.notify_all();
    }
    void wait()
    {
        std::unique_lock lk(m_m);
        m_cv.wait(lk, [this] { return m_open; });
    }

private:
    std::mutex m_m;
    std::condition_variable m_cv;
    bool m_open = false;
};

// Waits (dispatching window messages on this thread) until ready() or a generous limit that
// only a hang reaches. True when ready.
inline bool eventually(const std::function<bool()>& ready)
{
    return qor::pumpingWait(ready, 20000);
}

// Spins without dispatching anything, as a thread that is busy elsewhere would.
inline bool spinUntil(const std::function<bool()>& ready)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!ready()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::yield();
    }
    return true;
}

// A thread of its own with one message window, handling sent messages until destroyed.
class WindowThread
{
public:
    explicit WindowThread(std::function<void(qor::MessageWindow&)> setup)
    {
        m_thread = std::thread([this, setup = std::move(setup)] {
            qor::MessageWindow window;
            setup(window);
            m_hwnd = window.hwnd();
            m_ready = true;
            qor::pumpingWait([this] { return m_done.load(); });
        });
        spinUntil([this] { return m_ready.load(); });
    }
    ~WindowThread()
    {
        m_done = true;
        qor::wakePumpingWaits();
        m_thread.join();
    }
    HWND hwnd() const { return m_hwnd; }

private:
    std::thread m_thread;
    std::atomic<HWND> m_hwnd{nullptr};
    std::atomic<bool> m_ready{false};
    std::atomic<bool> m_done{false};
};

} // namespace qmtest
