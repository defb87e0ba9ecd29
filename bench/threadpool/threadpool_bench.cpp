// 100 000 trivial heap tasks (run, then delete) through the task pool and through std::async
// with the same fixed number of threads.
//
//   build/bench/threadpool_bench
//
// The pool's workers pause 100 ms after each task, which caps it at 10 tasks a second per
// worker; PoolUnpaced sets that pause to 0 to measure the pool's own machinery (queue, lock,
// hand-over). PoolShippedPacing runs a small batch with the pool's real timing for scale.
// AsyncPerTask starts one thread per task and takes minutes.
#include "utility/qmthreadpool.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace
{

constexpr int kThreads = 8;

class Trivial : public qmLib::IThreadTask
{
public:
    explicit Trivial(std::atomic<int>& done) : m_done(done) {}
    void Run() override { m_done.fetch_add(1, std::memory_order_relaxed); }

private:
    std::atomic<int>& m_done;
};

void waitFor(const std::atomic<int>& done, int n)
{
    while (done.load() < n)
        std::this_thread::yield();
}

// The pool with kThreads workers and no pause between tasks.
void BM_PoolUnpaced(benchmark::State& state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto pool = std::make_unique<qmLib::qmThreadPool>();
        pool->SetManagerPeriodForTesting(0);
        pool->SetWorkerPauseForTesting(0);
        std::atomic<int> done{0};
        state.ResumeTiming();

        for (int i = 0; i < n; ++i)
            pool->AddTask(new Trivial(done));
        for (int w = 1; w < kThreads; ++w)
            pool->ManagerPassForTesting(); // more than 10 queued: one more worker each
        pool->Run();
        waitFor(done, n);

        state.PauseTiming();
        pool.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// One std::async per task, at most kThreads at a time.
void BM_AsyncPerTask(benchmark::State& state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        std::atomic<int> done{0};
        std::vector<std::future<void>> inFlight;
        inFlight.reserve(kThreads);
        for (int i = 0; i < n; ++i) {
            qmLib::IThreadTask* task = new Trivial(done);
            inFlight.push_back(std::async(std::launch::async, [task] {
                task->Run();
                delete task;
            }));
            if (int(inFlight.size()) == kThreads) {
                for (auto& f : inFlight)
                    f.get();
                inFlight.clear();
            }
        }
        for (auto& f : inFlight)
            f.get();
        benchmark::DoNotOptimize(done.load());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// kThreads std::async threads that share the tasks through an atomic index.
void BM_AsyncSharedIndex(benchmark::State& state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        std::atomic<int> done{0};
        std::vector<qmLib::IThreadTask*> tasks(size_t(n), nullptr);
        for (auto& t : tasks)
            t = new Trivial(done);
        std::atomic<int> next{0};
        std::vector<std::future<void>> threads;
        for (int w = 0; w < kThreads; ++w) {
            threads.push_back(std::async(std::launch::async, [&] {
                for (int i = next.fetch_add(1); i < n; i = next.fetch_add(1)) {
                    tasks[size_t(i)]->Run();
                    delete tasks[size_t(i)];
                }
            }));
        }
        for (auto& f : threads)
            f.get();
        benchmark::DoNotOptimize(done.load());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// The pool as shipped: 100 ms pause per worker, the manager adding a worker each second.
void BM_PoolShippedPacing(benchmark::State& state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        qmLib::qmThreadPool pool;
        std::atomic<int> done{0};
        for (int i = 0; i < n; ++i)
            pool.AddTask(new Trivial(done));
        pool.Run();
        waitFor(done, n);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

} // namespace

BENCHMARK(BM_PoolUnpaced)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AsyncPerTask)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AsyncSharedIndex)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PoolShippedPacing)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
