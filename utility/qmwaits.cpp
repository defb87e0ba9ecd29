/*
 * Blocks a thread until a condition holds without starving window messages: the application
 * object's thread waits by pumping, while other threads sleep on one shared condition variable.
 * Code that makes a condition true then calls wakeAll, which advances a sequence number for the
 * sleepers and wakes the pumping waits. Thread uses the same path, setting its end flag before it
 * wakes its joiner.
 */
#include "utility/qmwaits.h"

#include "platform/message.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <condition_variable>

namespace qmLib::waits
{
namespace
{

// Wakes plain (non-pumping) waiters; never destroyed, so threads may end after unloading.
struct Wakeup {
    std::mutex m;
    std::condition_variable cv;
    uint64_t seq = 0;
};

Wakeup& wakeup()
{
    static Wakeup* w = new Wakeup;
    return *w;
}

} // namespace

bool onUiThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app && app->thread() == QThread::currentThread();
}

void waitUntil(const std::function<bool()>& ready)
{
    if (onUiThread()) {
        qor::pumpingWait(ready);
        return;
    }
    Wakeup& w = wakeup();
    std::unique_lock lk(w.m);
    // ready runs with w.m held, so it must not call wakeAll, which takes the same mutex. The 20 ms
    // limit catches conditions that become true without a wake.
    while (!ready()) {
        const uint64_t seen = w.seq;
        w.cv.wait_for(lk, std::chrono::milliseconds(20), [&] { return w.seq != seen; });
    }
}

void wakeAll()
{
    {
        Wakeup& w = wakeup();
        std::lock_guard lk(w.m);
        ++w.seq;
        w.cv.notify_all();
    }
    if (QCoreApplication::instance()) qor::wakePumpingWaits();
}

void lockPumping(std::recursive_mutex& m)
{
    if (m.try_lock()) return;
    if (onUiThread())
        qor::pumpingWait([&] { return m.try_lock(); });
    else
        m.lock();
}

Thread::~Thread()
{
    join();
}

void Thread::start(std::function<void()> body)
{
    m_ended = false;
    m_id = 0;
    m_thread = std::thread([this, body = std::move(body)] {
        m_id = GetCurrentThreadId();
        body();
        m_ended = true;
        wakeAll();
    });
}

void Thread::join()
{
    if (!m_thread.joinable()) return;
    if (m_thread.get_id() != std::this_thread::get_id()) waitUntil([this] { return m_ended.load(); });
    m_thread.join();
}

} // namespace qmLib::waits
