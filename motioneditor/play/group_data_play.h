// The group players: each walks the blocks of one group tick by tick and hands every block, when
// its turn comes, to its block handler (CActionBlockProcess). Under a play manager a player runs
// on the manager's tick thread; for a group preview it runs on a thread of its own.
//
// Rules:
// - Block k of a group starts after the durations (run + stop ticks) of blocks 0 to k - 1; a
//   block of duration 0 still takes one tick. The first block is handled inside Start.
// - On its own thread, tick k is due k periods after Start's clock reading: lateness never adds
//   up.
// - Stop may come from any thread but the player's own: it ends that thread first, so no block
//   is handled after it. From the player's own thread (the last block ended) it does not wait.
// - Release ends the thread and deletes the player; never call it on the player's own thread.
// - Durations are read from the group as they stand; the layers refuse edits while they play.
#pragma once

#include "platform/threadkit/qor_thread.h"
#include "motioneditor/interfaces/group_play.h"
#include "platform/clock.h"

#include <atomic>
#include <thread>

namespace qor::motion
{

// What a player does with each block it reaches (the players are their own handlers).
class CActionBlockProcess
{
public:
    // runMs: the block's run ticks at msPerTick.
    virtual void ProcessBlock(CActionBlockData* block, int runMs, int msPerTick) = 0;
    // Ends the output of the block that runs.
    virtual void StopProcess() = 0;
    // Stops the player the handler belongs to.
    virtual void StopPlayer() = 0;

protected:
    ~CActionBlockProcess() = default;
};

class CGroupDataPlayThread : public QORThread, public IGroupDataPlay
{
public:
    CGroupDataPlayThread() = default;
    ~CGroupDataPlayThread() override;

    virtual void SetBlockProcess(CActionBlockProcess* handler) { m_handler = handler; }

    // IGroupDataPlay
    bool Init(CActionBlockGroupManager* group, bool ownThread, int msPerTick, ILayerUI* layer) override;
    void Release() override;
    // The common part: a player's own Start takes its target, then calls this.
    void Start(int groupTicks, void* target) override;
    void Stop() override;
    void OnTick(int ticks) override;
    void SetRobotSession(CIQORSocketSession* session) override { m_session = session; }

    bool IsFinished() const { return m_finished.load(); }
    int GroupTicks() const { return m_groupTicks; }

protected:
    void Run() override;
    // Asks the player's thread to end and waits for it; each player calls it in its destructor,
    // before its own part is gone.
    void EndThread();

    CIQORSocketSession* m_session = nullptr;

private:
    void BeginBlock(int index);
    bool OnOwnThread() const { return m_runThread.load() == std::this_thread::get_id(); }

    qor::StopFlag m_stop;
    bool m_ownThread = false;
    CActionBlockGroupManager* m_group = nullptr;
    int m_tickInBlock = 0;
    int m_blockDuration = 0;
    int m_groupTicks = 0;
    CActionBlockData* m_block = nullptr;
    std::atomic<bool> m_finished{false};
    int m_blockIndex = 0;
    int m_msPerTick = 0;
    DWORD m_due = 0; // the clock reading the own thread's next tick waits for
    CActionBlockProcess* m_handler = nullptr;
    ILayerUI* m_layer = nullptr; // a group preview's layer, told when the preview ends
    std::atomic<std::thread::id> m_runThread{};
};

// Ticks at a time scale in milliseconds, held within int (records may hold any tick count).
int TicksToMs(int64_t ticks, int msPerTick);

// A new player of the layer type (1 motion, 2 eyes LED, 3 ears LED, 4 music), not yet Init;
// null for any other type or when memory runs out. Ended with its Release.
IGroupDataPlay* MakeGroupDataPlay(int layerType);

} // namespace qor::motion
