/*
 * Runs queued tasks on worker threads and adjusts their number from a manager thread. AddTask
 * appends to the queue, each worker's loop takes from its front, and the manager compares the
 * queue length with a threshold once per period. Two locks shared by all pools guard the worker
 * sets and the queues; where both are needed, the workers lock is taken first. Init builds the
 * first worker and the manager, Run starts the workers, Stop leaves them restartable, and Release
 * tears everything down so that Init can build it again.
 */
#include "utility/qmthreadpool.h"

#include "utility/qmwaits.h"

#include <chrono>
#include <thread>
#include <vector>

namespace qmLib
{
namespace
{

// Shared by every pool of the process; never destroyed, because a pool may be a global that
// is destroyed after this library's statics.
qmCriticalSection& workersLock()
{
    static auto* cs = new qmCriticalSection;
    return *cs;
}

qmCriticalSection& tasksLock()
{
    static auto* cs = new qmCriticalSection;
    return *cs;
}

// Scoped hold of the workers lock. It waits through lockPumping because the holder may be waiting
// for a running task, and that task may need the calling thread to answer a window message.
class WorkersHeld
{
public:
    WorkersHeld() { waits::lockPumping(qmLockAccess::raw(workersLock())); }
    ~WorkersHeld() { workersLock().Unlock(); }
    WorkersHeld(const WorkersHeld&) = delete;
    WorkersHeld& operator=(const WorkersHeld&) = delete;
};

void deleteAll(std::deque<IThreadTask*>& tasks)
{
    for (IThreadTask* t : tasks)
        delete t;
    tasks.clear();
}

} // namespace

// One worker of a pool: takes the front task, runs and deletes it, pauses, until asked to stop.
class qmWorkThread
{
public:
    explicit qmWorkThread(qmThreadPool* pool) : m_pool(pool) {}
    virtual ~qmWorkThread()
    {
        requestStop();
        m_thread.join();
    }
    qmWorkThread(const qmWorkThread&) = delete;
    qmWorkThread& operator=(const qmWorkThread&) = delete;

    bool hasThread() const { return m_thread.running(); }

    void start()
    {
        // Cleared before the thread begins; after a Stop it is still 1, and the restarted loop
        // would end at once.
        m_stop = 0;
        m_thread.start([this] { loop(); });
    }

    void requestStop()
    {
        {
            // Setting the flag under the pause mutex keeps it from falling between a worker's
            // check of m_stop and its going to sleep, where the wake-up would be lost and the
            // pause would run its full length.
            std::lock_guard lk(m_pauseMutex);
            m_stop = 1;
        }
        m_pauseWake.notify_all();
    }

    // Waits for the thread's end (after its current task) and forgets it.
    void join() { m_thread.join(); }

private:
    void loop()
    {
        while (!m_stop) {
            IThreadTask* task = m_pool->takeTask();
            if (task) {
                task->Run();
                delete task;
            }
            // The pause follows a task as well as an empty queue, so at 100 ms one worker starts
            // at most about 10 tasks a second. With a pause of 0 it takes the next task directly
            // and yields only when the queue was empty.
            const int pauseMs = m_pool->m_workerPauseMs.load();
            if (pauseMs == 0 && !task) {
                std::this_thread::yield();
            } else if (pauseMs > 0) {
                std::unique_lock lk(m_pauseMutex);
                m_pauseWake.wait_for(lk, std::chrono::milliseconds(pauseMs),
                                     [this] { return m_stop.load() != 0; });
            }
        }
    }

    qmThreadPool* m_pool;
    std::atomic<int> m_stop{0};
    waits::Thread m_thread;
    std::mutex m_pauseMutex;
    std::condition_variable m_pauseWake;
};

qmThreadPool::qmThreadPool()
{
    Init();
}

qmThreadPool::~qmThreadPool()
{
    Release();
}

void qmThreadPool::Init()
{
    // A live manager marks an initialised pool, so a repeated call does nothing until Release has
    // reset it.
    if (m_manager) return;
    {
        WorkersHeld held;
        m_minWorkers = 1;
        m_maxWorkers = 20;
        while (int(m_workers.size()) < m_minWorkers)
            m_workers.insert(new qmWorkThread(this));
    }
    // Release leaves this at 1; without the reset a new manager would return before its first
    // pass.
    m_managerStop = 0;
    m_manager = std::make_unique<waits::Thread>();
    m_manager->start([this] { managerLoop(); });
    m_isRun = 1;
}

void qmThreadPool::Run()
{
    WorkersHeld held;
    for (qmWorkThread* w : m_workers)
        if (!w->hasThread()) w->start();
}

void qmThreadPool::AddTask(IThreadTask* task)
{
    if (!task) return;
    tasksLock().Lock();
    m_tasks.push_back(task);
    // A copy of the queue's length, updated under the lock with each change, so GetTaskCount can
    // read it without locking.
    m_taskCount = int(m_tasks.size());
    tasksLock().Unlock();
}

int qmThreadPool::GetTaskCount() const
{
    return m_taskCount.load();
}

int qmThreadPool::IsRun() const
{
    return m_isRun.load();
}

IThreadTask* qmThreadPool::takeTask()
{
    IThreadTask* task = nullptr;
    tasksLock().Lock();
    if (!m_tasks.empty()) {
        task = m_tasks.front();
        m_tasks.pop_front();
        m_taskCount = int(m_tasks.size());
    }
    tasksLock().Unlock();
    return task;
}

void qmThreadPool::discardQueue()
{
    std::deque<IThreadTask*> dropped;
    tasksLock().Lock();
    dropped.swap(m_tasks);
    m_taskCount = 0;
    tasksLock().Unlock();
    // Outside the lock, so a task's destructor may use the pool.
    deleteAll(dropped);
}

void qmThreadPool::ClearAllTask()
{
    discardQueue();
}

void qmThreadPool::Stop()
{
    std::deque<IThreadTask*> dropped;
    {
        // Held until the workers have ended, which keeps the manager from adding or deleting one
        // meanwhile. A worker's loop takes only the tasks lock, so it can finish while this is
        // held.
        WorkersHeld held;
        // Every worker is asked before the first is joined, so they wind down side by side: tasks
        // with 2, 3 and 5 seconds left cost about 5 seconds, not 10.
        for (qmWorkThread* w : m_workers)
            w->requestStop();
        for (qmWorkThread* w : m_workers)
            w->join();
        // Emptied before the workers lock is left, so the manager cannot start a worker for
        // tasks that are about to be dropped.
        tasksLock().Lock();
        dropped.swap(m_tasks);
        m_taskCount = 0;
        tasksLock().Unlock();
    }
    deleteAll(dropped);
}

void qmThreadPool::Release()
{
    // The manager ends first and without the workers lock held: its pass takes that lock, so
    // joining it under the lock could wait forever. Once it is gone, no worker is added behind the
    // cleanup below.
    if (m_manager) {
        {
            std::lock_guard lk(m_managerMutex);
            m_managerStop = 1;
        }
        m_managerWake.notify_all();
        m_manager->join();
        m_manager.reset();
    }
    m_isRun = 0;
    {
        WorkersHeld held;
        for (qmWorkThread* w : m_workers)
            w->requestStop();
        for (qmWorkThread* w : m_workers)
            delete w;
        m_workers.clear();
    }
    discardQueue();
}

void qmThreadPool::managerLoop()
{
    for (;;) {
        {
            std::unique_lock lk(m_managerMutex);
            const int period = m_managerPeriodMs.load();
            auto woken = [this] { return m_managerStop.load() != 0 || m_managerPeriodChanged; };
            bool wokenEarly = true;
            if (period > 0)
                wokenEarly = m_managerWake.wait_for(lk, std::chrono::milliseconds(period), woken);
            else
                m_managerWake.wait(lk, woken);
            if (m_managerStop) return;
            if (wokenEarly) {
                // A new period starts counting now.
                m_managerPeriodChanged = false;
                continue;
            }
        }
        managerPass();
    }
}

// Changes the count by at most one worker per pass: with 25 tasks waiting 3 workers become 4, with
// exactly 10 waiting 4 become 3, and at either limit nothing happens.
void qmThreadPool::managerPass()
{
    WorkersHeld held;
    if (GetTaskCount() <= 10) {
        if (int(m_workers.size()) > m_minWorkers) {
            qmWorkThread* w = *m_workers.begin();
            m_workers.erase(m_workers.begin());
            delete w; // waits for its current task
        }
    } else if (int(m_workers.size()) < m_maxWorkers) {
        auto* w = new qmWorkThread(this);
        m_workers.insert(w);
        // Started here directly, whereas the worker made by Init waits for Run.
        w->start();
    }
}

void qmThreadPool::SetManagerPeriodForTesting(int ms)
{
    {
        std::lock_guard lk(m_managerMutex);
        m_managerPeriodMs = ms < 0 ? 0 : ms;
        // Ends the wait in progress so that the new period counts from now, without a pass for the
        // interrupted one.
        m_managerPeriodChanged = true;
    }
    m_managerWake.notify_all();
}

void qmThreadPool::SetWorkerPauseForTesting(int ms)
{
    // Wakes nobody: a pause already under way keeps its old length, and the new value is read
    // after the worker's next attempt to take a task.
    m_workerPauseMs = ms < 0 ? 0 : ms;
}

void qmThreadPool::ManagerPassForTesting()
{
    managerPass();
}

int qmThreadPool::GetWorkerCountForTesting() const
{
    WorkersHeld held;
    return int(m_workers.size());
}

} // namespace qmLib
