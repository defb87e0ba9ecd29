/*
 * Checks how the memory pools round, split, reuse, merge and give back blocks. Most tests build a
 * pool with kNoTimer and call the timer callback by hand, so idle time passes in exact steps
 * without real waiting; the last two let a real timer run. InitMemPool sets the first region's
 * size, the maximum and the idle limit, and the statistics then show the effect of each Alloc,
 * Recycle and tick. The qmMemPoolEx tests check that one region grows in place, so pointers handed
 * out earlier stay valid.
 */
#include "utility/qmmempool.h"

#include "platform/message.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

using namespace qmLib;

namespace
{

// Uses a new record for each call, because GetMemPoolStat adds to what it is given and a reused
// one would count twice.
qmMemPoolStatData stat(qmMemPool& pool)
{
    qmMemPoolStatData s;
    pool.GetMemPoolStat(s);
    return s;
}

// Plays the part of the timer, one callback per period. With kNoTimer a period counts as 1000
// against the idle limit: a limit of 2000 is reached on the second tick.
void tick(qmMemPool& pool, int times)
{
    for (int i = 0; i < times; ++i)
        qmMemPool::TimerCbk(&pool);
}

} // namespace

TEST(qmLibMemPool, AllocSizeTable)
{
    // Sizes go up to the next multiple of 1024, and 0 counts as 1. 0xFFFFFC00 is the largest
    // multiple that fits; one byte more would need 0x100000000.
    const std::vector<std::pair<unsigned, unsigned>> cases{
        {0, 1024},
        {1, 1024},
        {1024, 1024},
        {1025, 2048},
        {2048, 2048},
        {2049, 3072},
        {0xFFFFFC00u, 0xFFFFFC00u},
        {0xFFFFFC01u, 0u}, // does not fit 32 bits: refused rather than wrapped to 0
        {0xFFFFFFFFu, 0u},
    };
    for (auto [size, rounded] : cases)
        EXPECT_EQ(qmMemPool::GetAllocSize(size), rounded) << size;
}

TEST(qmLibMemPool, SizeThatWouldWrapIsRefused)
{
    qmMemPool pool(qmMemPool::kNoTimer);
    pool.InitMemPool(4096, 8192, 10000);
    // Starts at a nonzero value to show that the refused call itself writes the 0.
    unsigned n = 1;
    EXPECT_EQ(pool.Alloc(0xFFFFFFFFu, n), nullptr);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(stat(pool).nUsedSize, 0u);
}

TEST(qmLibMemPool, FreshPoolHandsOutNothing)
{
    qmMemPool pool(qmMemPool::kNoTimer);
    unsigned n = 0;
    EXPECT_EQ(pool.Alloc(1, n), nullptr);
    // The rounded size is reported even though the allocation failed, so callers must test the
    // pointer and not n.
    EXPECT_EQ(n, 1024u);
    EXPECT_EQ(stat(pool).nBlockCount, 0u);
}

TEST(qmLibMemPool, FirstAllocSplitsTheInitialBlock)
{
    qmMemPool pool(qmMemPool::kNoTimer);
    pool.InitMemPool(4096, 8192, 10000);
    const auto before = stat(pool);
    ASSERT_EQ(before.nBlockCount, 1u);

    unsigned n = 0;
    unsigned char* p = pool.Alloc(1000, n);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(n, 1024u);
    // Fills all 1024 bytes, not just the 1000 asked for: the rounded size belongs to the caller.
    std::memset(p, 0xAB, n);
    const auto s = stat(pool);
    EXPECT_EQ(s.nTotalSize, 4096u);
    EXPECT_EQ(s.nUsedSize, 1024u);
    EXPECT_EQ(s.nFreeSize, 3072u);
    EXPECT_EQ(s.nBlockCount, 2u);
    EXPECT_EQ(pool.Recycle(p), 1024u);
    EXPECT_EQ(stat(pool).nUsedSize, 0u);
}

TEST(qmLibMemPool, BestFitTakesTheSmallestFittingBlockAndTheLowerOfEqualOnes)
{
    qmMemPool pool(qmMemPool::kNoTimer);
    pool.InitMemPool(8192, 65536, 10000);
    unsigned n = 0;
    // The four blocks fill the region exactly: a at 0, s1 at 2048, b at 3072 and c at 6144, ending
    // at 8192. s1 stays in use and keeps a and b from being neighbours, so once free they remain
    // two separate choices.
    unsigned char* a = pool.Alloc(2048, n); // base
    unsigned char* s1 = pool.Alloc(1024, n);
    unsigned char* b = pool.Alloc(3072, n);
    unsigned char* c = pool.Alloc(2048, n); // the rest, exactly
    ASSERT_TRUE(a && s1 && b && c);
    EXPECT_EQ(b, a + 3072);
    EXPECT_EQ(c, a + 6144);
    EXPECT_EQ(stat(pool).nFreeSize, 0u);

    pool.Recycle(b);
    pool.Recycle(a);
    EXPECT_EQ(pool.Alloc(1500, n), a); // 2048 fits better than 3072
    EXPECT_EQ(pool.Alloc(2500, n), b);

    // c is freed before a, so the choice of a below follows from its address and not from which
    // block was freed first.
    pool.Recycle(c);
    pool.Recycle(a);
    EXPECT_EQ(pool.Alloc(2048, n), a); // equal sizes: the lower address
}

TEST(qmLibMemPool, RecycleOfAPointerThatStartsNoBlockIsRefused)
{
    qmMemPool pool(qmMemPool::kNoTimer);
    pool.InitMemPool(4096, 8192, 10000);
    unsigned n = 0;
    unsigned char* p = pool.Alloc(2048, n);
    ASSERT_NE(p, nullptr);
    unsigned char foreign[16];
    const auto before = stat(pool);
    // Memory outside the pool, an odd address, the middle of a used block, and null: the pool
    // accepts the exact start of a block and nothing else.
    for (unsigned char* q : {foreign, p + 1, p + 1024, static_cast<unsigned char*>(nullptr)})
        EXPECT_EQ(pool.Recycle(q), 0u);
    const auto after = stat(pool);
    EXPECT_EQ(after.nUsedSize, before.nUsedSize);
    EXPECT_EQ(after.nBlockCount, before.nBlockCount);
}

TEST(qmLibMemPool, AllocBeyondTheBlocksCreatesANewRegionUntilTheMaximum)
{
    qmMemPool pool(qmMemPool::kNoTimer);
    pool.InitMemPool(1024, 3072, 10000);
    unsigned n = 0;
    // The first call uses the initial region, the next two add 1024 each and reach the maximum of
    // 3072. A fourth would make 4096.
    EXPECT_NE(pool.Alloc(1024, n), nullptr);
    EXPECT_NE(pool.Alloc(1024, n), nullptr);
    EXPECT_NE(pool.Alloc(1024, n), nullptr);
    EXPECT_EQ(stat(pool).nTotalSize, 3072u);
    EXPECT_EQ(pool.Alloc(1024, n), nullptr);
}

TEST(qmLibMemPool, StatAddsToWhatTheRecordHolds)
{
    qmMemPool pool(qmMemPool::kNoTimer);
    pool.InitMemPool(2048, 8192, 10000);
    qmMemPoolStatData s;
    s.nTotalSize = 100;
    s.nFreeSize = 1;
    pool.GetMemPoolStat(s);
    // 100 + 2048 = 2148 and 1 + 2048 = 2049; nothing is allocated, so the whole region counts as
    // free.
    EXPECT_EQ(s.nTotalSize, 2148u);
    EXPECT_EQ(s.nFreeSize, 2049u);
    EXPECT_EQ(s.nBlockCount, 1u);
}

TEST(qmLibMemPool, TimerMergesFreeNeighboursAndReleasesAnIdleRegionAtTheLimit)
{
    qmMemPool pool(qmMemPool::kNoTimer);
    pool.InitMemPool(4096, 8192, 10000);
    unsigned n = 0;
    unsigned char* a = pool.Alloc(1024, n);
    unsigned char* b = pool.Alloc(1024, n);
    // Two used blocks and the free 2048 bytes behind them.
    ASSERT_EQ(stat(pool).nBlockCount, 3u);
    pool.Recycle(b);
    pool.Recycle(a);

    tick(pool, 1);
    EXPECT_EQ(stat(pool).nBlockCount, 1u); // merged back into one block
    EXPECT_EQ(stat(pool).nTotalSize, 4096u);
    // Merging restarts the idle time: nine more periods keep it, the tenth gives it back.
    tick(pool, 8);
    EXPECT_EQ(stat(pool).nBlockCount, 1u);
    // The tenth tick in all, counting the one that merged the blocks: 10 x 1000 reaches the limit
    // of 10000.
    tick(pool, 1);
    EXPECT_EQ(stat(pool).nBlockCount, 0u);
    EXPECT_EQ(stat(pool).nTotalSize, 0u);

    // The pool makes a new region when asked again.
    EXPECT_NE(pool.Alloc(10, n), nullptr);
}

TEST(qmLibMemPool, ARegionWithAPartInUseIsKept)
{
    qmMemPool pool(qmMemPool::kNoTimer);
    pool.InitMemPool(2048, 8192, 3000);
    unsigned n = 0;
    unsigned char* head = pool.Alloc(1024, n);
    unsigned char* tail = pool.Alloc(1024, n);
    ASSERT_EQ(tail, head + 1024);
    pool.Recycle(head);
    // Far past the limit of 3000, yet the free head can't go: it shares one region with tail,
    // which is still in use.
    tick(pool, 10);
    EXPECT_EQ(stat(pool).nBlockCount, 2u);
    EXPECT_EQ(pool.Recycle(tail), 1024u);
}

TEST(qmLibMemPool, OnlyRegionsOfTheirOwnGoAndTheLastOfSeveralStays)
{
    qmMemPool pool(qmMemPool::kNoTimer);
    pool.InitMemPool(1024, 8192, 2000);
    unsigned n = 0;
    unsigned char* first = pool.Alloc(1024, n);
    unsigned char* second = pool.Alloc(1024, n); // a region of its own
    ASSERT_TRUE(first && second);
    // Where the second region lies relative to the first is up to the system, so the roles are
    // given out by address and not by order of allocation.
    unsigned char* low = std::min(first, second);
    unsigned char* high = std::max(first, second);

    // The higher region is last in address order: it stays even when idle.
    pool.Recycle(high);
    tick(pool, 5);
    EXPECT_EQ(stat(pool).nBlockCount, 2u);

    // The lower one, followed by a region that owns its memory, goes at the limit; the higher
    // one, the only block left then, goes with it.
    pool.Recycle(low);
    // The first of the two ticks that make up the limit of 2000; nothing goes yet.
    tick(pool, 1);
    EXPECT_EQ(stat(pool).nBlockCount, 2u);
    tick(pool, 1);
    EXPECT_EQ(stat(pool).nBlockCount, 0u);
    EXPECT_EQ(pool.Recycle(low), 0u);
}

TEST(qmLibMemPool, ExPointersStayPutWhileTheRegionGrows)
{
    qmMemPoolEx pool(qmMemPool::kNoTimer);
    // The maximum of 1 MB leaves ample room: the blocks below need 2048 + 20 x 16384 = 329728
    // bytes.
    pool.InitMemPool(2048, 1 << 20, 10000);
    unsigned n = 0;
    unsigned char* first = pool.Alloc(2048, n);
    ASSERT_NE(first, nullptr);
    std::memset(first, 0x5A, 2048);

    std::vector<unsigned char*> grown;
    for (int i = 0; i < 20; ++i) {
        unsigned char* p = pool.Alloc(16384, n);
        ASSERT_NE(p, nullptr) << i;
        // Each block is filled with its own index, so a later block that overlapped it or a region
        // that moved would show in the checks below.
        std::memset(p, i, n);
        grown.push_back(p);
    }
    // Every block lies behind the one before it in the one region, the first untouched.
    EXPECT_EQ(grown.front(), first + 2048);
    for (size_t i = 1; i < grown.size(); ++i)
        EXPECT_EQ(grown[i], grown[i - 1] + 16384);
    for (int i = 0; i < 2048; ++i)
        ASSERT_EQ(first[i], 0x5A) << i;
    EXPECT_EQ(pool.Recycle(first), 2048u);
    for (size_t i = 0; i < grown.size(); ++i)
        ASSERT_EQ(grown[i][16383], static_cast<unsigned char>(i));
}

TEST(qmLibMemPool, ExRefusesGrowthPastItsReservationInsteadOfMoving)
{
    qmMemPoolEx pool(qmMemPool::kNoTimer);
    pool.InitMemPool(4096, 16384, 10000);
    unsigned n = 0;
    unsigned char* a = pool.Alloc(4096, n);
    unsigned char* b = pool.Alloc(8192, n);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(b, a + 4096);
    EXPECT_EQ(pool.Alloc(8192, n), nullptr); // 20480 would not fit the region
    // The refused request must leave the pool as it was: 4096 + 8192 = 12288 are taken, and the
    // last 4096 can still be handed out.
    unsigned char* c = pool.Alloc(4096, n);
    EXPECT_EQ(c, a + 12288);
    EXPECT_EQ(stat(pool).nTotalSize, 16384u);
    EXPECT_EQ(pool.Alloc(1, n), nullptr);
}

TEST(qmLibMemPool, ExIdleRegionIsGivenBackWholeAndMadeAgain)
{
    qmMemPoolEx pool(qmMemPool::kNoTimer);
    pool.InitMemPool(1024, 65536, 1000);
    unsigned n = 0;
    unsigned char* a = pool.Alloc(1024, n);
    unsigned char* b = pool.Alloc(4096, n);
    ASSERT_EQ(b, a + 1024);
    pool.Recycle(a);
    pool.Recycle(b);
    tick(pool, 1); // merged into one block, which owns the region: given back
    EXPECT_EQ(stat(pool).nBlockCount, 0u);
    unsigned char* again = pool.Alloc(2048, n);
    ASSERT_NE(again, nullptr);
    std::memset(again, 1, n);
    // The new region is sized by the request of 2048, not by the initial 1024.
    EXPECT_EQ(stat(pool).nTotalSize, 2048u);
}

TEST(qmLibMemPool, ItsOwnTimerGivesBackAnIdleRegion)
{
    qmMemPool pool(1); // a 1 ms period: ten periods idle take 10 ms
    // No allocation is made, so the region is idle from the start.
    pool.InitMemPool(4096, 8192, 10);
    ASSERT_TRUE(qor::pumpingWait([&] { return stat(pool).nBlockCount == 0; }, 20000));
}

// The timer ticks while threads use the pools and while they are destroyed; the sanitizers
// catch a tick that reaches freed blocks or a freed lock.
TEST(qmLibMemPool, PoolsWithARunningTimerCanBeUsedFromThreadsAndDestroyed)
{
    for (int round = 0; round < 6; ++round) {
        // Even rounds use the plain pool, odd ones the growing kind.
        auto pool =
            round % 2 ? std::unique_ptr<qmMemPool>(new qmMemPoolEx(1)) : std::make_unique<qmMemPool>(1);
        // A limit of 2 with a 1 ms period lets regions be given back and made again while the
        // threads are still allocating.
        pool->InitMemPool(8192, 1 << 20, 2);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&pool, t] {
                for (int i = 0; i < 300; ++i) {
                    unsigned n = 0;
                    // Spreads the sizes from 1 to 5000 without random numbers: i = 1, t = 0 asks
                    // for 978 bytes. A null result is allowed and simply skipped.
                    unsigned char* p = pool->Alloc(unsigned(1 + (i * 977 + t) % 5000), n);
                    if (p) {
                        std::memset(p, t, n);
                        pool->Recycle(p);
                    }
                }
            });
        }
        for (auto& t : threads)
            t.join();
        EXPECT_EQ(stat(*pool).nUsedSize, 0u);
        unsigned n = 0;
        pool->Alloc(3000, n); // destroyed with a block in use
        pool.reset();
    }
}
