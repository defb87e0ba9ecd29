/*
 * A pool that hands out memory in multiples of 1024 bytes from blocks kept in a set ordered by
 * address. Alloc takes the best-fitting free block, splits it or creates a new one; Recycle only
 * marks a block free, and the timer later merges free neighbours and gives idle regions back. A
 * block with bOwnsMemory set begins a region obtained from the system, and blocks without it are
 * later parts of such a region. qmMemPool gets each region from malloc, while qmMemPoolEx grows
 * inside one reserved address range. All of them work on the set under m_lock.
 */
#include "utility/qmmempool.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iterator>
#include <new>
#include <thread>

namespace qmLib
{
namespace
{

constexpr uint64_t kGranularity = 1024;

// Holds the pool's lock for a scope. Pool methods call each other while holding it, as Alloc does
// with SplitBuffer, so the lock has to be recursive.
class Held
{
public:
    explicit Held(qmCriticalSection& cs) : m_cs(cs) { m_cs.Lock(); }
    ~Held() { m_cs.Unlock(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

private:
    qmCriticalSection& m_cs;
};

// Rounds up to whole pages, the unit of mmap and mprotect: with pages of 4096 bytes, 5000 becomes
// 8192.
size_t pageRound(uint64_t n)
{
    const uint64_t page = uint64_t(::sysconf(_SC_PAGESIZE));
    return size_t((n + page - 1) / page * page);
}

} // namespace

// The periodic timer: calls TimerCbk every period on a thread of its own until stopped.
struct qmMemPool::Timer {
    std::thread thread;
    std::mutex m;
    std::condition_variable cv;
    bool stop = false;

    void start(qmMemPool* pool, int periodMs)
    {
        thread = std::thread([this, pool, periodMs] {
            std::unique_lock lk(m);
            // A timeout with stop still false runs one tick. The condition is tested before each
            // wait, so a stop set during a tick ends the loop without another period.
            while (!cv.wait_for(lk, std::chrono::milliseconds(periodMs), [this] { return stop; })) {
                // Released during the tick, so the destructor can set stop without waiting for the
                // pool's work.
                lk.unlock();
                TimerCbk(pool);
                lk.lock();
            }
        });
    }

    ~Timer()
    {
        {
            std::lock_guard lk(m);
            stop = true;
        }
        cv.notify_all();
        if (thread.joinable()) thread.join();
    }
};

qmMemPool::qmMemPool(int timerPeriodMs)
{
    // With zero or a negative period there is no timer, and blocks are neither merged nor aged
    // unless onTimer or NeatenPool is called some other way.
    if (timerPeriodMs > 0) {
        m_nPeriodMs = timerPeriodMs;
        m_timer = std::make_unique<Timer>();
        m_timer->start(this, m_nPeriodMs);
    }
}

qmMemPool::~qmMemPool()
{
    // The timer ends before the blocks and the lock it uses go away.
    m_timer.reset();
    ReleasePool();
}

// 1 and 1024 give 1024, and 1025 gives 2048. The sum is done in 64 bits; a size above 4294966272
// would round to 2^32, which does not fit, and gives 0.
unsigned qmMemPool::GetAllocSize(unsigned size)
{
    if (size == 0) return unsigned(kGranularity);
    const uint64_t rounded = (uint64_t(size) + kGranularity - 1) / kGranularity * kGranularity;
    return rounded > UINT32_MAX ? 0 : unsigned(rounded);
}

void qmMemPool::InitMemPool(unsigned initialSize, unsigned maxSize, int idleLimitMs)
{
    Held held(m_lock);
    m_nIdleLimitMs = idleLimitMs;
    // Set before the first block is created, because qmMemPoolEx::CreateBlock sizes its
    // reservation by it.
    m_nMaxSize = GetAllocSize(maxSize);
    const unsigned initial = GetAllocSize(initialSize);
    if (initial) CreateBlock(initial);
}

qmMemPoolBlock* qmMemPool::addBlock(unsigned char* data, unsigned size, int ownsMemory)
{
    auto* block = new (std::nothrow) qmMemPoolBlock;
    if (!block) return nullptr;
    // The address must be in place before the insert, since the set orders blocks by it.
    block->pData = data;
    block->nSize = size;
    block->bOwnsMemory = ownsMemory;
    m_setBlocks.insert(block);
    return block;
}

void qmMemPool::freeRegion(qmMemPoolBlock* block)
{
    // The block at the start of the reservation stands for all of it, so the whole range is
    // unmapped, not just this block's bytes. Other regions came from malloc.
    if (block->pData && block->pData == m_pReserved) {
        ::munmap(m_pReserved, m_nReserved);
        m_pReserved = nullptr;
        m_nReserved = 0;
    } else {
        std::free(block->pData);
    }
}

qmMemPoolBlock* qmMemPool::CreateBlock(unsigned size)
{
    if (size == 0) return nullptr;
    Held held(m_lock);
    auto* data = static_cast<unsigned char*>(std::malloc(size));
    if (!data) return nullptr;
    qmMemPoolBlock* block = addBlock(data, size, 1);
    if (!block) std::free(data);
    return block;
}

// For a request of 1500 bytes allocSize becomes 2048. With free blocks of 4096 and 2048 the
// smaller is taken whole; with only the 4096 one, it is split into 2048 in use and 2048 free. Null
// means that the size did not fit, the limit was reached or no memory could be had.
unsigned char* qmMemPool::Alloc(unsigned size, unsigned& allocSize)
{
    Held held(m_lock);
    allocSize = GetAllocSize(size);
    if (allocSize == 0) return nullptr;

    qmMemPoolBlock* best = nullptr;
    for (qmMemPoolBlock* b : m_setBlocks) {
        // Ascending addresses: among equal sizes the first one found stays.
        if (!b->bInUse && b->nSize >= allocSize && (!best || b->nSize < best->nSize)) best = b;
    }
    if (!best) {
        qmMemPoolStatData stat;
        GetMemPoolStat(stat);
        // Compares the limit with what the pool holds before the new block is added.
        if (stat.nTotalSize >= m_nMaxSize) return nullptr;
        best = CreateBlock(allocSize);
        if (!best) return nullptr;
    } else if (best->nSize > allocSize && (best->nSize - allocSize) % kGranularity == 0) {
        SplitBuffer(best, int(allocSize));
    }
    best->bInUse = 1;
    best->nIdleMs = 0;
    return best->pData;
}

// Finds the block by its start address, so an address inside a block, or one the pool does not
// know, gives 0. Otherwise returns the size of the block, which stays in the pool for reuse.
unsigned qmMemPool::Recycle(unsigned char* data)
{
    if (!data) return 0;
    Held held(m_lock);
    qmMemPoolBlock probe;
    probe.pData = data;
    auto it = m_setBlocks.find(&probe);
    if (it == m_setBlocks.end()) return 0;
    (*it)->bInUse = 0;
    (*it)->nIdleMs = 0;
    return (*it)->nSize;
}

void qmMemPool::SplitBuffer(qmMemPoolBlock* block, int size)
{
    Held held(m_lock);
    if (!block || size <= 0 || unsigned(size) >= block->nSize) return;
    // The head shrinks only once the tail has its record, so a failed record leaves the block
    // whole. Splitting 4096 at 1024 leaves a tail of 3072 that owns no memory, because the head's
    // region contains it.
    if (addBlock(block->pData + size, block->nSize - unsigned(size), 0)) block->nSize = unsigned(size);
}

void qmMemPool::NeatenPool()
{
    Held held(m_lock);
    auto it = m_setBlocks.begin();
    while (it != m_setBlocks.end()) {
        auto next = std::next(it);
        if (next == m_setBlocks.end()) break;
        qmMemPoolBlock* a = *it;
        qmMemPoolBlock* b = *next;
        // A block that owns its memory is never merged into its neighbour, even if the addresses
        // touch: its record is what later frees that region.
        if (!a->bInUse && !b->bInUse && !b->bOwnsMemory && a->pData + a->nSize == b->pData) {
            // The iterator stays on the grown block, so a run of free blocks of 1024, 1024 and
            // 2048 ends as one of 4096.
            a->nSize += b->nSize;
            a->nIdleMs = 0;
            m_setBlocks.erase(next);
            delete b;
        } else {
            ++it;
        }
    }
}

void qmMemPool::GetMemPoolStat(qmMemPoolStatData& stat)
{
    Held held(m_lock);
    for (const qmMemPoolBlock* b : m_setBlocks) {
        // Sizes are added to what stat already holds, while the block count is overwritten, so
        // callers pass a fresh record.
        stat.nTotalSize += b->nSize;
        if (b->bInUse)
            stat.nUsedSize += b->nSize;
        else
            stat.nFreeSize += b->nSize;
    }
    stat.nBlockCount = uint32_t(m_setBlocks.size());
}

void qmMemPool::ReleasePool()
{
    Held held(m_lock);
    for (qmMemPoolBlock* b : m_setBlocks) {
        // Only owning blocks release memory; the others lie inside a region that its first block
        // releases.
        if (b->bOwnsMemory) freeRegion(b);
        delete b;
    }
    m_setBlocks.clear();
}

void qmMemPool::TimerCbk(void* pool)
{
    if (pool) static_cast<qmMemPool*>(pool)->onTimer();
}

void qmMemPool::onTimer()
{
    // Merging first lets a fully free region become a single block, which is the form the loop
    // below can release.
    NeatenPool();
    Held held(m_lock);
    auto it = m_setBlocks.begin();
    while (it != m_setBlocks.end()) {
        qmMemPoolBlock* b = *it;
        if (!b->bInUse) {
            // Time is counted in whole periods: with a period of 1000 and a limit of 3000, a block
            // left alone qualifies on the third tick after its recycling.
            b->nIdleMs += m_nPeriodMs;
            if (b->nIdleMs >= m_nIdleLimitMs && b->bOwnsMemory) {
                auto next = std::next(it);
                // If the next block owns its memory, a new region starts there, so no split-off
                // part of this region remains behind this block.
                const bool regionOfItsOwn =
                    m_setBlocks.size() == 1 || (next != m_setBlocks.end() && (*next)->bOwnsMemory);
                if (regionOfItsOwn) {
                    freeRegion(b);
                    it = m_setBlocks.erase(it);
                    delete b;
                    continue;
                }
            }
        }
        ++it;
    }
}

qmMemPoolEx::qmMemPoolEx(int timerPeriodMs) : qmMemPool(timerPeriodMs) {}

qmMemPoolEx::~qmMemPoolEx() = default;

qmMemPoolBlock* qmMemPoolEx::CreateBlock(unsigned size)
{
    if (size == 0) return nullptr;
    Held held(m_lock);
    if (m_setBlocks.empty()) {
        // Reserve address space for the whole pool now, so the region never has to move.
        const size_t reserve = pageRound(std::max<uint64_t>(m_nMaxSize, size));
        void* base = ::mmap(nullptr, reserve, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (base == MAP_FAILED) return nullptr;
        qmMemPoolBlock* block = nullptr;
        // Opens only the pages the first block needs; the rest of the reservation stays
        // inaccessible until the pool grows.
        if (::mprotect(base, pageRound(size), PROT_READ | PROT_WRITE) == 0)
            block = addBlock(static_cast<unsigned char*>(base), size, 1);
        if (!block) {
            ::munmap(base, reserve);
            return nullptr;
        }
        // Recorded only after everything succeeded, so a failed attempt leaves no trace of the
        // range it unmapped.
        m_pReserved = static_cast<unsigned char*>(base);
        m_nReserved = reserve;
        return block;
    }

    // Growth works only while the first block sits at the start of the reservation, because new
    // addresses are counted from there.
    if (!m_pReserved || (*m_setBlocks.begin())->pData != m_pReserved) return nullptr;
    uint64_t total = 0;
    for (const qmMemPoolBlock* b : m_setBlocks)
        total += b->nSize;
    const uint64_t grown = total + size;
    // The region cannot outgrow its reservation. With 8192 reserved and 4096 in blocks, 2048 more
    // fits at offset 4096, but 5120 more is refused.
    if (grown > m_nReserved) return nullptr;
    if (::mprotect(m_pReserved, pageRound(grown), PROT_READ | PROT_WRITE) != 0) return nullptr;
    // The blocks cover the region without gaps, so their total size is the offset of the first
    // unused byte. The new block owns no memory, since the first one releases the whole range.
    return addBlock(m_pReserved + total, size, 0);
}

} // namespace qmLib
