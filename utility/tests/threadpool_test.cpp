/*
 * Checks the thread pool from outside, through tasks that log their own runs and deletions in a
 * Tracker that outlives them. Most tests stop the pool's manager and call its passes by hand, so
 * worker counts can be checked after each pass; one test lets the manager run on a short period.
 * Tasks are allocated with new and handed over to the pool, which deletes them. A Tracker declared
 * after its pool is destroyed before it, so a test has to see its tasks deleted, or destroy the
 * pool, before it returns. Gates hold tasks inside Run while a test looks at the queue.
 */
#include "utility/qmthreadpool.h"

#include "utility/tests/test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <mutex>
#include <vector>

using namespace qmLib;

namespace
{

// What happened to each task of a test: runs, deletions, and whether a task was deleted
// before it ran or ran after it was deleted.
struct Tracker {
    explicit Tracker(int n) : ran(n), deleted(n) {}
    // Sized once in the constructor: atomics can be neither copied nor moved, so these vectors
    // cannot grow later.
    std::vector<std::atomic<int>> ran;
    std::vector<std::atomic<int>> deleted;
    // Tasks now inside Run, including those blocked on a gate, so a test can wait until a worker
    // really holds one.
    std::atomic<int> running{0};
    std::mutex m;
    std::vector<int> order;

    int ranCount() const
    {
        int n = 0;
        for (auto& r : ran)
            n += r.load();
        return n;
    }
    // Adds the slots one after another, not as a snapshot. Since the counters only go up, waiting
    // for a total still works.
    int deletedCount() const
    {
        int n = 0;
        for (auto& d : deleted)
            n += d.load();
        return n;
    }
};

class Task : public IThreadTask
{
public:
    Task(Tracker& t, int i, qmtest::Gate* gate = nullptr) : m_t(t), m_i(i), m_gate(gate) {}
    // The task's last touch of the Tracker. Once this count is seen, the Tracker may go away as
    // far as this task is concerned, which is why tests wait for deletions and not for runs.
    ~Task() override { ++m_t.deleted[m_i]; }
    void Run() override
    {
        // Raised before the gate, while ran is raised after it: a blocked task shows as running
        // but not yet as run.
        ++m_t.running;
        {
            std::lock_guard lk(m_t.m);
            m_t.order.push_back(m_i);
        }
        if (m_gate) m_gate->wait();
        ++m_t.ran[m_i];
        --m_t.running;
    }

private:
    Tracker& m_t;
    int m_i;
    qmtest::Gate* m_gate;
};

// A pool whose manager moves only when the test says so, and whose workers do not pause.
std::unique_ptr<qmThreadPool> manualPool()
{
    auto pool = std::make_unique<qmThreadPool>();
    pool->SetManagerPeriodForTesting(0);
    pool->SetWorkerPauseForTesting(0);
    return pool;
}

} // namespace

TEST(qmLibThreadPool, RunsInFifoOrderOnOneWorker)
{
    auto pool = manualPool();
    Tracker t(40);
    for (int i = 0; i < 40; ++i)
        pool->AddTask(new Task(t, i));
    // Nothing may be taken before Run, so all 40 are still queued here.
    EXPECT_EQ(pool->GetTaskCount(), 40);
    pool->Run();
    // The order is written before the deletion is counted, so after 40 deletions no task writes it
    // and it can be read without the mutex.
    ASSERT_TRUE(qmtest::eventually([&] { return t.deletedCount() == 40; }));
    std::vector<int> expected(40);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(t.order, expected);
    EXPECT_EQ(pool->GetWorkerCountForTesting(), 1);
}

TEST(qmLibThreadPool, EveryTaskIsDeletedOnceAfterItRanOnSeveralWorkers)
{
    auto pool = manualPool();
    constexpr int n = 300;
    Tracker t(n);
    for (int i = 0; i < n; ++i)
        pool->AddTask(new Task(t, i));
    pool->Run();
    // These passes may add workers while the first one already drains the queue. How many depends
    // on timing, so the worker count is not checked.
    for (int i = 0; i < 5; ++i)
        pool->ManagerPassForTesting();
    ASSERT_TRUE(qmtest::eventually([&] { return t.deletedCount() == n; }));
    // Checked slot by slot, because one task deleted twice could hide another never deleted in the
    // total.
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(t.ran[i].load(), 1) << i;
        EXPECT_EQ(t.deleted[i].load(), 1) << i;
    }
    // Destroying the pool must not delete a finished task again.
    pool.reset();
    EXPECT_EQ(t.deletedCount(), n);
}

TEST(qmLibThreadPool, GrowsOneWorkerPerPassUpToTwentyAndShrinksOnePerPassToOne)
{
    auto pool = manualPool();
    qmtest::Gate gate;
    constexpr int n = 40;
    Tracker t(n);
    for (int i = 0; i < n; ++i)
        pool->AddTask(new Task(t, i, &gate));
    pool->Run();
    // Pass 1 expects 2 workers and pass 19 expects 20; passes 20 to 24 check that the limit holds.
    for (int pass = 1; pass <= 24; ++pass) {
        pool->ManagerPassForTesting();
        EXPECT_EQ(pool->GetWorkerCountForTesting(), std::min(1 + pass, 20)) << pass;
    }
    // Every worker blocks on one task, so more than 10 stay queued throughout.
    ASSERT_TRUE(qmtest::eventually([&] { return t.running.load() == 20; }));
    EXPECT_EQ(pool->GetTaskCount(), n - 20);

    // Cleared before the gate opens, so the 20 queued tasks are deleted without running and only
    // the 20 held ones finish. That gives the 20 runs and 40 deletions awaited at the end.
    pool->ClearAllTask();
    gate.open();
    // Pass 1 expects 19 workers and pass 19 expects 1; passes 20 to 22 check that the last worker
    // stays.
    for (int pass = 1; pass <= 22; ++pass) {
        pool->ManagerPassForTesting();
        EXPECT_EQ(pool->GetWorkerCountForTesting(), std::max(20 - pass, 1)) << pass;
    }
    ASSERT_TRUE(qmtest::eventually([&] { return t.ranCount() == 20 && t.deletedCount() == n; }));
}

TEST(qmLibThreadPool, ManagerOnAShortPeriodGrowsUnderBlockingTasksAndShrinksBack)
{
    qmThreadPool pool;
    pool.SetWorkerPauseForTesting(0);
    pool.SetManagerPeriodForTesting(5);
    qmtest::Gate gate;
    Tracker t(40);
    for (int i = 0; i < 40; ++i)
        pool.AddTask(new Task(t, i, &gate));
    pool.Run();
    // Only a lower bound, since the manager moves on its own and may have added more by the time
    // of the check.
    ASSERT_TRUE(qmtest::eventually([&] { return pool.GetWorkerCountForTesting() >= 4; }));
    pool.ClearAllTask();
    gate.open();
    ASSERT_TRUE(qmtest::eventually([&] { return pool.GetWorkerCountForTesting() == 1; }));
    ASSERT_TRUE(qmtest::eventually([&] { return t.deletedCount() == 40; }));
}

TEST(qmLibThreadPool, WithoutRunTenTasksWaitAndTheEleventhStartsAWorker)
{
    auto pool = manualPool();
    Tracker t(11);
    for (int i = 0; i < 10; ++i)
        pool->AddTask(new Task(t, i));
    pool->ManagerPassForTesting();
    EXPECT_EQ(pool->GetWorkerCountForTesting(), 1);
    EXPECT_EQ(pool->GetTaskCount(), 10);
    EXPECT_EQ(t.ranCount(), 0);

    // With 11 queued the pass must add a worker, and all 11 tasks then run although Run was never
    // called.
    pool->AddTask(new Task(t, 10));
    pool->ManagerPassForTesting();
    EXPECT_EQ(pool->GetWorkerCountForTesting(), 2);
    ASSERT_TRUE(qmtest::eventually([&] { return t.deletedCount() == 11; }));
    EXPECT_EQ(t.ranCount(), 11);
}

TEST(qmLibThreadPool, StopDuringALongTaskReturnsAfterItAndDeletesTheQueuedOnesUnrun)
{
    auto pool = manualPool();
    qmtest::Gate gate;
    Tracker t(6);
    pool->AddTask(new Task(t, 0, &gate));
    for (int i = 1; i < 6; ++i)
        pool->AddTask(new Task(t, i));
    pool->Run();
    // Task 0 must be held by the worker before Stop is called, or it could be deleted unrun like
    // the others.
    ASSERT_TRUE(qmtest::spinUntil([&] { return t.running.load() == 1; }));

    // The long task ends only when a message posted to this thread is dispatched, which
    // happens while Stop waits.
    qor::MessageWindow window;
    window.on(WM_USER + 2, [&](WPARAM, LPARAM) -> LRESULT {
        gate.open();
        return 0;
    });
    ASSERT_TRUE(qor::PostMessage(window.hwnd(), WM_USER + 2, 0, 0));
    // If Stop blocked without dispatching messages, the gate would never open and this call would
    // hang.
    pool->Stop();

    // Checked without waiting: when Stop returns, the held task must already have run and been
    // deleted.
    EXPECT_EQ(t.ran[0].load(), 1);
    EXPECT_EQ(t.deleted[0].load(), 1);
    for (int i = 1; i < 6; ++i) {
        EXPECT_EQ(t.ran[i].load(), 0) << i;
        EXPECT_EQ(t.deleted[i].load(), 1) << i;
    }
    EXPECT_EQ(pool->GetTaskCount(), 0);
    EXPECT_EQ(pool->IsRun(), 1); // the manager keeps running

    // The workers stay and a later Run starts them again.
    Tracker again(1);
    pool->AddTask(new Task(again, 0));
    pool->Run();
    ASSERT_TRUE(qmtest::eventually([&] { return again.deletedCount() == 1; }));
    EXPECT_EQ(again.ranCount(), 1);
}

TEST(qmLibThreadPool, StopOnUiThreadWhileATaskSendsToItsWindowDoesNotDeadlock)
{
    auto pool = manualPool();
    qor::MessageWindow window;
    std::atomic<int> handled{0};
    // Returns the new count, so the first send is answered with 1, which the test checks on the
    // sender's side.
    window.on(WM_USER + 3, [&](WPARAM, LPARAM) -> LRESULT { return ++handled; });

    struct Sending : IThreadTask {
        HWND target;
        std::atomic<bool>* sending;
        LRESULT* result;
        void Run() override
        {
            *sending = true;
            *result = qor::SendMessage(target, WM_USER + 3);
        }
    };
    std::atomic<bool> sending{false};
    LRESULT result = 0;
    auto* task = new Sending;
    task->target = window.hwnd();
    task->sending = &sending;
    task->result = &result;
    pool->AddTask(task);
    pool->Run();
    // Spins rather than dispatches, so the send is not answered here and is left for Stop to
    // handle.
    ASSERT_TRUE(qmtest::spinUntil([&] { return sending.load(); }));
    pool->Stop();
    EXPECT_EQ(handled.load(), 1);
    EXPECT_EQ(result, 1);
}

TEST(qmLibThreadPool, ClearAllTaskLeavesTheRunningTaskAlone)
{
    auto pool = manualPool();
    qmtest::Gate gate;
    Tracker t(6);
    pool->AddTask(new Task(t, 0, &gate));
    for (int i = 1; i < 6; ++i)
        pool->AddTask(new Task(t, i));
    pool->Run();
    ASSERT_TRUE(qmtest::spinUntil([&] { return t.running.load() == 1; }));
    pool->ClearAllTask();
    EXPECT_EQ(pool->GetTaskCount(), 0);
    // No wait is needed: the queued tasks must be deleted by the time ClearAllTask returns.
    EXPECT_EQ(t.deletedCount(), 5);
    EXPECT_EQ(t.deleted[0].load(), 0);
    gate.open();
    ASSERT_TRUE(qmtest::eventually([&] { return t.deleted[0].load() == 1; }));
    EXPECT_EQ(t.ranCount(), 1);
}

TEST(qmLibThreadPool, ATaskMayAddTasks)
{
    auto pool = manualPool();
    Tracker t(2);
    struct Adding : IThreadTask {
        qmThreadPool* pool;
        Tracker* t;
        // Runs on a worker, so AddTask would hang here if the pool kept a plain mutex on its queue
        // while running a task.
        void Run() override { pool->AddTask(new Task(*t, 1)); }
    };
    auto* first = new Adding;
    first->pool = pool.get();
    first->t = &t;
    pool->AddTask(first);
    pool->Run();
    ASSERT_TRUE(qmtest::eventually([&] { return t.deleted[1].load() == 1; }));
    EXPECT_EQ(t.ran[1].load(), 1);
}

TEST(qmLibThreadPool, ReleaseEndsManagerAndWorkersAndDeletesQueuedTasks)
{
    auto pool = manualPool();
    EXPECT_EQ(pool->IsRun(), 1);
    Tracker t(3);
    for (int i = 0; i < 3; ++i)
        pool->AddTask(new Task(t, i));
    pool->Release();
    EXPECT_EQ(pool->IsRun(), 0);
    EXPECT_EQ(pool->GetWorkerCountForTesting(), 0);
    EXPECT_EQ(pool->GetTaskCount(), 0);
    EXPECT_EQ(t.deletedCount(), 3);
    EXPECT_EQ(t.ranCount(), 0);

    // Queued after Release, the task waits until the pool is destroyed, and is deleted then.
    Tracker late(1);
    pool->AddTask(new Task(late, 0));
    // No worker is left after Release, so Run must leave the task in the queue.
    pool->Run();
    EXPECT_EQ(pool->GetTaskCount(), 1);
    // Must come before the end of the test: late is destroyed before pool, and the queued task's
    // destructor still writes to it.
    pool.reset();
    EXPECT_EQ(late.deletedCount(), 1);
    EXPECT_EQ(late.ranCount(), 0);
}
