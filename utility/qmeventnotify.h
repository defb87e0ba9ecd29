// Delivers window messages in the background: callers queue event records, and a poster thread
// takes them out in order and posts each to a thread or sends it to a window.
//
// Rules:
// - PostEvent hands the record over: the notifier deletes it after delivery, or undelivered
//   when Stop discards the queue. Recycle deletes a record that was not posted.
// - Any thread may Alloc, Recycle and PostEvent. Start, Stop, Suspend, Resume and Release are
//   the owner's, one at a time. No lock is held during a delivery, so a window that handles a
//   send may post further events.
// - Stop waits for the poster's current delivery; on the user-interface thread it keeps
//   dispatching window messages meanwhile, so a send to a window of that thread completes.
//   A handler of a message this notifier sends must not call its Stop or Release.
// - A thread receives kind-0 events through its thread message window (GetThreadMessageWindow);
//   an event for a thread without one, or for a window that is gone, is dropped.
#pragma once

#include "common/qor_types.h"
#include "utility/qmlibu_export.h"
#include "utility/qmlock.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>

namespace qor
{
class MessageWindow;
}

namespace qmLib
{

namespace waits
{
class Thread;
}

struct QMLIBU_EXPORT qmEvent {
    enum Kind : uint32_t { PostToThread = 0, SendToWindow = 1 };
    uint32_t nKind = PostToThread;
    uintptr_t nTarget = 0; // thread id (kind 0) or window handle (kind 1)
    uint32_t nMsg = 0;
    uint32_t wParam = 0;
    int32_t lParam = 0;
};

// The calling thread's message queue as a window of the message layer: made on first use on
// the calling thread and destroyed when the thread ends. Its handlers receive the kind-0 events
// posted to this thread's id (GetCurrentThreadId), in order, on this thread's event loop.
QMLIBU_EXPORT qor::MessageWindow* GetThreadMessageWindow();

class QMLIBU_EXPORT qmEventNotify
{
public:
    // The library makes none of its own: an owner makes one here and ends it with Release().
    static qmEventNotify* Create();
    // Stop(), then deletes the notifier.
    void Release();

    // A new record of kind 0 (post to a thread) or kind 1 (send to a window).
    static qmEvent* Alloc(DWORD threadId, DWORD msg, UINT wParam, LONG lParam);
    static qmEvent* Alloc(HWND window, DWORD msg, UINT wParam, LONG lParam);
    static void Recycle(qmEvent* event);

    // Queues the record at the back: 1. Null is refused: 0.
    int PostEvent(qmEvent* event);
    // Starts the poster thread unless it runs.
    void Start();
    // Deletes the queued records undelivered, then waits for the poster thread's end.
    void Stop();
    // Delivery pauses after the record being delivered; posting goes on.
    void Suspend();
    void Resume();

private:
    qmEventNotify();
    virtual ~qmEventNotify();
    qmEventNotify(const qmEventNotify&) = delete;
    qmEventNotify& operator=(const qmEventNotify&) = delete;

    void posterLoop();
    static void deliver(const qmEvent& event);

    std::deque<qmEvent*> m_queue;
    std::unique_ptr<waits::Thread> m_thread;
    qmCriticalSection m_lock; // guards the queue and the two flags
    bool m_bRun = false;
    bool m_bStop = false;
    std::condition_variable_any m_wake;
};

} // namespace qmLib
