// The play manager of one layer (CGroupDataManagerPlay): it counts the layer's ticks on a thread
// of its own, one tick per cell at the layer's current time scale, posts the play position to
// the notify window, and at each group's start has a group player of the layer's type play it.
//
// Rules:
// - Tick k is due at Start's clock reading plus the periods of ticks 1 to k (each read just
//   before its tick's wait): lateness never adds up. A thread that falls behind ticks at once
//   until it is on time again.
// - Init, Start, Stop and Release run on the editor's window thread. Stop and Release end the
//   tick thread first (a stop request ends the tick's sleep) and wait for it while the window
//   thread's messages keep flowing; only then do they stop or release the group player.
// - With ownThread false no thread runs: the caller drives the play with OnTick, on one thread.
// - OnPlayFinished comes on the tick thread when the layer runs out of groups (after the last
//   group's end, also when the last groups are empty), on the window thread from Stop; both
//   after the group player's output stopped.
// - WM_MSG_PLAY_POSITION (layer type, position + 1) is posted, never sent.
#pragma once

#include "platform/threadkit/qor_thread.h"
#include "motioneditor/interfaces/group_play.h"
#include "platform/clock.h"

#include <atomic>

namespace qor::motion
{

class CGroupDataManagerPlay final : public QORThread, public IGroupDataManagerPlay
{
public:
    CGroupDataManagerPlay() = default;
    ~CGroupDataManagerPlay() override;

    bool Init(ILayerUI* layer, HWND notify, IGroupDataManagerPlay_Event* event, void* playerTarget,
              bool ownThread) override;
    void Release() override;
    void Start() override;
    void OnTick(int ticks) override;
    void Stop() override;
    void SetRobotSession(CIQORSocketSession* session) override { m_session = session; }

    int Position() const { return m_position.load(); }
    bool IsFinished() const { return m_finished.load() != 0; }
    // From Start until the layer runs out of groups or Stop; any thread. A play that ran out
    // turns false before its tick thread has told the end: WaitForTickThread waits for that.
    bool IsPlaying() const { return m_playing.load(); }
    // Ends the tick thread and waits for it (keeping the window thread's messages flowing). After
    // a play that ended by itself, its end has been told when this returns.
    void WaitForTickThread() { EndThread(); }

protected:
    void Run() override;

private:
    // Makes the group at the next index current with a new player; at the end of the list the
    // play is finished. False when no group was picked.
    bool StartNextGroup();
    // Picks on while the position has reached the current group's end (empty or passed groups).
    void PickReachedGroups();
    void PostPosition();
    void EndThread();

    qor::StopFlag m_stop;
    bool m_ownThread = true;
    ILayerUI* m_layer = nullptr;
    IGroupDataManagerPlay_Event* m_event = nullptr;
    CActionBlockGroupManager* m_group = nullptr;
    int m_nextGroup = 0;
    std::atomic<int> m_position{0};
    int m_groupEnd = 0;
    int m_groupStart = 0;
    std::atomic<int> m_finished{0};
    std::atomic<bool> m_playing{false};
    IGroupDataPlay* m_player = nullptr;
    void* m_target = nullptr;
    CIQORSocketSession* m_session = nullptr;
    int m_layerType = 0;
    HWND m_notify = nullptr;
    DWORD m_due = 0; // the clock reading the next tick waits for; the tick thread's once it runs
};

// A new play manager without a thread (own thread true until Init); false when memory runs out.
bool CreateGroupDataManagerPlay(IGroupDataManagerPlay** out);

} // namespace qor::motion
