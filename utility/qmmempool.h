// A pool of reusable memory blocks: sizes rounded up to 1024 bytes, best-fit reuse, splitting,
// merging of free neighbours, and release of blocks that stayed free past the idle limit.
//
// Rules:
// - Alloc hands out a block's memory; Recycle takes it back by its start address (0 for a
//   pointer that starts no block). The memory stays the pool's: ReleasePool and the destructor
//   end every block, handed out or not.
// - Any thread may use a pool; one recursive lock serialises every operation and the timer.
// - The timer (every 1000 ms on its own thread) merges free neighbours and ages free blocks by
//   its period. A pool made with a period of 0 has none, and its owner calls TimerCbk itself;
//   tests shorten the period the same way.
// - qmMemPool takes separate regions from the heap. qmMemPoolEx keeps every block in one
//   region reserved up to the pool's maximum and grows it in place, so handed-out pointers
//   never move; growth past the reservation is refused (Alloc returns null).
#pragma once

#include "common/qor_types.h"
#include "utility/qmlibu_export.h"
#include "utility/qmlock.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>

namespace qmLib
{

struct QMLIBU_EXPORT qmMemPoolBlock {
    unsigned char* pData = nullptr;
    uint32_t nSize = 0;
    int bInUse = 0;
    int64_t nIdleMs = 0;
    int bOwnsMemory = 0; // 1: begins a region the pool took and gives back
};

struct QMLIBU_EXPORT qmMemPoolStatData {
    uint32_t nTotalSize = 0;
    uint32_t nUsedSize = 0;
    uint32_t nFreeSize = 0;
    uint32_t nBlockCount = 0;
};

class QMLIBU_EXPORT qmMemPool
{
public:
    static constexpr int kNoTimer = 0;
    explicit qmMemPool(int timerPeriodMs = 1000);
    virtual ~qmMemPool();
    qmMemPool(const qmMemPool&) = delete;
    qmMemPool& operator=(const qmMemPool&) = delete;

    // Makes a free block of size bytes (not checked against the maximum); null on failure.
    virtual qmMemPoolBlock* CreateBlock(unsigned size);

    // Idle limit, maximum (rounded), then a first block of the rounded initial size.
    void InitMemPool(unsigned initialSize, unsigned maxSize, int idleLimitMs);
    // The smallest multiple of 1024 not below size (1024 for 0); 0 when that does not fit 32 bits.
    static unsigned GetAllocSize(unsigned size);
    // The best-fitting free block, split to size; else a new block while the pool is below its
    // maximum; else null. allocSize receives the rounded size.
    unsigned char* Alloc(unsigned size, unsigned& allocSize);
    // Frees the block that starts at data and returns its size; 0 when no block starts there.
    unsigned Recycle(unsigned char* data);
    // Cuts block down to size; the rest becomes a free block of its own.
    void SplitBuffer(qmMemPoolBlock* block, int size);
    // Merges free neighbours of one region.
    void NeatenPool();
    // Adds to what stat holds: clear it first.
    void GetMemPoolStat(qmMemPoolStatData& stat);
    void ReleasePool();

    // The timer's work: NeatenPool, then age the free blocks by one period and give back those
    // that reached the idle limit and are a region of their own (never the last of two or more).
    static void TimerCbk(void* pool);

protected:
    struct ByAddress {
        bool operator()(const qmMemPoolBlock* a, const qmMemPoolBlock* b) const
        {
            return a->pData < b->pData;
        }
    };
    using BlockSet = std::set<qmMemPoolBlock*, ByAddress>;

    // Adds a block record over memory the pool already holds; null when out of memory.
    qmMemPoolBlock* addBlock(unsigned char* data, unsigned size, int ownsMemory);
    void freeRegion(qmMemPoolBlock* block);
    void onTimer();

    BlockSet m_setBlocks;
    unsigned m_nMaxSize = 0;
    int m_nPeriodMs = 1000;
    int m_nIdleLimitMs = 10000;
    qmCriticalSection m_lock;

    // qmMemPoolEx's reservation: the one region's start and its reserved length.
    unsigned char* m_pReserved = nullptr;
    size_t m_nReserved = 0;

private:
    struct Timer;
    std::unique_ptr<Timer> m_timer;
};

class QMLIBU_EXPORT qmMemPoolEx : public qmMemPool
{
public:
    explicit qmMemPoolEx(int timerPeriodMs = 1000);
    ~qmMemPoolEx() override;

    // The first block reserves the region (up to the pool's maximum); later ones are appended
    // behind the last block, in place. Null when the region is full.
    qmMemPoolBlock* CreateBlock(unsigned size) override;
};

} // namespace qmLib
