#include "platform/message.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace qor;

namespace
{

constexpr UINT kMsg = WM_USER + 10;

// Processes this thread's posted events until cond holds (bounded).
bool pumpUntil(const std::function<bool()>& cond, int ms = 5000)
{
    return pumpingWait(cond, ms);
}

// A thread that owns one message window and runs an event loop.
class WindowThread
{
public:
    WindowThread()
    {
        thread_ = std::make_unique<QThread>();
        thread_->start();
        context_.moveToThread(thread_.get());
        QMetaObject::invokeMethod(
            &context_, [this] { window_ = new MessageWindow; }, Qt::BlockingQueuedConnection);
    }
    ~WindowThread()
    {
        QMetaObject::invokeMethod(
            &context_, [this] { delete window_; }, Qt::BlockingQueuedConnection);
        thread_->quit();
        thread_->wait();
    }
    MessageWindow* window() const { return window_; }

private:
    std::unique_ptr<QThread> thread_;
    QObject context_;
    MessageWindow* window_ = nullptr;
};

} // namespace

TEST(MessageLayer, PostKeepsOrderAcrossWindowsOfOneThread)
{
    MessageWindow a, b;
    std::vector<int> seen;
    a.on(kMsg, [&](WPARAM w, LPARAM) {
        seen.push_back(int(w));
        return 0;
    });
    b.on(kMsg, [&](WPARAM w, LPARAM) {
        seen.push_back(int(w));
        return 0;
    });
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(PostMessage(i % 3 ? a.hwnd() : b.hwnd(), kMsg, WPARAM(i), 0));
    ASSERT_TRUE(pumpUntil([&] { return seen.size() == 100; }));
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(seen[size_t(i)], i);
}

TEST(MessageLayer, PostsFromWorkersArriveInOrderPerWorker)
{
    MessageWindow w;
    std::vector<std::pair<int, int>> seen;
    w.on(kMsg, [&](WPARAM wp, LPARAM lp) {
        seen.emplace_back(int(wp), int(lp));
        return 0;
    });
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i)
                PostMessage(w.hwnd(), kMsg, WPARAM(t), LPARAM(i));
        });
    for (auto& t : workers)
        t.join();
    ASSERT_TRUE(pumpUntil([&] { return seen.size() == 800; }));
    std::vector<int> next(4, 0);
    for (auto [t, i] : seen)
        EXPECT_EQ(i, next[size_t(t)]++);
}

TEST(MessageLayer, SendOnOwnThreadIsDirectAndReturnsResult)
{
    MessageWindow w;
    w.on(kMsg, [](WPARAM a, LPARAM b) { return LRESULT(a + WPARAM(b)); });
    EXPECT_EQ(SendMessage(w.hwnd(), kMsg, 2, 40), 42);
    EXPECT_EQ(SendMessage(w.hwnd(), kMsg + 1, 2, 40), 0); // no handler
}

TEST(MessageLayer, SendFromWorkerBlocksUntilHandledOnWindowThread)
{
    WindowThread wt;
    Qt::HANDLE handlerThread = nullptr;
    wt.window()->on(kMsg, [&](WPARAM a, LPARAM) {
        handlerThread = QThread::currentThreadId();
        return LRESULT(a * 2);
    });
    EXPECT_EQ(SendMessage(wt.window()->hwnd(), kMsg, 21, 0), 42);
    EXPECT_NE(handlerThread, QThread::currentThreadId());
    EXPECT_NE(handlerThread, nullptr);
}

TEST(MessageLayer, SendToThreadWaitingInPumpingWaitCompletes)
{
    // The main thread waits for a worker that sends to a main-thread window: no deadlock.
    MessageWindow w;
    std::atomic<bool> handled{false};
    w.on(kMsg, [&](WPARAM, LPARAM) {
        handled = true;
        return LRESULT(7);
    });
    std::atomic<LRESULT> result{0};
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        result = SendMessage(w.hwnd(), kMsg, 0, 0);
        finished = true;
    });
    EXPECT_TRUE(pumpingWait([&] { return finished.load(); }, 5000));
    worker.join();
    EXPECT_TRUE(handled);
    EXPECT_EQ(result, 7);
}

TEST(MessageLayer, MutualSendsBetweenThreadsDoNotDeadlock)
{
    // The window thread, while handling a send from main, sends back to a main-thread window.
    WindowThread wt;
    MessageWindow mainWindow;
    mainWindow.on(kMsg, [](WPARAM a, LPARAM) { return LRESULT(a + 1); });
    HWND back = mainWindow.hwnd();
    wt.window()->on(kMsg, [back](WPARAM a, LPARAM) { return SendMessage(back, kMsg, a * 10, 0); });
    EXPECT_EQ(SendMessage(wt.window()->hwnd(), kMsg, 4, 0), 41);
}

TEST(MessageLayer, SendToAWindowDestroyedBeforeItsThreadHandledTheSendReturnsZero)
{
    // Mended fault: the send waited for a wake-up event queued to the target window; when the
    // window was destroyed first, that event went with it and the sender blocked until some
    // other send or pumping wait happened to run on the window's thread.
    QThread windowThread;
    windowThread.start();
    QObject context;
    context.moveToThread(&windowThread);
    MessageWindow* target = nullptr;
    QMetaObject::invokeMethod(
        &context, [&] { target = new MessageWindow; }, Qt::BlockingQueuedConnection);
    const HWND targetHandle = target->hwnd();

    std::atomic<HWND> senderWindow{nullptr};
    std::atomic<bool> senderWaiting{false}, finished{false};
    std::atomic<LRESULT> result{-1};
    // The window's thread is busy until the send is queued, then destroys the window.
    QMetaObject::invokeMethod(&context, [&] {
        while (!senderWaiting)
            std::this_thread::yield();
        delete target;
    });
    std::thread sender([&] {
        MessageWindow own; // answers the probe below only while blocked in its own send
        senderWindow = own.hwnd();
        result = SendMessage(targetHandle, kMsg, 0, 0);
        finished = true;
    });
    std::thread probe([&] {
        while (!senderWindow)
            std::this_thread::yield();
        SendMessage(senderWindow, kMsg, 0, 0); // returns once the sender waits in its send
        senderWaiting = true;
    });
    probe.join();
    EXPECT_TRUE(pumpingWait([&] { return finished.load(); }, 5000));
    windowThread.quit();
    windowThread.wait(); // ends a send still pending, so the sender can be joined
    sender.join();
    EXPECT_EQ(result, 0);
}

TEST(MessageLayer, PostAndSendToClosedWindowFailQuietly)
{
    HWND stale;
    {
        MessageWindow w;
        stale = w.hwnd();
        EXPECT_TRUE(IsWindow(stale));
    }
    EXPECT_FALSE(IsWindow(stale));
    EXPECT_FALSE(PostMessage(stale, kMsg, 0, 0));
    EXPECT_EQ(SendMessage(stale, kMsg, 0, 0), 0);
    EXPECT_FALSE(PostMessage(nullptr, kMsg, 0, 0));
    EXPECT_EQ(SetTimer(stale, 1, 10), 0u);
    // A new window never reuses the old handle.
    MessageWindow fresh;
    EXPECT_NE(fresh.hwnd(), stale);
}

TEST(MessageLayer, WidgetWindowGoesStaleWithItsOwner)
{
    auto* owner = new QObject;
    HWND h = windowHandle(owner);
    EXPECT_EQ(windowHandle(owner), h); // one window per owner
    EXPECT_TRUE(IsWindow(h));
    delete owner;
    EXPECT_FALSE(IsWindow(h));
}

TEST(MessageLayer, RegisteredNamesShareOneIdPerName)
{
    UINT a = RegisterWindowMessage(QStringLiteral("QOR_TEST_MESSAGE_A"));
    UINT a2 = RegisterWindowMessage(QStringLiteral("qor_test_message_a"));
    UINT b = RegisterWindowMessage(QStringLiteral("QOR_TEST_MESSAGE_B"));
    EXPECT_GE(a, 0xC000u);
    EXPECT_LE(a, 0xFFFFu);
    EXPECT_EQ(a, a2);
    EXPECT_NE(a, b);
    EXPECT_EQ(RegisterWindowMessage(QString()), 0u);
    // The same from another thread.
    UINT fromThread = 0;
    std::thread t([&] { fromThread = RegisterWindowMessage(QStringLiteral("QOR_TEST_MESSAGE_B")); });
    t.join();
    EXPECT_EQ(fromThread, b);
}

TEST(MessageLayer, HeapLParamOwnershipPassesToHandler)
{
    MessageWindow w;
    std::vector<std::string> got;
    w.on(kMsg, [&](WPARAM, LPARAM lp) {
        std::unique_ptr<std::string> s(reinterpret_cast<std::string*>(lp)); // the receiver frees it
        got.push_back(*s);
        return 0;
    });
    std::thread t([&] {
        for (int i = 0; i < 10; ++i) {
            auto* s = new std::string("text " + std::to_string(i));
            if (!PostMessage(w.hwnd(), kMsg, 0, reinterpret_cast<LPARAM>(s)))
                delete s; // a failed post leaves it with the poster
        }
    });
    t.join();
    ASSERT_TRUE(pumpUntil([&] { return got.size() == 10; }));
    EXPECT_EQ(got.front(), "text 0");
    EXPECT_EQ(got.back(), "text 9");
}

TEST(MessageLayer, TimersFireByIdUntilKilled)
{
    MessageWindow w;
    std::vector<WPARAM> ticks;
    w.on(WM_TIMER, [&](WPARAM id, LPARAM) {
        ticks.push_back(id);
        if (ticks.size() == 3) KillTimer(w.hwnd(), id);
        return 0;
    });
    EXPECT_EQ(SetTimer(w.hwnd(), 5, 1), 5u);
    ASSERT_TRUE(pumpUntil([&] { return ticks.size() >= 3; }));
    pumpingWait([] { return false; }, 30);
    EXPECT_EQ(ticks.size(), 3u);
    for (WPARAM id : ticks)
        EXPECT_EQ(id, 5u);
}

TEST(MessageLayer, DefaultHandlerSeesUnmappedMessages)
{
    MessageWindow w;
    w.setDefaultHandler([](UINT msg, WPARAM, LPARAM) { return LRESULT(msg); });
    w.on(kMsg, [](WPARAM, LPARAM) { return LRESULT(1); });
    EXPECT_EQ(SendMessage(w.hwnd(), kMsg, 0, 0), 1);
    EXPECT_EQ(SendMessage(w.hwnd(), kMsg + 5, 0, 0), LRESULT(kMsg + 5));
}

TEST(PumpingWait, TimesOutAndWorksOffTheEventLoop)
{
    EXPECT_FALSE(pumpingWait([] { return false; }, 20));
    std::atomic<bool> flag{false};
    bool result = false;
    std::thread t([&] {
        std::thread setter([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            flag = true;
            wakePumpingWaits();
        });
        result = pumpingWait([&] { return flag.load(); }, 5000);
        setter.join();
    });
    t.join();
    EXPECT_TRUE(result);
}
