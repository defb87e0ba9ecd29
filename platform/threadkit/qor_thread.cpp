#include "platform/threadkit/qor_thread.h"

#include "platform/message.h"

#include <QCoreApplication>
#include <QThread>

#include <thread>

struct QORThread::Handle {
    std::thread thread;
    std::atomic<bool> ended{false};
};

void QORThread::Event::set()
{
    {
        std::lock_guard lk(m);
        signalled = true;
    }
    cv.notify_all();
}

void QORThread::Event::reset()
{
    std::lock_guard lk(m);
    signalled = false;
}

bool QORThread::Event::isSet() const
{
    std::lock_guard lk(m);
    return signalled;
}

namespace
{

std::atomic<DWORD> g_nextThreadId{1};

bool onUserInterfaceThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

QORThread::QORThread() = default;

QORThread::~QORThread()
{
    // A derived class stops its thread first; a handle of a thread that has ended is still
    // closed here, one still working is left alone.
    Handle* h = m_hThread.load();
    if (h && h->ended.load()) {
        h->thread.join();
        delete h;
    }
}

bool QORThread::Start()
{
    if (!m_hThread.load()) {
        // Reset before the thread exists: a thread that ends at once must leave the event set.
        m_hStoppedEvent.reset();
        auto* h = new Handle;
        m_dwThreadId = g_nextThreadId.fetch_add(1);
        h->thread = std::thread([this, h] {
            ThreadProc(this);
            h->ended.store(true);
            qor::wakePumpingWaits();
        });
        m_hThread.store(h);
        return true;
    }
    m_hStoppedEvent.reset();
    return true;
}

unsigned QORThread::ThreadProc(void* self)
{
    auto* t = static_cast<QORThread*>(self);
    t->Run();
    t->m_hStoppedEvent.set();
    return 0;
}

void QORThread::Stop()
{
    Handle* h = m_hThread.exchange(nullptr);
    if (!h) return;
    if (onUserInterfaceThread()) qor::pumpingWait([h] { return h->ended.load(); });
    h->thread.join();
    delete h;
}

bool QORThread::IsStoppedSignalled() const
{
    return m_hStoppedEvent.isSet();
}
