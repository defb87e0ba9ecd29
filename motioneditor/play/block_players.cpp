#include "motioneditor/play/block_players.h"

#include "common/robot3d_view.h"
#include "common/robot_session.h"
#include "motioneditor/interfaces/led_preview.h"
#include "motioneditor/records/extension_records.h"

#include <algorithm>
#include <climits>

namespace qor::motion
{

namespace
{

// LED records count their blink phases in unsigned words; the preview and the commands take int.
int ticksOf(uint32_t ticks)
{
    return int(std::min<uint32_t>(ticks, INT_MAX));
}

ILedBlockPreview* previewOf(ILayerOptionHandler* panel)
{
    return panel ? dynamic_cast<ILedBlockPreview*>(panel) : nullptr;
}

} // namespace

// Motion

CMotionDataPlay::~CMotionDataPlay()
{
    EndThread();
}

void CMotionDataPlay::Start(int groupTicks, void* target)
{
    m_view = static_cast<IQORRobot3dView*>(target);
    // A pose of the previous group that still plays gives way to this group's first.
    if (m_view) m_view->StopRobotPlay();
    SetBlockProcess(this);
    CGroupDataPlayThread::Start(groupTicks, target);
}

void CMotionDataPlay::ProcessBlock(CActionBlockData* block, int runMs, int /*msPerTick*/)
{
    if (!m_view || !block) return;
    // The view takes the angles out during the call; a block without a pose passes none.
    const QByteArray& pose = block->extData();
    m_view->PlayMotorAngles(pose.isEmpty() ? nullptr : pose.constData(), int(pose.size()), runMs);
}

// Eyes and ears LED

void CLedDataPlay::Start(int groupTicks, void* target)
{
    m_preview = previewOf(static_cast<ILayerOptionHandler*>(target));
    SetBlockProcess(this);
    CGroupDataPlayThread::Start(groupTicks, target);
}

CEyesLedDataPlay::~CEyesLedDataPlay()
{
    EndThread();
}

void CEyesLedDataPlay::ProcessBlock(CActionBlockData* block, int runMs, int msPerTick)
{
    records::EyesLedRecord led;
    // Only a whole record, its first word its length, is sent and shown.
    if (!block || !led.read(block->extData().constData(), int(block->extData().size()))) return;
    const int brightTicks = ticksOf(led.brightTime);
    const int darkTicks = ticksOf(led.darkTime);
    if (m_session)
        m_session->SetEyesLed(led.leftMask, led.rightMask, led.brightness, led.colour,
                              TicksToMs(brightTicks, msPerTick), TicksToMs(darkTicks, msPerTick), runMs);
    if (m_preview)
        m_preview->StartPreview(led.leftMask, led.rightMask, led.colour, block->runTime, block->stopTime,
                                brightTicks, darkTicks, msPerTick);
}

void CEyesLedDataPlay::StopProcess()
{
    if (m_session) m_session->StopEyesLed();
    if (m_preview) m_preview->StopPreview();
}

CEarsLedDataPlay::~CEarsLedDataPlay()
{
    EndThread();
}

void CEarsLedDataPlay::ProcessBlock(CActionBlockData* block, int runMs, int msPerTick)
{
    records::EarsLedRecord led;
    if (!block || !led.read(block->extData().constData(), int(block->extData().size()))) return;
    const int brightTicks = ticksOf(led.brightTime);
    const int darkTicks = ticksOf(led.darkTime);
    // The ears command takes its bytes as signed values, the run time first.
    if (m_session)
        m_session->SetEarsLed(runMs, int8_t(led.leftMask), int8_t(led.rightMask), int8_t(led.brightness),
                              TicksToMs(brightTicks, msPerTick), TicksToMs(darkTicks, msPerTick));
    if (m_preview)
        m_preview->StartPreview(led.leftMask, led.rightMask, 0, block->runTime, block->stopTime, brightTicks,
                                darkTicks, msPerTick);
}

void CEarsLedDataPlay::StopProcess()
{
    if (m_session) m_session->StopEarsLed();
    if (m_preview) m_preview->StopPreview();
}

// Music

CMusicDataPlay::~CMusicDataPlay()
{
    EndThread();
}

void CMusicDataPlay::Start(int groupTicks, void* target)
{
    m_panel = static_cast<ILayerOptionHandler*>(target);
    SetBlockProcess(this);
    CGroupDataPlayThread::Start(groupTicks, target);
}

void CMusicDataPlay::ProcessBlock(CActionBlockData* block, int /*runMs*/, int msPerTick)
{
    if (!block) return;
    m_runTicks = block->runTime;
    m_stopTicks = block->stopTime;
    m_msPerTick = msPerTick;
    m_fileName = block->name();
}

} // namespace qor::motion
