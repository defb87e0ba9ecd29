// The steppable clock: tick counts, window timers and workers' sleeps on one manual clock that
// the test advances; nothing here waits for wall-clock time to pass.
#include "common/testing/manual_clock.h"
#include "platform/clock.h"
#include "platform/message.h"

#include <QDialog>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

using namespace qor;
using qor::testing::ManualClock;

namespace
{

// A message window on a thread of its own that runs an event loop.
class WindowOnThread
{
public:
    WindowOnThread()
    {
        m_thread.start();
        m_context.moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            &m_context, [this] { m_window = new MessageWindow; }, Qt::BlockingQueuedConnection);
    }
    ~WindowOnThread()
    {
        QMetaObject::invokeMethod(
            &m_context, [this] { delete m_window; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    MessageWindow* window() const { return m_window; }
    QThread* thread() { return &m_thread; }

private:
    QThread m_thread;
    QObject m_context;
    MessageWindow* m_window = nullptr;
};

struct Fired {
    HWND hwnd;
    DWORD at; // clock time, from the start of the test
    QThread* thread;
    bool operator==(const Fired&) const = default;
};

TEST(SteppableClock, TimersOfTwoWindowsFireInTimeOrderOnTheirOwnThreads)
{
    ManualClock clock;
    const DWORD start = clock.now();
    MessageWindow here;
    WindowOnThread there;
    std::mutex m;
    std::vector<Fired> fired;
    auto record = [&](HWND h) {
        return [&, h](WPARAM id, LPARAM) {
            EXPECT_EQ(id, 7u);
            std::lock_guard lk(m);
            fired.push_back({h, clock.now() - start, QThread::currentThread()});
            return LRESULT(0);
        };
    };
    here.on(WM_TIMER, record(here.hwnd()));
    there.window()->on(WM_TIMER, record(there.window()->hwnd()));
    ASSERT_EQ(SetTimer(here.hwnd(), 7, 100), 7u);
    ASSERT_EQ(SetTimer(there.window()->hwnd(), 7, 250), 7u);

    clock.advance(1000);

    std::vector<Fired> expected;
    for (DWORD t = 100; t <= 1000; t += 50) {
        // Same due time: the timer set first fires first.
        if (t % 100 == 0) expected.push_back({here.hwnd(), t, QThread::currentThread()});
        if (t % 250 == 0) expected.push_back({there.window()->hwnd(), t, there.thread()});
    }
    ASSERT_EQ(expected.size(), 14u); // 10 and 4
    EXPECT_EQ(fired, expected);
    EXPECT_EQ(clock.now() - start, 1000u);

    // Nothing more is due until the clock moves again; the next period follows on.
    clock.advance(99);
    EXPECT_EQ(fired.size(), 14u);
    clock.advance(1);
    ASSERT_EQ(fired.size(), 15u);
    EXPECT_EQ(fired.back(), (Fired{here.hwnd(), 1100, QThread::currentThread()}));
    KillTimer(here.hwnd(), 7);
    KillTimer(there.window()->hwnd(), 7);
}

TEST(SteppableClock, KillTimerInAHandlerStopsThatTimerAtOnce)
{
    ManualClock clock;
    MessageWindow w;
    std::vector<std::pair<WPARAM, DWORD>> fired;
    const DWORD start = clock.now();
    int firstTicks = 0;
    w.on(WM_TIMER, [&](WPARAM id, LPARAM) {
        fired.emplace_back(id, clock.now() - start);
        if (id == 1 && ++firstTicks == 3) {
            KillTimer(w.hwnd(), 1);
            KillTimer(w.hwnd(), 2); // due at this same time, set after: never fires again
        }
        if (id == 3) SetTimer(w.hwnd(), 3, 400); // a new period counts from now
        return LRESULT(0);
    });
    SetTimer(w.hwnd(), 1, 100);
    SetTimer(w.hwnd(), 2, 100);
    SetTimer(w.hwnd(), 3, 250);
    clock.advance(1000);
    const std::vector<std::pair<WPARAM, DWORD>> expected = {{1, 100}, {2, 100}, {1, 200}, {2, 200},
                                                            {3, 250}, {1, 300}, {3, 650}};
    EXPECT_EQ(fired, expected);
    KillTimer(w.hwnd(), 3);
}

TEST(SteppableClock, AWindowGoneBeforeItsTimerIsDueGetsNothing)
{
    ManualClock clock;
    int fired = 0;
    {
        MessageWindow w;
        w.on(WM_TIMER, [&](WPARAM, LPARAM) { return LRESULT(++fired); });
        SetTimer(w.hwnd(), 1, 100);
        clock.advance(100);
    }
    clock.advance(1000);
    EXPECT_EQ(fired, 1);
}

TEST(SteppableClock, AWorkerSleepingWakesWhenItsTimeIsReachedAndNotBefore)
{
    ManualClock clock;
    const DWORD start = clock.now();
    StopFlag never;
    auto woke = std::async(std::launch::async, [&] {
        const bool passed = sleepFor(500, never);
        return std::make_pair(passed, tickCount() - start);
    });
    ASSERT_TRUE(clock.waitForSleepers(1));

    clock.advance(499);
    EXPECT_EQ(woke.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    EXPECT_EQ(sleepingThreadsForTesting(), 1);

    clock.advance(1);
    ASSERT_EQ(woke.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    const auto [passed, at] = woke.get();
    EXPECT_TRUE(passed);
    EXPECT_EQ(at, 500u);
    EXPECT_EQ(sleepingThreadsForTesting(), 0);
}

TEST(SteppableClock, AnAdvanceStepsThroughEachSleepersTime)
{
    ManualClock clock;
    const DWORD start = clock.now();
    MessageWindow w;
    std::vector<DWORD> timerTimes;
    w.on(WM_TIMER, [&](WPARAM, LPARAM) {
        timerTimes.push_back(clock.now() - start);
        return LRESULT(0);
    });
    SetTimer(w.hwnd(), 1, 300);
    std::promise<void> sleeperWoke;
    std::thread sleeper([&] {
        sleepFor(150);
        sleeperWoke.set_value();
    });
    ASSERT_TRUE(clock.waitForSleepers(1));
    clock.advance(600);
    EXPECT_EQ(timerTimes, (std::vector<DWORD>{300, 600}));
    EXPECT_EQ(sleeperWoke.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    sleeper.join();
    KillTimer(w.hwnd(), 1);
}

TEST(SteppableClock, AStopFlagEndsTheSleepAtOnce)
{
    ManualClock clock;
    StopFlag stop;
    auto slept = std::async(std::launch::async, [&] { return sleepFor(1000000, stop); });
    ASSERT_TRUE(clock.waitForSleepers(1));
    stop.set();
    ASSERT_EQ(slept.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_FALSE(slept.get());
    // A flag set before the sleep ends it before it starts.
    EXPECT_FALSE(sleepFor(1000000, stop));
    stop.clear();
    EXPECT_FALSE(stop.isSet());
}

// A sleep until a clock reading: it ends when the clock reaches it and not before, and one that
// has passed ends at once.
TEST(SteppableClock, ASleepUntilEndsAtItsDeadlineAndAPassedOneAtOnce)
{
    ManualClock clock;
    const StopFlag never;
    const DWORD start = clock.now();
    auto woke = std::async(std::launch::async, [&] {
        const bool passed = sleepUntil(start + 500, never);
        return std::make_pair(passed, tickCount() - start);
    });
    ASSERT_TRUE(clock.waitForSleepers(1));
    clock.advance(499);
    EXPECT_EQ(woke.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    clock.advance(1);
    ASSERT_EQ(woke.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(woke.get(), std::make_pair(true, DWORD(500)));

    // Passed or due now: true without a sleep (the clock stands still).
    EXPECT_TRUE(sleepUntil(start + 1, never));
    EXPECT_TRUE(sleepUntil(clock.now(), never));
    EXPECT_EQ(sleepingThreadsForTesting(), 0);
    StopFlag stop;
    stop.set();
    EXPECT_FALSE(sleepUntil(clock.now() + 10, stop));
}

// Just before the tick count wraps, a deadline past the wrap is 32 ms away, not behind.
TEST(SteppableClock, ASleepUntilAcrossTheWrapOfTheTickCount)
{
    ManualClock clock;
    const StopFlag never;
    clock.advance(DWORD(0) - clock.now() - 16);
    const DWORD beforeWrap = clock.now();
    ASSERT_EQ(beforeWrap, DWORD(0) - 16);
    auto acrossWrap = std::async(std::launch::async, [&] { return sleepUntil(beforeWrap + 32, never); });
    ASSERT_TRUE(clock.waitForSleepers(1));
    clock.advance(31);
    EXPECT_EQ(acrossWrap.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    clock.advance(1);
    ASSERT_EQ(acrossWrap.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_TRUE(acrossWrap.get());
    EXPECT_EQ(clock.now(), DWORD(16));
}

// The two ways a test advances while a modal dialog runs its own loop: a timer of its own on
// the dialog's thread, and another thread.
TEST(SteppableClock, AnAdvanceDuringAModalDialogFiresTheDialogsTimers)
{
    for (const bool fromAnotherThread : {false, true}) {
        ManualClock clock;
        QDialog dialog;
        HWND h = windowHandle(&dialog);
        int ticks = 0;
        messageWindow(&dialog)->on(WM_TIMER, [&](WPARAM, LPARAM) {
            if (++ticks == 3) dialog.accept();
            return LRESULT(0);
        });
        SetTimer(h, 1, 100);
        std::thread other;
        if (fromAnotherThread)
            other = std::thread([&] { clock.advance(300); }); // handled once exec() runs its loop
        else
            QTimer::singleShot(0, &dialog, [&] { clock.advance(300); });
        EXPECT_EQ(dialog.exec(), QDialog::Accepted) << fromAnotherThread;
        if (other.joinable()) other.join();
        EXPECT_EQ(ticks, 3) << fromAnotherThread;
    }
}

TEST(SteppableClock, TickCountGoesOnAcrossSwitchesAndTimersKeepTheirPeriod)
{
    MessageWindow w;
    std::vector<DWORD> at;
    DWORD start = 0;
    w.on(WM_TIMER, [&](WPARAM, LPARAM) {
        at.push_back(tickCount() - start);
        return LRESULT(0);
    });
    SetTimer(w.hwnd(), 1, 100000); // set on the real clock, far from due
    const DWORD before = tickCount();
    {
        ManualClock clock;
        start = clock.now();
        EXPECT_GE(start, before);
        clock.advance(100000);
        EXPECT_EQ(at, std::vector<DWORD>{100000}); // the period counts from the switch
        clock.advance(5000);
    }
    // The real clock goes on from where the manual one stood.
    EXPECT_GE(tickCount() - start, 105000u);
    EXPECT_FALSE(isManualClock());
    advanceClockForTesting(1000); // nothing on the real clock
    EXPECT_EQ(at.size(), 1u);
    KillTimer(w.hwnd(), 1);
}

TEST(RealClock, SleepForPassesAndTickCountMoves)
{
    const DWORD before = tickCount();
    sleepFor(20);
    EXPECT_GE(tickCount() - before, 20u);
    StopFlag stop;
    EXPECT_TRUE(sleepFor(1, stop));
}

TEST(RealClock, SleepUntilEndsOnceTheClockReadsItsDeadline)
{
    const StopFlag never;
    for (DWORD ms : {1u, 5u, 20u}) {
        const DWORD deadline = tickCount() + ms;
        EXPECT_TRUE(sleepUntil(deadline, never));
        EXPECT_LE(int32_t(deadline - tickCount()), 0) << ms;
    }
}

} // namespace
