#include "platform/clock.h"

#include "platform/clock_detail.h"
#include "platform/message.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <vector>

namespace qor
{
namespace
{

using SteadyClock = std::chrono::steady_clock;

struct TimerEntry {
    HWND hwnd;
    UINT_PTR id;
    int64_t period;
    int64_t due;
    uint64_t order; // when it was set: breaks ties of equal due times
};

struct ClockState {
    const SteadyClock::time_point start = SteadyClock::now();
    std::atomic<bool> manual{false};
    std::atomic<int64_t> manualNow{0};
    std::atomic<int64_t> offset{0}; // added to the real clock so that it never goes back

    std::mutex m;
    std::condition_variable cv; // sleepers: the time moved, or a stop flag was set
    std::vector<TimerEntry> timers;
    std::multiset<int64_t> sleepers; // the deadlines of the threads in sleepFor and sleepUntil
    uint64_t nextOrder = 0;

    int64_t realNow() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start).count() +
               offset.load();
    }
    int64_t now() const { return manual.load() ? manualNow.load() : realNow(); }

    std::vector<TimerEntry>::iterator find(HWND hwnd, UINT_PTR id)
    {
        return std::find_if(timers.begin(), timers.end(),
                            [&](const TimerEntry& t) { return t.hwnd == hwnd && t.id == id; });
    }
};

ClockState& state()
{
    // Never destroyed: workers may still sleep while statics go.
    static ClockState* s = new ClockState;
    return *s;
}

} // namespace

namespace detail
{

bool manualClock()
{
    return state().manual.load();
}

void recordTimer(HWND hwnd, UINT_PTR id, UINT elapseMs)
{
    ClockState& s = state();
    std::lock_guard lk(s.m);
    const int64_t period = std::max<UINT>(elapseMs, 1);
    TimerEntry entry{hwnd, id, period, s.now() + period, s.nextOrder++};
    auto it = s.find(hwnd, id);
    if (it != s.timers.end())
        *it = entry;
    else
        s.timers.push_back(entry);
}

void forgetTimer(HWND hwnd, UINT_PTR id)
{
    ClockState& s = state();
    std::lock_guard lk(s.m);
    auto it = s.find(hwnd, id);
    if (it != s.timers.end()) s.timers.erase(it);
}

void forgetTimersOf(HWND hwnd)
{
    ClockState& s = state();
    std::lock_guard lk(s.m);
    std::erase_if(s.timers, [hwnd](const TimerEntry& t) { return t.hwnd == hwnd; });
}

} // namespace detail

DWORD tickCount()
{
    return DWORD(state().now());
}

void StopFlag::set()
{
    m_set.store(true);
    ClockState& s = state();
    // Taking the lock orders this against a sleeper between its check and its wait.
    {
        std::lock_guard lk(s.m);
    }
    s.cv.notify_all();
}

namespace
{

// onTheTurn: wake as the real clock turns to the deadline's millisecond, rather than a whole
// wait of the remaining milliseconds after the (truncated) reading.
bool waitUntil(int64_t deadline, const StopFlag* stop, bool onTheTurn)
{
    ClockState& s = state();
    std::unique_lock lk(s.m);
    auto at = s.sleepers.insert(deadline);
    bool passed = false;
    for (;;) {
        if (stop && stop->isSet()) break;
        const int64_t now = s.now();
        if (now >= deadline) {
            passed = true;
            break;
        }
        if (s.manual.load())
            s.cv.wait(lk);
        else if (onTheTurn)
            s.cv.wait_until(lk, s.start + std::chrono::milliseconds(deadline - s.offset.load()));
        else
            s.cv.wait_for(lk, std::chrono::milliseconds(deadline - now));
    }
    s.sleepers.erase(at);
    return passed;
}

} // namespace

bool sleepFor(DWORD ms, const StopFlag& stop)
{
    if (stop.isSet()) return false;
    return waitUntil(state().now() + ms, &stop, false);
}

void sleepFor(DWORD ms)
{
    waitUntil(state().now() + ms, nullptr, false);
}

bool sleepUntil(DWORD deadline, const StopFlag& stop)
{
    if (stop.isSet()) return false;
    const int64_t now = state().now();
    // The clock's own reading, which never wraps, plus the (wrapping) distance to the deadline.
    const int64_t target = now + int32_t(deadline - DWORD(now));
    return waitUntil(target, &stop, true);
}

void setManualClockForTesting(bool manual)
{
    ClockState& s = state();
    {
        std::lock_guard lk(s.m);
        if (s.manual.load() == manual) return;
        if (manual) {
            const int64_t now = s.realNow();
            s.manualNow.store(now);
            for (TimerEntry& t : s.timers)
                t.due = now + t.period;
            s.manual.store(true);
        } else {
            // The real clock goes on from where the manual one stands.
            s.offset.store(s.offset.load() + s.manualNow.load() - s.realNow());
            s.manual.store(false);
        }
    }
    s.cv.notify_all();
}

bool isManualClock()
{
    return state().manual.load();
}

void advanceClockForTesting(DWORD ms)
{
    ClockState& s = state();
    int64_t target;
    {
        std::lock_guard lk(s.m);
        if (!s.manual.load()) return;
        target = s.manualNow.load() + ms;
    }
    for (;;) {
        HWND hwnd = nullptr;
        UINT_PTR id = 0;
        {
            std::lock_guard lk(s.m);
            if (!s.manual.load()) return;
            const int64_t now = s.manualNow.load();
            auto timer = s.timers.end();
            for (auto it = s.timers.begin(); it != s.timers.end(); ++it)
                if (it->due <= target && (timer == s.timers.end() || it->due < timer->due ||
                                          (it->due == timer->due && it->order < timer->order)))
                    timer = it;
            auto sleeper = s.sleepers.upper_bound(now);
            const bool sleeperFirst = sleeper != s.sleepers.end() && *sleeper <= target &&
                                      (timer == s.timers.end() || *sleeper < timer->due);
            if (sleeperFirst) {
                s.manualNow.store(*sleeper);
            } else if (timer != s.timers.end()) {
                s.manualNow.store(std::max(now, timer->due));
                hwnd = timer->hwnd;
                id = timer->id;
                // Rescheduled before it runs, so that a kill or a new period in the handler holds.
                timer->due += timer->period;
            } else {
                s.manualNow.store(std::max(now, target));
            }
        }
        s.cv.notify_all();
        if (!hwnd) {
            if (s.manualNow.load() >= target) return;
            continue;
        }
        if (!IsWindow(hwnd)) {
            detail::forgetTimersOf(hwnd); // set while its window went away
            continue;
        }
        SendMessage(hwnd, WM_TIMER, id, 0);
    }
}

int sleepingThreadsForTesting()
{
    ClockState& s = state();
    std::lock_guard lk(s.m);
    return int(s.sleepers.size());
}

} // namespace qor
