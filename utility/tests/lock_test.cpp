/*
 * Checks the critical section, the registry of singleton release functions and a few small
 * utilities. The lock tests use second threads, because a recursive lock lets its owner in again
 * and so can't show exclusion on one thread. The singleton test records calls in a file-level
 * vector, since release functions take no arguments. The utility tests concentrate on limits:
 * integer extremes, an empty range, overlong text and invalid thread values.
 */
#include "utility/qmlock.h"

#include "utility/tests/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace qmLib;

TEST(qmLibLock, RecursiveAndTryLockFromOwnerSucceedsAtOnce)
{
    qmCriticalSection cs;
    cs.Lock();
    cs.Lock();
    // A third level on top of the two Locks; the two Unlocks below leave one.
    EXPECT_EQ(cs.TryLock(), 1);
    cs.Unlock();
    cs.Unlock();
    // Still held once: another thread cannot enter.
    int other = -1;
    std::thread([&] { other = cs.TryLock(); }).join();
    EXPECT_EQ(other, 0);
    cs.Unlock();
    std::thread([&] {
        other = cs.TryLock();
        if (other) cs.Unlock();
    }).join();
    EXPECT_EQ(other, 1);
}

TEST(qmLibLock, TryLockGivesUpWhileAnotherThreadHoldsIt)
{
    qmCriticalSection cs;
    qmtest::Gate release;
    std::atomic<bool> held{false};
    std::thread holder([&] {
        cs.Lock();
        held = true;
        release.wait();
        cs.Unlock();
    });
    // Timing starts only after the holder owns the lock; otherwise TryLock could succeed.
    qmtest::spinUntil([&] { return held.load(); });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(cs.TryLock(), 0);
    // Ten attempts with a sleep after each: not a give-up on the first refusal.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(90));
    release.open();
    holder.join();
}

namespace
{
std::vector<void (*)()> g_released;
// Each release function appends its own address, so the vector shows both which ones ran and in
// what order.
void releaseA()
{
    g_released.push_back(&releaseA);
}
void releaseB()
{
    g_released.push_back(&releaseB);
}
void releaseC()
{
    g_released.push_back(&releaseC);
}
} // namespace

TEST(qmLibSingletons, EachReleaseRunsOnceInAddressOrder)
{
    g_released.clear();
    // Registered out of alphabetical order and with a duplicate, so neither registration order nor
    // repeats can explain the result.
    qmSingletonMangr::RegSingletonRelease(&releaseC);
    qmSingletonMangr::RegSingletonRelease(&releaseA);
    qmSingletonMangr::RegSingletonRelease(&releaseB);
    qmSingletonMangr::RegSingletonRelease(&releaseA); // already there
    qmSingletonMangr::UnregSingletonRelease(&releaseB);
    qmSingletonMangr::UnregSingletonRelease(&releaseB); // not there any more
    qmSingletonMangr::ReleaseSingletons();

    std::vector<void (*)()> expected{&releaseA, &releaseC};
    // std::less gives a total order even for pointers to unrelated functions, which the built-in <
    // does not promise.
    std::sort(expected.begin(), expected.end(), std::less<void (*)()>());
    EXPECT_EQ(g_released, expected);

    qmSingletonMangr::ReleaseSingletons(); // the set is empty now
    EXPECT_EQ(g_released.size(), 2u);
    qmSingletonMangr::RegSingletonRelease(&releaseB);
    qmSingletonMangr::ReleaseSingletons();
    ASSERT_EQ(g_released.size(), 3u);
    EXPECT_EQ(g_released.back(), &releaseB);
}

TEST(qmLibUtil, GetRandomStaysInRange)
{
    EXPECT_EQ(getrandom(5, 5), 5);
    std::set<int> seen;
    // With evenly spread draws, the chance that 200 of them miss either 0 or 1 is 2 in 2^200, so
    // the size check at the end is not flaky.
    for (int i = 0; i < 200; ++i) {
        const int r = getrandom(0, 1);
        ASSERT_TRUE(r == 0 || r == 1);
        seen.insert(r);
        const int s = getrandom(-3, 3);
        ASSERT_GE(s, -3);
        ASSERT_LE(s, 3);
        const int w = getrandom(INT_MIN, INT_MAX); // the span does not overflow
        (void)w;
    }
    EXPECT_EQ(seen.size(), 2u);
}

TEST(qmLibUtil, GetRandomWithEmptyRangeReturnsLowBoundInsteadOfDividingByZero)
{
    // Here high - low + 1 is 4 - 5 + 1 = 0, which would be the divisor of a remainder.
    EXPECT_EQ(getrandom(5, 4), 5);
}

TEST(qmLibUtil, PrintMsgCutsAt8191CharactersAndWritesTextVerbatim)
{
    const std::string longText(9000, 'x');
    struct Case {
        std::string expected;
        std::function<void()> print;
    };
    // The "100%d" and "%s" arguments must come out as they are: formatting the finished text a
    // second time would change them. The 9000-character cases lose 809 characters, and the wide é
    // is expected as its two UTF-8 bytes.
    const std::vector<Case> cases{
        {"value 42 and 100%d\n", [] { print_msg("value %d and %s\n", 42, "100%d"); }},
        {std::string(8191, 'x'), [&] { print_msg("%s", longText.c_str()); }},
        {"wide 7 \xC3\xA9%s\n", [] { print_msg(L"wide %d %ls\n", 7, L"\u00e9%s"); }},
        {std::string(8191, 'x'), [&] { print_msg(L"%s", longText.c_str()); }},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        c.print();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.expected);
    }
}

TEST(qmLibUtil, IsThreadActiveOnLiveEndedAndInvalidThreads)
{
    // The argument is a thread id carried in a pointer, not a real thread handle.
    EXPECT_EQ(IsThreadActive(reinterpret_cast<void*>(uintptr_t(GetCurrentThreadId()))), 1);

    qmtest::Gate finish;
    std::atomic<DWORD> id{0};
    std::thread t([&] {
        id = GetCurrentThreadId();
        finish.wait();
    });
    qmtest::spinUntil([&] { return id.load() != 0; });
    // The id is read before the thread is let go, so the same value can be asked about after its
    // end.
    void* handle = reinterpret_cast<void*>(uintptr_t(id.load()));
    EXPECT_EQ(IsThreadActive(handle), 1);
    finish.open();
    t.join();
    // The system takes the ended thread away a moment after join returns.
    EXPECT_TRUE(qmtest::spinUntil([&] { return IsThreadActive(handle) == 0; }));

    for (uintptr_t invalid : {uintptr_t(0), uintptr_t(INT_MAX), ~uintptr_t(0)})
        EXPECT_EQ(IsThreadActive(reinterpret_cast<void*>(invalid)), 0) << invalid;
}
