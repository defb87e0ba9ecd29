// Ports of a command box or page, the port list, and the connection record.
#pragma once

#include "flowchart/records/raw_data.h"
#include "common/byte_io.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace qor::records
{

// 32-bit values in every record.
enum BlockType : int32_t { Motion = 0, FlowChart = 1, Logic = 2, Voice = 4 };
enum LogicKind : uint32_t { If = 1, For = 2, Switch = 3 };
enum VoiceKind : uint32_t { Input = 1, Discern = 2 };
enum PortDirection : uint8_t { In = 0, Out = 1 };
enum PortRole : uint32_t { OnStart = 0, OnCancel = 1, OnStop = 2, Named = 3 };

// One port of a box or page.
class CPortInfo : public CRawData
{
public:
    static constexpr size_t kNameUnits = 20;
    static constexpr int kFixedSize = 62; // without extra data

    CPortInfo() = default;
    CPortInfo(int32_t portId, PortDirection dir, PortRole portRole, const QString& text = {});

    bool GetRawData(char** data, unsigned* length) override;
    bool SetRawData(const char* data, int length) override;
    void write(ByteWriter& w) const;
    QByteArray toBytes() const;

    QString nameText() const { return fixedText(name, kNameUnits); }
    // Cut to 20 units, no terminator when it fills the field.
    void setNameText(const QString& text) { setFixedText(name, kNameUnits, text); }

    int32_t id = 0; // unique within its box
    uint8_t direction = In;
    uint32_t reserved1 = 0;
    uint32_t role = OnStart;
    QByteArray extra; // always empty in this system; kept as read
    uint8_t reserved2 = 0;
    char16_t name[kNameUnits] = {};
};

// The ports of a box or page, in list order.
class CPortInfoManager : public CRawData
{
public:
    bool GetRawData(char** data, unsigned* length) override;
    bool SetRawData(const char* data, int length) override;
    void write(ByteWriter& w) const;
    QByteArray toBytes() const;

    void AddPort(const CPortInfo& port) { ports_.push_back(port); }
    // The smallest id from 0 up that no port uses.
    int NextPortId() const;
    // Each acts on the first port that matches (names compared exactly); false when none does.
    bool RemovePortByName(const QString& name);
    bool RenamePort(const QString& name, const QString& newName);
    bool RemovePortByRole(uint32_t role);
    bool HasPortNamed(const QString& name) const;
    const CPortInfo* FindPort(int32_t id) const;
    void RemoveAll() { ports_.clear(); }

    int Count() const { return int(ports_.size()); }
    const CPortInfo& At(int i) const { return ports_.at(size_t(i)); }
    const std::vector<CPortInfo>& ports() const { return ports_; }

private:
    std::vector<CPortInfo> ports_;
};

// One drawn connection, 20 bytes. Port ids are those of the connection points.
class CPortConnetMap : public CRawData
{
public:
    static constexpr int kSize = 20;

    CPortConnetMap() = default;
    CPortConnetMap(int32_t outNodeId, int32_t outPortId, int32_t inNodeId, int32_t inPortId)
        : outNode(outNodeId), outPort(outPortId), inNode(inNodeId), inPort(inPortId)
    {
    }

    bool GetRawData(char** data, unsigned* length) override;
    bool SetRawData(const char* data, int length) override;
    void write(ByteWriter& w) const;
    bool operator==(const CPortConnetMap& o) const
    {
        return outNode == o.outNode && outPort == o.outPort && inNode == o.inNode && inPort == o.inPort;
    }

    int32_t outNode = 0, outPort = 0, inNode = 0, inPort = 0;
};

// Reads a list record (u32 total, u32 count, per element u32 length and the element). The reader
// must cover exactly the list; each element is handed to `element`, which returns false to refuse
// the list. Elements of length 0 are skipped when skipEmpty is set, else they refuse the list.
template <class F> bool readListRecord(ByteReader list, bool skipEmpty, F&& element)
{
    uint32_t total = 0, count = 0;
    if (!list.u32(total) || total != list.remaining() + 4 || !list.u32(count)) return false;
    if (count > list.remaining() / 4) return false;
    for (uint32_t i = 0; i < count; ++i) {
        ByteReader e;
        if (!list.nested(e)) return false;
        if (e.remaining() == 0 && skipEmpty) continue;
        if (!element(e)) return false;
    }
    return true;
}

} // namespace qor::records
