#include "motioneditor/play/group_data_play.h"

#include "common/motion_editor.h"
#include "motioneditor/play/block_players.h"

#include <algorithm>
#include <climits>
#include <new>

namespace qor::motion
{

int TicksToMs(int64_t ticks, int msPerTick)
{
    return int(std::clamp<int64_t>(ticks * msPerTick, INT_MIN, INT_MAX));
}

CGroupDataPlayThread::~CGroupDataPlayThread()
{
    EndThread();
}

bool CGroupDataPlayThread::Init(CActionBlockGroupManager* group, bool ownThread, int msPerTick,
                                ILayerUI* layer)
{
    m_group = group;
    m_ownThread = ownThread;
    m_msPerTick = msPerTick;
    m_layer = layer;
    m_stop.clear();
    m_finished = false;
    return true;
}

void CGroupDataPlayThread::EndThread()
{
    m_stop.set();
    QORThread::Stop();
}

void CGroupDataPlayThread::Release()
{
    EndThread();
    delete this;
}

void CGroupDataPlayThread::Start(int groupTicks, void* /*target*/)
{
    // A player started again first ends its earlier run.
    if (m_ownThread) EndThread();
    m_stop.clear();
    m_finished = false;
    m_groupTicks = groupTicks;
    if (!m_group || m_group->BlockCount() == 0) {
        m_finished = true;
        Stop();
        return;
    }
    m_due = qor::tickCount(); // the first block's start; tick k is due k periods later
    BeginBlock(0);
    if (m_ownThread) QORThread::Start();
}

void CGroupDataPlayThread::BeginBlock(int index)
{
    m_blockIndex = index;
    m_block = m_group->BlockAt(index);
    m_tickInBlock = 0;
    m_blockDuration = int(std::min<int64_t>(int64_t(m_block->runTime) + m_block->stopTime, INT_MAX));
    if (m_handler) m_handler->ProcessBlock(m_block, TicksToMs(m_block->runTime, m_msPerTick), m_msPerTick);
}

void CGroupDataPlayThread::OnTick(int ticks)
{
    // Nothing runs before Start or after the last block.
    if (m_finished || !m_block) return;
    m_tickInBlock += ticks;
    if (m_tickInBlock < m_blockDuration) return;
    if (m_blockIndex >= m_group->BlockCount() - 1) {
        m_finished = true;
        Stop();
        return;
    }
    BeginBlock(m_blockIndex + 1);
}

void CGroupDataPlayThread::Stop()
{
    m_stop.set();
    // From another thread the player's thread ends first: no block starts after the output stops.
    if (!OnOwnThread()) QORThread::Stop();
    if (m_layer) {
        m_layer->OnSimulationFinished();
        m_layer->SetPlaying(0);
    }
    if (m_handler) m_handler->StopProcess();
}

void CGroupDataPlayThread::Run()
{
    m_runThread = std::this_thread::get_id();
    if (!m_ownThread || m_stop.isSet()) return;
    while (!m_stop.isSet()) {
        if (m_finished) break;
        // Due a period after the tick before it, whatever the tick's work took.
        m_due += DWORD(std::max(m_msPerTick, 1));
        if (!qor::sleepUntil(m_due, m_stop)) break;
        OnTick(1);
    }
}

IGroupDataPlay* MakeGroupDataPlay(int layerType)
{
    switch (layerType) {
    case LAYER_MOTION:
        return new (std::nothrow) CMotionDataPlay;
    case LAYER_EYES_LED:
        return new (std::nothrow) CEyesLedDataPlay;
    case LAYER_EARS_LED:
        return new (std::nothrow) CEarsLedDataPlay;
    case LAYER_MUSIC:
        return new (std::nothrow) CMusicDataPlay;
    default:
        return nullptr;
    }
}

} // namespace qor::motion
