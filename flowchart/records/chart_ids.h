// Node id helpers shared by the chart image readers.
#pragma once

#include "flowchart/records/flow_page.h"

#include <memory>
#include <set>
#include <vector>

namespace qor::records
{

// A box read with no id, or with a terminal's, is given a new one.
inline bool needsNewNodeId(int32_t id)
{
    return id == 0 || id == kEntryTerminalId || id == kExitTerminalId;
}

inline std::set<int32_t> usedNodeIds(const std::vector<std::unique_ptr<FlowPageRecord>>& pages)
{
    std::set<int32_t> used;
    for (const auto& p : pages)
        for (const auto& b : p->boxes)
            if (b->nodeId > 0) used.insert(b->nodeId);
    return used;
}

inline int32_t smallestFree(const std::set<int32_t>& used, int32_t from)
{
    int32_t id = from;
    while (used.count(id))
        ++id;
    return id;
}

// The smallest value from `from` up that is not among the `count` values `forEach` hands to its
// callback. At most `count` of them lie in from .. from + count, so one pass marking those finds
// it, without a set.
template <class ForEach> int32_t smallestUnused(size_t count, int32_t from, const ForEach& forEach)
{
    std::vector<bool> taken(count + 1, false);
    forEach([&](int32_t v) {
        const int64_t at = int64_t(v) - from;
        if (at >= 0 && at <= int64_t(count)) taken[size_t(at)] = true;
    });
    size_t i = 0;
    while (taken[i])
        ++i;
    return int32_t(int64_t(from) + int64_t(i));
}

} // namespace qor::records
