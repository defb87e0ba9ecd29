// The records of one chart page: its id, the ports of the box that owns it (shown on the page's
// entry and exit terminals), its connections and its boxes.
#pragma once

#include "flowchart/records/base_block.h"

#include <memory>
#include <vector>

namespace qor::records
{

// Node ids of a page's two terminals; no box may carry them.
constexpr int32_t kEntryTerminalId = -1;
constexpr int32_t kExitTerminalId = -2;

class FlowPageRecord : public CRawData
{
public:
    FlowPageRecord() = default;
    explicit FlowPageRecord(int32_t pageId) : id(pageId) {}
    FlowPageRecord(const FlowPageRecord& other);
    FlowPageRecord& operator=(const FlowPageRecord& other);
    FlowPageRecord(FlowPageRecord&&) = default;
    FlowPageRecord& operator=(FlowPageRecord&&) = default;

    bool GetRawData(char** data, unsigned* length) override;
    // Reads a page record; on refusal the page is unchanged. A connection list whose length word
    // disagrees with its own first word is skipped (the page then has no connections).
    bool SetRawData(const char* data, int length) override;
    void write(ByteWriter& w) const;
    QByteArray toBytes() const;

    CBaseBlock* findBox(int32_t nodeId) const;
    void addBox(std::unique_ptr<CBaseBlock> box) { boxes.push_back(std::move(box)); }

    int32_t id = 0; // stored as u32
    CPortInfoManager ports;
    std::vector<CPortConnetMap> connections;
    std::vector<std::unique_ptr<CBaseBlock>> boxes;
};

} // namespace qor::records
