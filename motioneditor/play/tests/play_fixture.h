// What the play engine's tests share: a layer that holds real groups of blocks, an option panel
// that records the LED previews asked of it, a 3D view that also logs the order of its calls, an
// event sink that records the ends of plays with their thread, and a notify window that records
// the posted play positions.
#pragma once

#include "common/motion_editor.h"
#include "common/testing/fake_robot3d_view.h"
#include "common/testing/fake_robot_session.h"
#include "common/testing/recording_message_target.h"
#include "motioneditor/interfaces/group_play.h"
#include "motioneditor/interfaces/led_preview.h"
#include "motioneditor/records/extension_records.h"
#include "motioneditor/testing/mock_motion_interfaces.h"
#include "motioneditor/testing/record_bytes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qor::motion::testing
{

struct BlockSpec {
    int run;
    int stop;
    QByteArray ext = {};
};

// A layer of a type with real groups; the engine reads its groups, type and time scale.
class PlayLayer : public ::testing::NiceMock<MockILayerUI>
{
public:
    explicit PlayLayer(int type, int msPerCell = 20)
        : m_groups(records::LayerType(type)), m_msPerCell(msPerCell)
    {
        using ::testing::Return;
        ON_CALL(*this, GetType()).WillByDefault(Return(type));
        ON_CALL(*this, GetBlockDataManager()).WillByDefault(Return(&m_groups));
        ON_CALL(*this, GetMsPerCell()).WillByDefault([this] { return m_msPerCell.load(); });
    }

    // A group at start with the blocks in play order; its end follows from their durations.
    CActionBlockGroupManager* addGroup(int start, const std::vector<BlockSpec>& blocks)
    {
        auto* group = new CActionBlockGroupManager;
        group->id = m_groups.NewGroupId();
        group->startTime = start;
        for (const BlockSpec& spec : blocks) {
            auto* block = new CActionBlockData;
            block->id = group->NewBlockId();
            block->runTime = spec.run;
            block->stopTime = spec.stop;
            block->SetExtData(spec.ext.constData(), int(spec.ext.size()));
            group->AddBlock(block);
        }
        group->RecalcEndTime();
        m_groups.AddGroup(group);
        return group;
    }
    void setMsPerCell(int ms) { m_msPerCell = ms; }
    CActionBlockDataManager& groups() { return m_groups; }

private:
    CActionBlockDataManager m_groups;
    std::atomic<int> m_msPerCell;
};

struct PreviewCall {
    std::string op; // "StartPreview" or "StopPreview"
    std::vector<int> args;
};

// An LED option panel with the block dialog's preview; the preview calls are recorded.
class PreviewPanel : public ::testing::NiceMock<MockILayerOptionHandler>, public ILedBlockPreview
{
public:
    // Runs after each preview call is recorded, on the calling thread; set before the play.
    std::function<void(const std::string&)> onCall;

    void StartPreview(BYTE leftMask, BYTE rightMask, BYTE colour, int runTicks, int stopTicks,
                      int brightTicks, int darkTicks, int msPerTick) override
    {
        record({"StartPreview",
                {leftMask, rightMask, colour, runTicks, stopTicks, brightTicks, darkTicks, msPerTick}});
    }
    void StopPreview() override { record({"StopPreview", {}}); }
    std::vector<PreviewCall> previews() const
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    std::vector<std::string> previewOps() const
    {
        std::vector<std::string> ops;
        for (const auto& c : previews())
            ops.push_back(c.op);
        return ops;
    }

private:
    void record(PreviewCall call)
    {
        const std::string op = call.op;
        {
            std::lock_guard lock(m_mutex);
            m_calls.push_back(std::move(call));
        }
        if (onCall) onCall(op);
    }

    mutable std::mutex m_mutex;
    std::vector<PreviewCall> m_calls;
};

// A 3D view that also keeps the order of the play engine's calls ("stop", "play").
class OrderedView : public qor::testing::FakeRobot3dView
{
public:
    void StopRobotPlay() override
    {
        log("stop");
        FakeRobot3dView::StopRobotPlay();
    }
    void PlayMotorAngles(const char* data, int length, int timeMs) override
    {
        log("play");
        FakeRobot3dView::PlayMotorAngles(data, length, timeMs);
    }
    std::vector<std::string> order() const
    {
        std::lock_guard lock(m_mutex);
        return m_order;
    }

private:
    void log(const char* what)
    {
        std::lock_guard lock(m_mutex);
        m_order.push_back(what);
    }
    mutable std::mutex m_mutex;
    std::vector<std::string> m_order;
};

// The ends of plays, with the thread each came on.
class FinishLog : public IGroupDataManagerPlay_Event
{
public:
    void OnPlayFinished(int layerType) override
    {
        std::lock_guard lock(m_mutex);
        m_finished.push_back({layerType, std::this_thread::get_id()});
    }
    void OnPlayPosition(int, int) override {}

    struct Finish {
        int layerType;
        std::thread::id thread;
    };
    std::vector<Finish> finishes() const
    {
        std::lock_guard lock(m_mutex);
        return m_finished;
    }
    size_t count() const { return finishes().size(); }

private:
    mutable std::mutex m_mutex;
    std::vector<Finish> m_finished;
};

// The positions + 1 posted to the window so far, in order (dispatches the posted messages).
inline std::vector<int> postedPositions(qor::testing::RecordingMessageTarget& window, size_t atLeast = 0)
{
    if (atLeast) window.waitFor(WM_MSG_PLAY_POSITION, atLeast);
    QCoreApplication::sendPostedEvents();
    std::vector<int> out;
    for (const auto& m : window.messagesOf(WM_MSG_PLAY_POSITION))
        out.push_back(int(m.lParam));
    return out;
}

// A pose of one motor, enough to tell blocks apart.
inline QByteArray pose(int angle)
{
    QByteArray bytes(12, '\0');
    bytes[0] = 12;
    bytes[4] = 1;
    bytes[8] = char(angle);
    return bytes;
}

} // namespace qor::motion::testing
