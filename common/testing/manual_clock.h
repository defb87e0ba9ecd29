// The steppable clock for a test: while a ManualClock lives, tick counts, window timers and the
// sleeps of workers stand still until the test advances them (platform/clock.h).
//
//     qor::testing::ManualClock clock;
//     SetTimer(hwnd, 1, 100);
//     clock.advance(1000);                  // WM_TIMER 1 ran ten times, in time order
//     ASSERT_TRUE(clock.waitForSleepers(1)); // the worker sleeps in sleepFor now
//
// Make it before the code under test starts its workers and keep it to the end of the test.
#pragma once

#include "platform/clock.h"

#include <QTest>

namespace qor::testing
{

class ManualClock
{
public:
    ManualClock() { qor::setManualClockForTesting(true); }
    ~ManualClock() { qor::setManualClockForTesting(false); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    DWORD now() const { return qor::tickCount(); }
    // Fires every timer due on the way, in time order, and wakes the sleepers whose time came.
    void advance(DWORD ms) { qor::advanceClockForTesting(ms); }
    // Waits until at least count threads sleep in sleepFor, keeping this thread's events going
    // (a bound of 20 s of the wall clock, only reached when the worker never gets there).
    static bool waitForSleepers(int count)
    {
        return QTest::qWaitFor([count] { return qor::sleepingThreadsForTesting() >= count; }, 20000);
    }
};

} // namespace qor::testing
