// The play half of the layer manager: the play managers of one layer or of the motion and LED
// layers together, the play flags, stopping, the end of a play and the play position that moves
// the cursor and scrolls.
#include "motioneditor/layerarea/layer_manager.h"

#include "common/motion_editor.h"
#include "motioneditor/play/group_data_manager_play.h"
#include "platform/message.h"

#include <utility>

namespace qor::motion
{

namespace
{

// The layers whose group previews a stop ends.
constexpr int kPreviewedTypes[] = {LAYER_MOTION, LAYER_EYES_LED, LAYER_EARS_LED};
// The layers a play of all layers starts, in this order.
constexpr int kPlayAllTypes[] = {LAYER_MOTION, LAYER_EARS_LED, LAYER_EYES_LED};

bool PlayRuns(IGroupDataManagerPlay* play)
{
    auto* manager = dynamic_cast<CGroupDataManagerPlay*>(play);
    return manager && manager->IsPlaying();
}

// Stops a play that runs. One that ended by itself may still be telling its end on its tick
// thread: that end is waited for, so that the stop handles it.
void StopOrAwaitEnd(IGroupDataManagerPlay* play)
{
    auto* manager = dynamic_cast<CGroupDataManagerPlay*>(play);
    if (!manager) return;
    if (manager->IsPlaying())
        manager->Stop();
    else
        manager->WaitForTickThread();
}

} // namespace

IGroupDataManagerPlay* CUILayerManager::StartLayerPlay(ILayerUI* layer)
{
    IGroupDataManagerPlay* play = nullptr;
    if (!CreateGroupDataManagerPlay(&play)) return nullptr;
    // The motion layer plays into the 3D view, the others into their option panel.
    void* target = layer->GetType() == LAYER_MOTION ? static_cast<void*>(m_view)
                                                    : static_cast<void*>(layer->GetOptionHandler());
    play->Init(layer, m_hwnd, this, target, true);
    if (ILayerOptionHandler* panel = layer->GetOptionHandler()) panel->EnableWindow(FALSE);
    layer->SetPlaying(1);
    play->SetRobotSession(m_session);
    play->Start();
    return play;
}

IGroupDataManagerPlay** CUILayerManager::PlayAllSlot(int layerType)
{
    switch (layerType) {
    case LAYER_MOTION:
        return &m_motionPlay;
    case LAYER_EYES_LED:
        return &m_eyesPlay;
    case LAYER_EARS_LED:
        return &m_earsPlay;
    default:
        return nullptr;
    }
}

void CUILayerManager::EndPlay(IGroupDataManagerPlay*& play)
{
    if (!play) return;
    // A play that still runs reports its end, so that its layer gets its panel back.
    if (PlayRuns(play)) play->Stop();
    std::exchange(play, nullptr)->Release();
}

void CUILayerManager::EndPlaysOf(int layerType)
{
    if (m_singlePlay && (layerType < 0 || m_singlePlayType == layerType)) EndPlay(m_singlePlay);
    for (int type : kPlayAllTypes)
        if (layerType < 0 || layerType == type) EndPlay(*PlayAllSlot(type));
    HandlePlayFinishes(UINT64_MAX);
}

void CUILayerManager::StartPlay(int layerType, ILayerOptionHandler* /*unusedPanel*/)
{
    ILayerUI* layer = GetLayerByType(layerType);
    if (!layer) return;
    EndPlay(m_singlePlay);
    HandlePlayFinishes(UINT64_MAX); // before the flags are set for the new play
    m_singlePlaying = 1;
    m_singlePlayType = layerType;
    m_singlePlay = StartLayerPlay(layer);
    if (!m_singlePlay) m_singlePlaying = 0;
}

void CUILayerManager::PlayAll()
{
    for (int type : kPlayAllTypes)
        EndPlay(*PlayAllSlot(type));
    HandlePlayFinishes(UINT64_MAX);
    m_singlePlaying = 1;
    m_playAll = 1;
    bool started = false;
    for (int type : kPlayAllTypes) {
        ILayerUI* layer = GetLayerByType(type);
        if (!layer) continue;
        std::atomic<int>& playing = type == LAYER_MOTION     ? m_motionPlaying
                                    : type == LAYER_EARS_LED ? m_earsPlaying
                                                             : m_eyesPlaying;
        playing = 1;
        IGroupDataManagerPlay*& slot = *PlayAllSlot(type);
        slot = StartLayerPlay(layer);
        if (slot)
            started = true;
        else
            playing = 0;
    }
    // Nothing to play: no flag stays set for a play that never began.
    if (!started) {
        m_singlePlaying = 0;
        m_playAll = 0;
    }
}

void CUILayerManager::StopPlay()
{
    // The play's own state, not the flag: an end of another layer's play clears that flag too.
    if (m_singlePlay) StopOrAwaitEnd(m_singlePlay);
    for (int type : kPreviewedTypes)
        if (ILayerUI* layer = GetLayerByType(type)) layer->StopPlay();
    HandlePlayFinishes(UINT64_MAX);
}

void CUILayerManager::StopAll()
{
    m_playAll = 0;
    for (int type : kPlayAllTypes)
        StopOrAwaitEnd(*PlayAllSlot(type));
    for (int type : kPreviewedTypes)
        if (ILayerUI* layer = GetLayerByType(type)) layer->StopPlay();
    HandlePlayFinishes(UINT64_MAX);
}

BOOL CUILayerManager::IsPlaying()
{
    // The play-all flag alone does not count: its layers' own flags do.
    return m_singlePlaying || m_motionPlaying || m_earsPlaying || m_eyesPlaying;
}

void CUILayerManager::OnPlayFinished(int layerType)
{
    if (OnWindowThread()) {
        PlayFinished(layerType);
        return;
    }
    // From a tick thread: queued behind the positions it posted before.
    uint64_t seq = 0;
    {
        std::lock_guard lock(m_finishMutex);
        seq = ++m_finishSeq;
        m_pendingFinishes.push_back({seq, layerType});
    }
    PostPlayFinished(seq);
}

void CUILayerManager::HandlePlayFinishes(uint64_t upTo)
{
    std::vector<PendingFinish> due;
    {
        std::lock_guard lock(m_finishMutex);
        auto it = m_pendingFinishes.begin();
        while (it != m_pendingFinishes.end() && it->seq <= upTo)
            ++it;
        due.assign(m_pendingFinishes.begin(), it);
        m_pendingFinishes.erase(m_pendingFinishes.begin(), it);
    }
    for (const PendingFinish& finish : due)
        PlayFinished(finish.layerType);
}

void CUILayerManager::PlayFinished(int layerType)
{
    m_singlePlaying = 0;
    m_playAll = 0;
    if (m_sink) m_sink->OnPlayFinished(layerType);
    if (layerType == LAYER_MOTION) m_motionPlaying = 0;
    if (layerType == LAYER_EARS_LED) m_earsPlaying = 0;
    if (layerType == LAYER_EYES_LED) m_eyesPlaying = 0;
    LayerPlayFinished(layerType);
}

void CUILayerManager::LayerPlayFinished(int layerType)
{
    ILayerUI* layer = GetLayerByType(layerType);
    if (!layer) return;
    if (ILayerOptionHandler* panel = layer->GetOptionHandler()) panel->EnableWindow(TRUE);
    layer->SetPlaying(0);
}

void CUILayerManager::OnPlayPosition(int positionPlusOne, int layerType)
{
    // While layers play together the motion layer leads the cursor, until the first of them ends.
    if (m_playAll && layerType != LAYER_MOTION) return;
    const int cell = positionPlusOne;
    if (m_window) MoveCurrentCell(cell);
    if (m_sink) m_sink->OnPlayPosition(cell);
    ILayerUI* motion = GetLayerByType(LAYER_MOTION);
    if (!m_window || !motion) return;
    const int last = motion->GetLastVisibleCell();
    const int first = motion->GetFirstVisibleCell();
    if (last == first) return; // narrower than one column
    if (cell > last) ScrollToCell(cell - 1);
    if (cell == 1) ScrollToCell(0);
    Repaint();
}

} // namespace qor::motion
