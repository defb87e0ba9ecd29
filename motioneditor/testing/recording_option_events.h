// A layer for tests of option panels: it records every call a panel makes through
// ILayerOptionHandler_Event and answers as a data layer does. It places the blocks it is given
// (a new group for -1), keeps a changed group's end, deletes the group last selected, and hands
// the data back to the panel with SetData where the layer does: after a new group, inside
// OnGroupTimeChanged of a group it has, and after deleting groups. The data stays the test's.
#pragma once

#include "motioneditor/interfaces/layer_ui.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

namespace qor::motion::testing
{

class RecordingOptionEvents : public ILayerOptionHandler_Event
{
public:
    enum Kind {
        kAddBlock,
        kSelectGroup,
        kBlockTimeChanged,
        kGroupTimeChanged,
        kGetTimeScale,
        kDeleteSelectedGroups
    };
    struct Call {
        Kind kind;
        int groupId = -1;
        int blockId = -1;
        int delta = 0;
        bool operator==(const Call&) const = default;
    };

    explicit RecordingOptionEvents(CActionBlockDataManager* data) : m_data(data) {}
    virtual ~RecordingOptionEvents() = default;

    // The panel SetData goes back to (not owned).
    void setPanel(ILayerOptionHandler* panel) { m_panel = panel; }
    void setTimeScale(int ms) { m_msPerCell = ms; }

    const std::vector<Call>& calls() const { return m_calls; }
    void clear() { m_calls.clear(); }
    int count(Kind kind) const
    {
        return int(
            std::count_if(m_calls.begin(), m_calls.end(), [kind](const Call& c) { return c.kind == kind; }));
    }
    // The SetData calls this layer made, as (data, group id).
    int setDataCalls() const { return m_setDataCalls; }

    void AddBlock(int groupId, CActionBlockData* block) override
    {
        std::unique_ptr<CActionBlockData> owned(block);
        m_calls.push_back({kAddBlock, groupId, block ? block->id : -1, 0});
        if (!owned || !m_data) return;
        CActionBlockGroupManager* group = nullptr;
        std::unique_ptr<CActionBlockGroupManager> made;
        if (groupId == -1) {
            made = std::make_unique<CActionBlockGroupManager>();
            made->id = m_data->NewGroupId();
            const int count = m_data->GroupCount();
            made->startTime = count > 0 ? m_data->GroupAt(count - 1)->endTime : 0;
            made->endTime = made->startTime;
            group = made.get();
        } else {
            group = m_data->FindGroup(groupId);
        }
        if (!group) return;
        if (owned->id == -1) owned->id = group->NewBlockId();
        group->endTime = movedEnd(group->endTime, int64_t(owned->runTime) + owned->stopTime);
        if (!group->AddBlock(owned.get())) return;
        owned.release();
        if (made) {
            const int id = made->id;
            m_data->AddGroup(made.release());
            handBack(id);
        }
    }
    void SelectGroup(int groupId) override
    {
        m_calls.push_back({kSelectGroup, groupId});
        m_selected = groupId;
    }
    void OnBlockTimeChanged(int groupId, int blockId, int delta) override
    {
        m_calls.push_back({kBlockTimeChanged, groupId, blockId, delta});
        if (CActionBlockGroupManager* group = m_data ? m_data->FindGroup(groupId) : nullptr)
            group->endTime = movedEnd(group->endTime, delta);
    }
    void OnGroupTimeChanged(int groupId, int delta) override
    {
        m_calls.push_back({kGroupTimeChanged, groupId, -1, delta});
        CActionBlockGroupManager* group = m_data ? m_data->FindGroup(groupId) : nullptr;
        if (!group) return;
        group->RecalcEndTime();
        handBack(groupId);
    }
    int GetTimeScale() override
    {
        m_calls.push_back({kGetTimeScale});
        return m_msPerCell;
    }
    void DeleteSelectedGroups() override
    {
        m_calls.push_back({kDeleteSelectedGroups, m_selected});
        if (m_data && m_data->DeleteGroup(m_selected)) handBack(-1);
        m_selected = -1;
    }

private:
    // As the layer moves an end: within int, for frames stored with times at its limits.
    static int movedEnd(int end, int64_t delta)
    {
        return int(std::clamp<int64_t>(end + delta, INT_MIN, INT_MAX));
    }
    void handBack(int groupId)
    {
        ++m_setDataCalls;
        if (m_panel) m_panel->SetData(m_data, groupId);
    }

    CActionBlockDataManager* m_data;
    ILayerOptionHandler* m_panel = nullptr;
    std::vector<Call> m_calls;
    int m_selected = -1;
    int m_msPerCell = 50;
    int m_setDataCalls = 0;
};

} // namespace qor::motion::testing
