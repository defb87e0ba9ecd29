#include "motioneditor/play/group_data_manager_play.h"

#include "motioneditor/play/group_data_play.h"
#include "platform/message.h"

#include <algorithm>
#include <new>

namespace qor::motion
{

bool CreateGroupDataManagerPlay(IGroupDataManagerPlay** out)
{
    if (!out) return false;
    auto* manager = new (std::nothrow) CGroupDataManagerPlay;
    if (!manager) return false;
    *out = manager;
    return true;
}

CGroupDataManagerPlay::~CGroupDataManagerPlay()
{
    EndThread();
    if (m_player) m_player->Release();
}

bool CGroupDataManagerPlay::Init(ILayerUI* layer, HWND notify, IGroupDataManagerPlay_Event* event,
                                 void* playerTarget, bool ownThread)
{
    m_layer = layer;
    m_notify = notify;
    m_event = event;
    m_target = playerTarget;
    m_ownThread = ownThread;
    m_stop.clear();
    m_nextGroup = 0;
    m_layerType = layer ? layer->GetType() : 0;
    return true;
}

void CGroupDataManagerPlay::EndThread()
{
    m_stop.set();
    QORThread::Stop();
}

void CGroupDataManagerPlay::Release()
{
    // The tick thread may be replacing the player: it ends before the player goes.
    EndThread();
    if (m_player) {
        m_player->Release();
        m_player = nullptr;
    }
    m_group = nullptr;
    delete this;
}

void CGroupDataManagerPlay::Start()
{
    EndThread();
    m_due = qor::tickCount(); // position 0; tick k is due k periods later
    m_group = nullptr;
    m_position = 0;
    m_nextGroup = 0;
    m_finished = 0;
    m_stop.clear();
    m_playing = true;
    if (StartNextGroup()) PickReachedGroups();
    if (m_group && m_position == m_groupStart && m_player)
        m_player->Start(m_groupEnd - m_groupStart, m_target);
    PostPosition();
    if (m_ownThread) QORThread::Start();
}

void CGroupDataManagerPlay::Run()
{
    if (!m_ownThread || m_stop.isSet()) return;
    while (!m_stop.isSet()) {
        if (m_finished) break;
        // The time scale is read again before every tick: it may change while the layer plays.
        // A tick is due one period after the one before it, not one period after the work of
        // that tick: a late wake-up or a long tick does not make the later ticks late.
        const int ms = m_layer ? m_layer->GetMsPerCell() : 0;
        m_due += DWORD(std::max(ms, 1));
        if (!qor::sleepUntil(m_due, m_stop)) break;
        OnTick(1);
    }
}

void CGroupDataManagerPlay::OnTick(int ticks)
{
    const int position = m_position += ticks;
    if (m_group && m_groupStart < position && position <= m_groupEnd && m_player) m_player->OnTick(ticks);
    if (m_group && position >= m_groupEnd) PickReachedGroups();
    if (m_group && position == m_groupStart && m_player) m_player->Start(m_groupEnd - m_groupStart, m_target);
    PostPosition();
}

void CGroupDataManagerPlay::PickReachedGroups()
{
    while (m_group && m_position >= m_groupEnd)
        StartNextGroup();
}

bool CGroupDataManagerPlay::StartNextGroup()
{
    CActionBlockDataManager* groups = m_layer ? m_layer->GetBlockDataManager() : nullptr;
    if (!groups || m_nextGroup >= groups->GroupCount()) {
        m_group = nullptr;
        m_finished = 1;
        m_playing = false;
        // The output stops before the end is told: the window thread may start a new play on it.
        if (m_player) m_player->Stop();
        if (m_event) m_event->OnPlayFinished(m_layerType);
        return false;
    }
    m_group = groups->GroupAt(m_nextGroup++);
    m_groupEnd = m_group->endTime;
    m_groupStart = m_group->startTime;
    if (m_player) m_player->Release();
    // Without a player (no memory, or a layer type without one) the ticks still count.
    m_player = MakeGroupDataPlay(m_layerType);
    if (m_player) {
        m_player->Init(m_group, false, m_layer->GetMsPerCell(), nullptr);
        m_player->SetRobotSession(m_session);
    }
    return true;
}

void CGroupDataManagerPlay::Stop()
{
    EndThread();
    m_playing = false;
    if (m_player) {
        m_player->Stop();
        if (m_event) m_event->OnPlayFinished(m_layerType);
    }
    m_group = nullptr;
    m_position = 0;
    m_nextGroup = 0;
    m_finished = 0;
    m_stop.clear();
}

void CGroupDataManagerPlay::PostPosition()
{
    if (m_notify)
        qor::PostMessage(m_notify, WM_MSG_PLAY_POSITION, WPARAM(m_layerType), LPARAM(m_position.load() + 1));
}

} // namespace qor::motion
