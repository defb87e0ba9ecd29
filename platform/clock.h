// The one clock of the process: tick counts, the message layer's timers (SetTimer) and the
// sleeps of worker threads all read it, so a test can switch it to a manual clock and step
// through time instead of waiting.
//
// Rules:
// - tickCount() is milliseconds since the clock started; it never goes backwards, also across a
//   switch between the real and the manual clock. Any thread.
// - sleepFor() and sleepUntil() are for worker threads; the user-interface thread uses timers or
//   pumpingWait.
// - StopFlag::set() (any thread) wakes every sleepFor waiting on that flag at once.
// - pumpingWait's limit and socket time-outs stay on the wall clock.
// - Test seam: the manual clock stands still until advanceClockForTesting moves it. Every timer
//   due on the way fires in time order (same due time: the timer set first) on its window's
//   thread, as a send, so the advance returns after the handlers ran; a timer killed by a
//   handler fires no more, also within the same advance. Workers whose sleep ends on the way
//   wake. An advance may come from any thread, also from a timer while a modal dialog runs its
//   own loop; advance from one thread at a time.
#pragma once

#include "common/qor_types.h"
#include "platform/platform_export.h"

#include <atomic>

namespace qor
{

// Milliseconds; wraps like the platform's tick count after 49.7 days.
QOR_PLATFORM_EXPORT DWORD tickCount();

// A worker's stop request.
class QOR_PLATFORM_EXPORT StopFlag
{
public:
    // Sets the flag and wakes the sleepFor calls that wait on it.
    void set();
    void clear() { m_set.store(false); }
    bool isSet() const { return m_set.load(); }

private:
    std::atomic<bool> m_set{false};
};

// Sleeps for ms of the clock. True when the time passed; false at once, or as soon as stop is
// set (the time has not passed then).
QOR_PLATFORM_EXPORT bool sleepFor(DWORD ms, const StopFlag& stop);
QOR_PLATFORM_EXPORT void sleepFor(DWORD ms);

// Sleeps until tickCount() reaches deadline, waking as the clock turns to it; a deadline that
// has passed (by the wrapping difference) returns true at once. True when the time came; false
// at once, or as soon as stop is set. Periodic work waits for start + k x period with it, so a
// late wake or a long tick never makes the later ones late.
QOR_PLATFORM_EXPORT bool sleepUntil(DWORD deadline, const StopFlag& stop);

// Tests only. True: every reader of the clock reads the manual clock, which starts where the
// real clock stands; timers set before keep their period, counted from the switch. False: back
// to the real clock, which goes on from where the manual clock stood.
QOR_PLATFORM_EXPORT void setManualClockForTesting(bool manual);
QOR_PLATFORM_EXPORT bool isManualClock();
// Tests only: moves the manual clock forward by ms (see the rules above); does nothing on the
// real clock.
QOR_PLATFORM_EXPORT void advanceClockForTesting(DWORD ms);
// Tests only: how many threads sleep in sleepFor or sleepUntil now (a test waits for its worker
// to be asleep before it advances).
QOR_PLATFORM_EXPORT int sleepingThreadsForTesting();

} // namespace qor
