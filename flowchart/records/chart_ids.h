// Node id helpers shared by the chart image readers.
#pragma once

#include "flowchart/records/flow_page.h"

#include <memory>
#include <set>
#include <vector>

namespace qor::records {

// A box read with no id, or with a terminal's, is given a new one.
inline bool needsNewNodeId(int32_t id) { return id == 0 || id == kEntryTerminalId || id == kExitTerminalId; }

inline std::set<int32_t> usedNodeIds(const std::vector<std::unique_ptr<FlowPageRecord>>& pages)
{
    std::set<int32_t> used;
    for (const auto& p : pages)
        for (const auto& b : p->boxes)
            if (b->nodeId > 0)
                used.insert(b->nodeId);
    return used;
}

inline int32_t smallestFree(const std::set<int32_t>& used, int32_t from)
{
    int32_t id = from;
    while (used.count(id))
        ++id;
    return id;
}

}  // namespace qor::records
