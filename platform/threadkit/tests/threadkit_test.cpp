#include "platform/threadkit/qor_lock.h"
#include "platform/threadkit/qor_thread.h"

#include "platform/message.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace
{

using namespace std::chrono_literals;

// A worker that counts its runs and, when asked, blocks until released.
class Worker : public QORThread
{
public:
    ~Worker() override { Stop(); }
    void Run() override
    {
        runs.fetch_add(1);
        while (hold.load())
            std::this_thread::sleep_for(1ms);
        finished.store(true);
    }
    std::atomic<int> runs{0};
    std::atomic<bool> hold{false};
    std::atomic<bool> finished{false};
};

// Waits (bounded) for a condition another thread makes true.
bool eventually(const std::function<bool()>& cond)
{
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!cond()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

} // namespace

TEST(QORThread, StopOnNeverStartedObjectReturnsAtOnce)
{
    Worker w;
    w.Stop();
    EXPECT_EQ(w.runs.load(), 0);
    EXPECT_TRUE(w.IsStoppedSignalled());
}

TEST(QORThread, StartTwiceRunsOnceAndOnlyResetsTheEvent)
{
    Worker w;
    w.hold = true;
    ASSERT_TRUE(w.Start());
    ASSERT_TRUE(eventually([&] { return w.runs.load() == 1; }));
    EXPECT_TRUE(w.Start());
    EXPECT_FALSE(w.IsStoppedSignalled());
    w.hold = false;
    w.Stop();
    EXPECT_EQ(w.runs.load(), 1);
    EXPECT_TRUE(w.finished.load());
}

TEST(QORThread, StartOnFinishedObjectCreatesNoThreadUntilStopped)
{
    Worker w;
    ASSERT_TRUE(w.Start());
    ASSERT_TRUE(eventually([&] { return w.IsStoppedSignalled(); }));
    // Finished, handle held: only the event is reset.
    EXPECT_TRUE(w.Start());
    EXPECT_FALSE(w.IsStoppedSignalled());
    EXPECT_EQ(w.runs.load(), 1);
    // Stop closes the finished thread's handle; the next Start creates a new thread.
    w.Stop();
    ASSERT_TRUE(w.Start());
    w.Stop();
    EXPECT_EQ(w.runs.load(), 2);
    EXPECT_TRUE(w.IsStoppedSignalled());
}

TEST(QORThread, MessagePostedToWaitingUserInterfaceThreadIsHandledBeforeStopReturns)
{
    constexpr UINT kMsg = WM_USER + 7;
    qor::MessageWindow window;
    std::atomic<bool> handled{false};
    window.on(kMsg, [&](WPARAM, LPARAM) {
        handled = true;
        return LRESULT(0);
    });

    // The worker posts to this (the user-interface) thread and does not end before the
    // message was handled: Stop can only return once it has dispatched it.
    class Poster : public QORThread
    {
    public:
        HWND target = nullptr;
        std::atomic<bool>* handled = nullptr;
        std::atomic<bool> sawHandled{false};
        void Run() override
        {
            qor::PostMessage(target, kMsg, 0, 0);
            sawHandled = eventually([this] { return handled->load(); });
        }
    } poster;
    poster.target = window.hwnd();
    poster.handled = &handled;
    ASSERT_TRUE(poster.Start());
    poster.Stop();
    EXPECT_TRUE(handled.load());
    EXPECT_TRUE(poster.sawHandled.load());
}

TEST(QORThread, TwoConcurrentStopsOneWaitsTheOtherReturnsAtOnce)
{
    Worker w;
    w.hold = true;
    ASSERT_TRUE(w.Start());
    ASSERT_TRUE(eventually([&] { return w.runs.load() == 1; }));

    std::atomic<int> returned{0};
    std::atomic<int> returnedAfterRunEnded{0};
    std::vector<std::thread> stoppers;
    for (int i = 0; i < 2; ++i)
        stoppers.emplace_back([&] {
            w.Stop();
            if (w.finished.load()) returnedAfterRunEnded.fetch_add(1);
            returned.fetch_add(1);
        });
    // The Stop that did not get the handle returns while the worker is still held.
    ASSERT_TRUE(eventually([&] { return returned.load() == 1; }));
    EXPECT_FALSE(w.finished.load());
    w.hold = false;
    for (auto& t : stoppers)
        t.join();
    EXPECT_EQ(returned.load(), 2);
    // Exactly one Stop waited for the end and closed the handle.
    EXPECT_EQ(returnedAfterRunEnded.load(), 1);
    // Idle again: a new start makes a new thread.
    ASSERT_TRUE(w.Start());
    w.Stop();
    EXPECT_EQ(w.runs.load(), 2);
}

TEST(QORThread, StopOffTheUserInterfaceThreadJoins)
{
    Worker w;
    w.hold = true;
    ASSERT_TRUE(w.Start());
    std::thread controller([&] {
        std::thread release([&] {
            std::this_thread::sleep_for(20ms);
            w.hold = false;
        });
        w.Stop();
        EXPECT_TRUE(w.finished.load());
        release.join();
    });
    controller.join();
}

TEST(QORCritSec, IsRecursiveAndExcludesOtherThreads)
{
    QORCritSec cs;
    int counter = 0;
    {
        QORAutoLock outer(&cs);
        QORAutoLock inner(&cs); // the owner enters again
        ++counter;
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                QORAutoLock lock(&cs);
                ++counter;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(counter, 40001);
}
