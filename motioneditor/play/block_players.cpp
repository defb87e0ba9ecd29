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

// Eyes LED

CEyesLedDataPlay::~CEyesLedDataPlay()
{
    EndThread();
}

void CEyesLedDataPlay::Start(int groupTicks, void* target)
{
    m_panel = static_cast<ILayerOptionHandler*>(target);
    m_preview = previewOf(m_panel);
    SetBlockProcess(this);
    CGroupDataPlayThread::Start(groupTicks, target);
}

void CEyesLedDataPlay::ProcessBlock(CActionBlockData* block, int runMs, int msPerTick)
{
    records::EyesLedRecord led;
    // Only a whole record, its first word its length, is sent and shown.
    if (!block || !led.read(block->extData().constData(), int(block->extData().size()))) return;
    m_leftMask = led.leftMask;
    m_rightMask = led.rightMask;
    m_brightness = led.brightness;
    m_colour = led.colour;
    m_brightTicks = ticksOf(led.brightTime);
    m_darkTicks = ticksOf(led.darkTime);
    m_runTicks = block->runTime;
    m_stopTicks = block->stopTime;
    m_msPerTick = msPerTick;
    if (m_session)
        m_session->SetEyesLed(m_leftMask, m_rightMask, m_brightness, m_colour,
                              TicksToMs(m_brightTicks, msPerTick), TicksToMs(m_darkTicks, msPerTick), runMs);
    if (m_preview)
        m_preview->StartPreview(m_leftMask, m_rightMask, m_colour, m_runTicks, m_stopTicks, m_brightTicks,
                                m_darkTicks, m_msPerTick);
}

void CEyesLedDataPlay::StopProcess()
{
    if (m_session) m_session->StopEyesLed();
    if (m_preview) m_preview->StopPreview();
}

// Ears LED

CEarsLedDataPlay::~CEarsLedDataPlay()
{
    EndThread();
}

void CEarsLedDataPlay::Start(int groupTicks, void* target)
{
    m_panel = static_cast<ILayerOptionHandler*>(target);
    m_preview = previewOf(m_panel);
    SetBlockProcess(this);
    CGroupDataPlayThread::Start(groupTicks, target);
}

void CEarsLedDataPlay::ProcessBlock(CActionBlockData* block, int runMs, int msPerTick)
{
    records::EarsLedRecord led;
    if (!block || !led.read(block->extData().constData(), int(block->extData().size()))) return;
    m_leftMask = led.leftMask;
    m_rightMask = led.rightMask;
    m_brightness = led.brightness;
    m_brightTicks = ticksOf(led.brightTime);
    m_darkTicks = ticksOf(led.darkTime);
    m_runTicks = block->runTime;
    m_stopTicks = block->stopTime;
    m_msPerTick = msPerTick;
    // The ears command takes its bytes as signed values, the run time first.
    if (m_session)
        m_session->SetEarsLed(runMs, int8_t(m_leftMask), int8_t(m_rightMask), int8_t(m_brightness),
                              TicksToMs(m_brightTicks, msPerTick), TicksToMs(m_darkTicks, msPerTick));
    if (m_preview)
        m_preview->StartPreview(m_leftMask, m_rightMask, 0, m_runTicks, m_stopTicks, m_brightTicks,
                                m_darkTicks, m_msPerTick);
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
