/*
 * A record travels from Alloc through PostEvent into m_queue, where posterLoop takes it out on the
 * poster thread and deliver passes it to the message layer. Thread targets are resolved through a
 * process-wide map from thread id to window, which GetThreadMessageWindow fills and the end of the
 * thread clears. The queue and the two flags change only under m_lock, and m_wake tells the poster
 * to look at them again. Nothing is delivered before Start, and Start may follow a Stop.
 */
#include "utility/qmeventnotify.h"

#include "platform/message.h"
#include "utility/qmwaits.h"

#include <map>
#include <mutex>

namespace qmLib
{
namespace
{

struct ThreadWindows {
    std::mutex m;
    std::map<DWORD, HWND> byThread;
};

// Never destroyed: threads may end after this library's statics are gone.
ThreadWindows& threadWindows()
{
    static auto* t = new ThreadWindows;
    return *t;
}

// Lives in thread-local storage, so its destructor runs as the thread ends and removes the
// thread's window.
struct ThreadWindowHolder {
    qor::MessageWindow* window = nullptr;
    DWORD threadId = 0;
    ~ThreadWindowHolder()
    {
        if (!window) return;
        {
            // The entry goes before the window does, so a lookup from here on finds no handle to a
            // window being deleted. The lock is released before the delete.
            std::lock_guard lk(threadWindows().m);
            threadWindows().byThread.erase(threadId);
        }
        delete window;
    }
};

HWND threadWindow(DWORD threadId)
{
    std::lock_guard lk(threadWindows().m);
    auto it = threadWindows().byThread.find(threadId);
    return it == threadWindows().byThread.end() ? nullptr : it->second;
}

void deleteAll(std::deque<qmEvent*>& events)
{
    for (qmEvent* e : events)
        delete e;
    events.clear();
}

} // namespace

qor::MessageWindow* GetThreadMessageWindow()
{
    thread_local ThreadWindowHolder holder;
    if (!holder.window) {
        holder.window = new qor::MessageWindow;
        holder.threadId = GetCurrentThreadId();
        std::lock_guard lk(threadWindows().m);
        // Assignment, not insertion, so a thread id the system has reused gets the new window.
        threadWindows().byThread[holder.threadId] = holder.window->hwnd();
    }
    return holder.window;
}

qmEventNotify::qmEventNotify() = default;

qmEventNotify::~qmEventNotify()
{
    Stop();
}

qmEventNotify* qmEventNotify::Create()
{
    return new qmEventNotify;
}

void qmEventNotify::Release()
{
    delete this;
}

qmEvent* qmEventNotify::Alloc(DWORD threadId, DWORD msg, UINT wParam, LONG lParam)
{
    auto* e = new qmEvent;
    e->nKind = qmEvent::PostToThread;
    e->nTarget = threadId;
    e->nMsg = msg;
    e->wParam = wParam;
    e->lParam = lParam;
    return e;
}

qmEvent* qmEventNotify::Alloc(HWND window, DWORD msg, UINT wParam, LONG lParam)
{
    auto* e = new qmEvent;
    e->nKind = qmEvent::SendToWindow;
    e->nTarget = reinterpret_cast<uintptr_t>(window);
    e->nMsg = msg;
    e->wParam = wParam;
    e->lParam = lParam;
    return e;
}

void qmEventNotify::Recycle(qmEvent* event)
{
    delete event;
}

// Accepts records whether or not the poster runs. One posted before Start or during Suspend waits
// in the queue until delivery begins or Stop discards it.
int qmEventNotify::PostEvent(qmEvent* event)
{
    if (!event) return 0;
    {
        std::lock_guard lk(qmLockAccess::raw(m_lock));
        m_queue.push_back(event);
    }
    m_wake.notify_all();
    return 1;
}

void qmEventNotify::Start()
{
    // m_thread marks a running poster. Only the owner's calls touch it, so it needs no lock.
    if (m_thread) return;
    {
        std::lock_guard lk(qmLockAccess::raw(m_lock));
        m_bRun = true;
        // Must be cleared before the thread starts: a flag left over from an earlier Stop would
        // make posterLoop return at once.
        m_bStop = false;
    }
    m_thread = std::make_unique<waits::Thread>();
    m_thread->start([this] { posterLoop(); });
}

void qmEventNotify::Stop()
{
    std::deque<qmEvent*> dropped;
    {
        std::lock_guard lk(qmLockAccess::raw(m_lock));
        // Takes the whole queue under the lock and deletes it outside. A record being delivered
        // has already left the queue, so posterLoop alone deletes that one.
        dropped.swap(m_queue);
        m_bRun = false;
        m_bStop = true;
    }
    m_wake.notify_all();
    deleteAll(dropped);
    if (m_thread) {
        m_thread->join();
        m_thread.reset();
    }
}

void qmEventNotify::Suspend()
{
    // No wake-up is needed, since clearing the flag can only keep the poster asleep.
    std::lock_guard lk(qmLockAccess::raw(m_lock));
    m_bRun = false;
}

void qmEventNotify::Resume()
{
    {
        std::lock_guard lk(qmLockAccess::raw(m_lock));
        m_bRun = true;
    }
    m_wake.notify_all();
}

void qmEventNotify::posterLoop()
{
    std::unique_lock lk(qmLockAccess::raw(m_lock));
    for (;;) {
        // Sleeps until there is something to deliver or the poster must end.
        m_wake.wait(lk, [this] { return m_bStop || (m_bRun && !m_queue.empty()); });
        if (m_bStop) return;
        qmEvent* event = m_queue.front();
        m_queue.pop_front();
        // Unlocked during delivery so that other threads, and the handler itself, can post. The
        // lock is taken again before the flags and the queue are read.
        lk.unlock();
        deliver(*event);
        delete event;
        lk.lock();
    }
}

void qmEventNotify::deliver(const qmEvent& event)
{
    switch (event.nKind) {
    case qmEvent::PostToThread:
        // The target field is as wide as a pointer; without this check the cast to DWORD could cut
        // a large value down to another thread's id.
        if (event.nTarget <= UINT32_MAX) {
            // Looked up at delivery, not at posting, so the thread may still create its window
            // while the record waits.
            if (HWND hwnd = threadWindow(DWORD(event.nTarget)))
                qor::PostMessage(hwnd, event.nMsg, event.wParam, event.lParam);
        }
        break;
    case qmEvent::SendToWindow:
        qor::SendMessage(reinterpret_cast<HWND>(event.nTarget), event.nMsg, event.wParam, event.lParam);
        break;
    default:
        break;
    }
}

} // namespace qmLib
