/*
 * Gives Qt objects window-style messages: numeric handles lead to windows whose handlers run on
 * the thread that created them. A post travels as a Qt event to dispatch(); a send from another
 * thread waits in the target thread's queue until drainSent() runs it there, while the sender
 * blocks but keeps serving sends made to itself. Where two locks nest, the registry's is taken
 * before a thread state's, and handlers run with neither held. Timers are Qt timers on the
 * window's thread, recorded a second time for the manual clock.
 */
#include "platform/message.h"

#include "platform/clock_detail.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace qor
{
namespace
{

struct ThreadState;

// One send between threads, shared by the waiting sender and the target's queue so that it
// outlives whichever lets go first. The sender's mutex guards result and done, not the target's.
struct SentItem {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result = 0;
    bool done = false;
    std::shared_ptr<ThreadState> sender;
};

// Per-thread queue of messages sent to this thread's windows from other threads.
struct ThreadState {
    std::mutex m;
    std::condition_variable cv;
    std::deque<std::shared_ptr<SentItem>> sent;
    bool dead = false;
    // A count rather than a flag: a waiter compares it with the number it read earlier, so a wake
    // that brings no queued send still ends its wait.
    uint64_t wakeSeq = 0;
    QAbstractEventDispatcher* waitingDispatcher = nullptr;

    void drainSent();
    void complete(const std::shared_ptr<SentItem>& item, LRESULT result);
    void shutdown();
    // Ends the pending sends to a window that is going away: their wake-up went with it.
    void cancelSentTo(HWND hwnd);
};

struct WindowEntry {
    MessageWindow* window;
    std::shared_ptr<ThreadState> state;
};

struct Registry {
    std::mutex m;
    std::unordered_map<uintptr_t, WindowEntry> windows;
    // The raw pointers hold because pumpingWait keeps its own reference to the state until its
    // entry is removed. A wait nested in another on the same thread lists the state twice.
    std::vector<ThreadState*> waiters;
    std::map<QString, UINT> names; // keys folded to lower case
    UINT nextName = 0xC000;
};

Registry& registry()
{
    // Never destroyed: windows and threads may outlive static destruction order.
    static Registry* r = new Registry;
    return *r;
}

// Handles count up and are not handed out again, so a stale handle finds no window instead of a
// newer one.
std::atomic<uintptr_t> g_nextHandle{0x10};

const QEvent::Type kPostedEvent = QEvent::Type(QEvent::registerEventType());
const QEvent::Type kWakeEvent = QEvent::Type(QEvent::registerEventType());

class PostedMessage : public QEvent
{
public:
    PostedMessage(UINT m, WPARAM w, LPARAM l) : QEvent(kPostedEvent), msg(m), wParam(w), lParam(l) {}
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// Ends every pending send to this thread when the thread exits, so no sender waits forever.
struct ThreadStateHolder {
    std::shared_ptr<ThreadState> state = std::make_shared<ThreadState>();
    ~ThreadStateHolder() { state->shutdown(); }
};

// The holder goes when its thread exits, but windows and pending items can keep the state itself
// alive; its dead flag then turns new sends away.
std::shared_ptr<ThreadState> currentState()
{
    thread_local ThreadStateHolder holder;
    return holder.state;
}

uintptr_t handleValue(HWND h)
{
    return reinterpret_cast<uintptr_t>(h);
}

MessageWindow* findWindowLocked(HWND hwnd)
{
    auto& r = registry();
    auto it = r.windows.find(handleValue(hwnd));
    return it == r.windows.end() ? nullptr : it->second.window;
}

// Call it without holding any thread state's mutex: it locks the sender's, and two threads
// completing each other's sends while holding their own would deadlock.
void ThreadState::complete(const std::shared_ptr<SentItem>& item, LRESULT result)
{
    auto s = item->sender;
    std::lock_guard lk(s->m);
    item->result = result;
    item->done = true;
    s->cv.notify_all();
}

void ThreadState::drainSent()
{
    for (;;) {
        // One item is taken per pass and the lock is released before dispatch, because the handler
        // may itself send or pump and so enter this function again on the same queue.
        std::shared_ptr<SentItem> item;
        {
            std::lock_guard lk(m);
            if (sent.empty()) return;
            item = sent.front();
            sent.pop_front();
        }
        MessageWindow* w = nullptr;
        {
            std::lock_guard lk(registry().m);
            w = findWindowLocked(item->hwnd);
        }
        // The window lives on this thread, so it cannot go away between lookup and dispatch.
        LRESULT r = w ? w->dispatch(item->msg, item->wParam, item->lParam) : 0;
        complete(item, r);
    }
}

void ThreadState::shutdown()
{
    std::deque<std::shared_ptr<SentItem>> pending;
    {
        std::lock_guard lk(m);
        // Set under the same lock as the swap, so a racing sender either queued in time and is
        // completed with 0 below, or sees the flag and returns 0 by itself.
        dead = true;
        pending.swap(sent);
    }
    for (auto& item : pending)
        complete(item, 0);
}

void ThreadState::cancelSentTo(HWND hwnd)
{
    std::deque<std::shared_ptr<SentItem>> cancelled;
    {
        std::lock_guard lk(m);
        for (auto it = sent.begin(); it != sent.end();) {
            if ((*it)->hwnd == hwnd) {
                cancelled.push_back(*it);
                it = sent.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& item : cancelled)
        complete(item, 0);
}

// Covers both ways a thread can wait: the condition variable, and a dispatcher blocked in
// processEvents, which a notify alone would not rouse. The dispatcher is called after the lock is
// released.
void wakeState(ThreadState* s)
{
    QAbstractEventDispatcher* d = nullptr;
    {
        std::lock_guard lk(s->m);
        ++s->wakeSeq;
        d = s->waitingDispatcher;
        s->cv.notify_all();
    }
    if (d) d->wakeUp();
}

} // namespace

struct MessageWindow::Private {
    std::mutex m;
    std::unordered_map<UINT, MessageHandler> handlers;
    DefaultMessageHandler defaultHandler;
    // Not guarded by m: SetTimer and KillTimer reach it through onWindowThread, so it is touched
    // on the window's thread.
    std::unordered_map<UINT_PTR, QTimer*> timers;
};

MessageWindow::MessageWindow(QObject* parent)
    : QObject(parent), d(std::make_unique<Private>()),
      m_hwnd(reinterpret_cast<HWND>(g_nextHandle.fetch_add(1)))
{
    auto& r = registry();
    std::lock_guard lk(r.m);
    // Sends are queued on the state of the constructing thread. The window must stay on that
    // thread: after a move, the wake event would drain the new thread's queue and leave the send
    // waiting.
    r.windows.emplace(handleValue(m_hwnd), WindowEntry{this, currentState()});
}

MessageWindow::~MessageWindow()
{
    std::shared_ptr<ThreadState> state;
    {
        auto& r = registry();
        std::lock_guard lk(r.m);
        auto it = r.windows.find(handleValue(m_hwnd));
        if (it != r.windows.end()) {
            state = it->second.state;
            r.windows.erase(it);
        }
    }
    // Sends are queued under the registry lock while the window is listed, so none can arrive
    // after this.
    if (state) state->cancelSentTo(m_hwnd);
    detail::forgetTimersOf(m_hwnd);
}

void MessageWindow::on(UINT msg, MessageHandler handler)
{
    std::lock_guard lk(d->m);
    d->handlers[msg] = std::move(handler);
}

void MessageWindow::off(UINT msg)
{
    std::lock_guard lk(d->m);
    d->handlers.erase(msg);
}

void MessageWindow::setDefaultHandler(DefaultMessageHandler handler)
{
    std::lock_guard lk(d->m);
    d->defaultHandler = std::move(handler);
}

LRESULT MessageWindow::dispatch(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The handler is copied out and called unlocked, so it may call on(), off() or dispatch() on
    // this window, and even replace itself while it runs.
    MessageHandler h;
    DefaultMessageHandler dh;
    {
        std::lock_guard lk(d->m);
        auto it = d->handlers.find(msg);
        if (it != d->handlers.end())
            h = it->second;
        else
            dh = d->defaultHandler;
    }
    if (h) return h(wParam, lParam);
    if (dh) return dh(msg, wParam, lParam);
    return 0;
}

bool MessageWindow::event(QEvent* e)
{
    if (e->type() == kPostedEvent) {
        auto* pm = static_cast<PostedMessage*>(e);
        dispatch(pm->msg, pm->wParam, pm->lParam);
        return true;
    }
    // One wake event can drain several sends, including those for other windows of this thread;
    // the later wake events then find the queue empty.
    if (e->type() == kWakeEvent) {
        currentState()->drainSent();
        return true;
    }
    return QObject::event(e);
}

MessageWindow* messageWindow(QObject* owner)
{
    if (!owner) return nullptr;
    if (auto* w = qobject_cast<MessageWindow*>(owner)) return w;
    auto* existing =
        owner->findChild<MessageWindow*>(QStringLiteral("qor_message_window"), Qt::FindDirectChildrenOnly);
    if (existing) return existing;
    // As a child, the window is destroyed with its owner. Qt wants parent and child on one thread,
    // so the first call for an owner has to come from the owner's thread.
    auto* w = new MessageWindow(owner);
    w->setObjectName(QStringLiteral("qor_message_window"));
    return w;
}

HWND windowHandle(QObject* owner)
{
    auto* w = messageWindow(owner);
    return w ? w->hwnd() : nullptr;
}

bool IsWindow(HWND hwnd)
{
    if (!hwnd) return false;
    std::lock_guard lk(registry().m);
    return findWindowLocked(hwnd) != nullptr;
}

bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!hwnd) return false;
    std::lock_guard lk(registry().m);
    MessageWindow* w = findWindowLocked(hwnd);
    if (!w) return false;
    // Holding the registry lock keeps the window alive until the event is queued.
    QCoreApplication::postEvent(w, new PostedMessage(msg, wParam, lParam));
    return true;
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!hwnd) return 0;
    auto self = currentState();
    auto item = std::make_shared<SentItem>(SentItem{hwnd, msg, wParam, lParam, 0, false, self});
    std::shared_ptr<ThreadState> target;
    {
        // Queued while the window is listed, so that its destruction ends the send.
        std::unique_lock lk(registry().m);
        auto it = registry().windows.find(handleValue(hwnd));
        if (it == registry().windows.end()) return 0;
        MessageWindow* w = it->second.window;
        target = it->second.state;
        // A send within one thread is a plain call. Queuing it would make the thread wait for
        // itself; the registry lock goes first because the handler may need it.
        if (target == self) {
            lk.unlock();
            return w->dispatch(msg, wParam, lParam);
        }
        {
            std::lock_guard tlk(target->m);
            if (target->dead) return 0;
            target->sent.push_back(item);
        }
        // Wake the target whether it runs its event loop or waits in a pumping wait.
        QCoreApplication::postEvent(w, new QEvent(kWakeEvent));
    }
    wakeState(target.get());

    // Like the platform's send: while waiting, handle what other threads send to this one.
    for (;;) {
        {
            std::unique_lock lk(self->m);
            // Serving incoming sends here prevents a deadlock: if A sends to B and B's handler
            // sends back to A, A wakes for the queued item, runs it in drainSent(), and B can then
            // finish A's send.
            self->cv.wait(lk, [&] { return item->done || !self->sent.empty(); });
            if (item->done) return item->result;
        }
        self->drainSent();
    }
}

UINT RegisterWindowMessage(const QString& name)
{
    if (name.isEmpty()) return 0;
    auto& r = registry();
    std::lock_guard lk(r.m);
    const QString key = name.toLower();
    auto it = r.names.find(key);
    // Known names are looked up before the range check, so they still resolve once the ids run
    // out. The first name gets 0xC000, in whatever case it is repeated; after 0xFFFF is given out,
    // new names get 0.
    if (it != r.names.end()) return it->second;
    if (r.nextName > 0xFFFF) return 0;
    UINT id = r.nextName++;
    r.names.emplace(key, id);
    return id;
}

void MessageWindow::startMessageTimer(UINT_PTR id, UINT elapseMs)
{
    // A reference into the map: a new id yields a null entry that is filled here, while a known id
    // keeps its QTimer and is only restarted with the new period.
    QTimer*& t = d->timers[id];
    if (!t) {
        t = new QTimer(this);
        QObject::connect(t, &QTimer::timeout, this, [this, id] {
            // Checked at each timeout rather than at the start, so timers already running fall
            // silent under the manual clock and resume after it.
            if (!detail::manualClock()) dispatch(WM_TIMER, id, 0); // the manual clock fires it
        });
    }
    t->start(int(std::max<UINT>(elapseMs, 1)));
}

void MessageWindow::stopMessageTimer(UINT_PTR id)
{
    auto it = d->timers.find(id);
    if (it == d->timers.end()) return;
    it->second->stop();
    // Deleted later because a handler may kill the very timer whose timeout signal is still being
    // delivered.
    it->second->deleteLater();
    d->timers.erase(it);
}

struct TimerAccess {
    static void start(MessageWindow* w, UINT_PTR id, UINT elapseMs) { w->startMessageTimer(id, elapseMs); }
    static void stop(MessageWindow* w, UINT_PTR id) { w->stopMessageTimer(id); }
};

namespace
{
// Runs fn on the window's thread: at once when called there, queued otherwise.
template <typename Fn> bool onWindowThread(HWND hwnd, Fn fn)
{
    if (!hwnd) return false;
    std::unique_lock lk(registry().m);
    MessageWindow* w = findWindowLocked(hwnd);
    if (!w) return false;
    if (w->thread() == QThread::currentThread()) {
        lk.unlock();
        fn(w);
    } else {
        QMetaObject::invokeMethod(
            w, [w, fn] { fn(w); }, Qt::QueuedConnection);
    }
    return true;
}
} // namespace

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs)
{
    if (id == 0) return 0;
    if (!onWindowThread(hwnd, [id, elapseMs](MessageWindow* w) { TimerAccess::start(w, id, elapseMs); }))
        return 0;
    // Recorded only once the window was found, so a failed SetTimer leaves nothing for the manual
    // clock to fire.
    detail::recordTimer(hwnd, id, elapseMs);
    return id;
}

bool KillTimer(HWND hwnd, UINT_PTR id)
{
    // Forgotten before the stop, which may only be queued, so the manual clock does not pick the
    // timer in between. The result tells whether the window exists, not whether the timer did.
    detail::forgetTimer(hwnd, id);
    return onWindowThread(hwnd, [id](MessageWindow* w) { TimerAccess::stop(w, id); });
}

bool pumpingWait(const std::function<bool()>& ready, int timeoutMs)
{
    using clock = std::chrono::steady_clock;
    // A negative timeout waits without limit; the deadline computed for it is not consulted. With
    // 0, ready() is still tested once, after the pending sends have run.
    const auto deadline = clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    auto self = currentState();
    QAbstractEventDispatcher* disp = QThread::currentThread()->eventDispatcher();
    {
        std::lock_guard lk(registry().m);
        registry().waiters.push_back(self.get());
    }
    {
        std::lock_guard lk(self->m);
        self->waitingDispatcher = disp;
    }
    std::unique_ptr<QTimer> tick;
    if (disp) {
        // Bounds each blocking step, so a condition that changes without a wake is seen soon.
        tick = std::make_unique<QTimer>();
        tick->start(5);
    }
    bool ok = false;
    for (;;) {
        self->drainSent();
        if (ready()) {
            ok = true;
            break;
        }
        if (timeoutMs >= 0 && clock::now() >= deadline) break;
        if (disp) {
            // Blocks until an event, a wakeUp() or the 5 ms tick arrives. Handlers run in here, so
            // the caller's state may change during the wait.
            disp->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        } else {
            std::unique_lock lk(self->m);
            const uint64_t seen = self->wakeSeq;
            // A wake that falls between ready() and the reading of wakeSeq goes unnoticed, so the
            // step limits the delay to about 20 ms. Near the deadline the rest is rounded down and
            // 1 added: 7.4 ms left gives a step of 8, not a spin on 0.
            auto step = std::chrono::milliseconds(20);
            if (timeoutMs >= 0)
                step = std::min(
                    step, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()) +
                              std::chrono::milliseconds(1));
            self->cv.wait_for(lk, step, [&] { return !self->sent.empty() || self->wakeSeq != seen; });
        }
    }
    {
        std::lock_guard lk(self->m);
        self->waitingDispatcher = nullptr;
    }
    {
        std::lock_guard lk(registry().m);
        auto& v = registry().waiters;
        // Removes a single entry, so the outer wait of a nested pair stays listed.
        v.erase(std::find(v.begin(), v.end(), self.get()));
    }
    return ok;
}

void wakePumpingWaits()
{
    std::lock_guard lk(registry().m);
    for (ThreadState* s : registry().waiters)
        wakeState(s);
}

} // namespace qor
