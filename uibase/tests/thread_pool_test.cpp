// The shared pool runs tasks while the application object lives.
#include "uibase/thread_pool.h"

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

namespace
{

class CountTask : public qmLib::IThreadTask
{
public:
    explicit CountTask(std::atomic<int>& n) : m_n(n) {}
    void Run() override { ++m_n; }

private:
    // A reference to the test's counter. It is atomic because pool workers may increment it at the
    // same time.
    std::atomic<int>& m_n;
};

TEST(SharedPool, RunsTasksOnceTheApplicationExists)
{
    // The test starts nothing itself: startPool has already run with the application object.
    EXPECT_EQ(g_threadpool.IsRun(), 1);
    std::atomic<int> done{0};
    for (int i = 0; i < 5; ++i)
        g_threadpool.AddTask(new CountTask(done));
    EXPECT_TRUE(QTest::qWaitFor([&] { return done == 5; }, 10000));
}

} // namespace
