// A pool of worker threads that runs heap tasks first in, first out, and sizes itself by its
// queue: a manager adds a worker each period (1000 ms) while more than 10 tasks wait and removes
// one each period while 10 or fewer wait, between 1 and 20 workers.
//
// Rules:
// - AddTask hands the task over: the pool deletes it (through its virtual destructor) once,
//   after Run() returned, or unrun when the queue is cleared or the pool stops.
// - A task's Run() executes on a worker with no lock held; it may add tasks.
// - Each worker starts at most one task per pause (100 ms) and sees its stop request between
//   tasks.
// - Stop and Release wait for running tasks. On the user-interface thread they keep dispatching
//   window messages meanwhile, so a task may send to a window of that thread. Message handlers
//   that run during that wait must not call Stop or Release of the same pool.
// - Run, Stop and Release are called by the pool's owner; AddTask and ClearAllTask from any
//   thread. A worker must not call Stop or Release of its own pool (it would wait for itself).
#pragma once

#include "common/qor_types.h"
#include "utility/qmlibu_export.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <set>

namespace qmLib
{

class QMLIBU_EXPORT IThreadTask
{
public:
    // Virtual: the pool deletes tasks through this interface.
    virtual ~IThreadTask() = default;
    // The task's work, called once on a worker thread.
    virtual void Run() = 0;
};

class qmWorkThread;
namespace waits
{
class Thread;
}

class QMLIBU_EXPORT qmThreadPool
{
public:
    qmThreadPool();
    virtual ~qmThreadPool();
    qmThreadPool(const qmThreadPool&) = delete;
    qmThreadPool& operator=(const qmThreadPool&) = delete;

    // Minimum 1, maximum 20 workers; makes the first worker (not started) and starts the
    // manager. The constructor calls it.
    void Init();
    // Starts every worker that has no thread.
    void Run();
    // Queues the task at the back (null is ignored) and returns at once.
    void AddTask(IThreadTask* task);
    // Tasks queued and not yet taken by a worker.
    int GetTaskCount() const;
    // 1 from Init() until Release().
    int IsRun() const;
    // Deletes every queued task unrun; running tasks go on.
    void ClearAllTask();
    // Stops every worker after its current task (they stay, a later Run() restarts them), then
    // deletes the queued tasks unrun. The manager keeps running.
    void Stop();
    // Ends the manager, destroys every worker (after its current task), deletes the queued tasks.
    void Release();

    // Test seams. The manager's period (default 1000 ms; 0: no passes of its own, only
    // ManagerPassForTesting), a worker's pause between tasks (default 100 ms), one manager pass
    // on the calling thread, and the number of workers.
    void SetManagerPeriodForTesting(int ms);
    void SetWorkerPauseForTesting(int ms);
    void ManagerPassForTesting();
    int GetWorkerCountForTesting() const;

private:
    friend class qmWorkThread;

    void managerLoop();
    void managerPass();
    // Takes the front task, or null.
    IThreadTask* takeTask();
    // Empties the queue and deletes its tasks unrun.
    void discardQueue();

    std::deque<IThreadTask*> m_tasks;
    std::set<qmWorkThread*> m_workers;
    std::unique_ptr<waits::Thread> m_manager;
    std::atomic<int> m_managerStop{0};
    int m_minWorkers = 1;
    int m_maxWorkers = 20;

    std::atomic<int> m_taskCount{0};
    std::atomic<int> m_isRun{0};
    std::atomic<int> m_managerPeriodMs{1000};
    std::atomic<int> m_workerPauseMs{100};
    std::atomic<int> m_workerCount{0};
    std::mutex m_managerMutex;
    std::condition_variable m_managerWake;
    bool m_managerPeriodChanged = false;
};

} // namespace qmLib
