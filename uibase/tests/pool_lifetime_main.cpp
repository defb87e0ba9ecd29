// The shared pool stops with the application object: a running task finishes, queued tasks go
// unrun. Its own main, since it ends the application object it checks.
#include "uibase/thread_pool.h"

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace
{

std::atomic<int> g_started{0}, g_finished{0}, g_deleted{0};

class SlowTask : public qmLib::IThreadTask
{
public:
    ~SlowTask() override { ++g_deleted; }
    void Run() override
    {
        ++g_started;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ++g_finished;
    }
};

int fail(const char* what)
{
    std::fprintf(stderr, "pool lifetime: %s (started %d, finished %d, deleted %d)\n", what, g_started.load(),
                 g_finished.load(), g_deleted.load());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (g_threadpool.GetTaskCount() != 0) return fail("tasks before the application");
    {
        QCoreApplication app(argc, argv);
        for (int i = 0; i < 5; ++i)
            g_threadpool.AddTask(new SlowTask);
        for (int i = 0; i < 1000 && g_started == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (g_started == 0) return fail("no task ran while the application lived");
    }
    // The application is gone: the running task finished, the others were dropped unrun.
    if (g_deleted != 5 || g_finished != g_started || g_threadpool.GetTaskCount() != 0)
        return fail("the pool did not stop with the application");
    return 0;
}
