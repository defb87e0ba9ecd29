// QORThread: the worker-thread base of every deliverable that runs workers.
//
// Rules:
// - A derived class supplies Run() and a stop flag of its own; it sets that flag, then calls
//   Stop(). Stop() never asks the thread to end.
// - Start() creates a thread only when no handle is held; a held handle (even of a finished
//   thread) makes Start() only reset the stopped event. Call Stop() before restarting.
// - Stop() may run on several threads at once: exactly one of them takes the handle, waits for
//   the thread and closes it; the others return at once. Never call it from the thread itself.
// - On the user-interface thread Stop() keeps dispatching window messages while it waits, so
//   handlers of messages posted by the worker run inside Stop(); elsewhere it simply joins.
// - The destructor neither stops nor waits: a derived class stops its thread in its own
//   destructor, before the base part is gone.
// - Compiled into each deliverable that uses it and never exported: objects do not cross
//   library boundaries.
#pragma once

#include "common/qor_types.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

class QORThread
{
public:
    QORThread();
    virtual ~QORThread();

    QORThread(const QORThread&) = delete;
    QORThread& operator=(const QORThread&) = delete;

    // True when a thread handle is held afterwards.
    bool Start();
    // Waits for the held thread to end and closes its handle; returns at once when none is held.
    void Stop();

    // Whether the stopped event is signalled: no started thread is still working.
    bool IsStoppedSignalled() const;

protected:
    // The thread's work.
    virtual void Run() = 0;

    DWORD m_dwThreadId = 0;

private:
    struct Handle;
    // The stopped event: manual reset, signalled while no started thread is working.
    struct Event {
        mutable std::mutex m;
        std::condition_variable cv;
        bool signalled = true;
        void set();
        void reset();
        bool isSet() const;
    };

    static unsigned ThreadProc(void* self);

    std::atomic<Handle*> m_hThread{nullptr};
    Event m_hStoppedEvent;
};
