/*
 * Turns one chart page into its byte record and back. The record is a total, the page id and three
 * length-prefixed parts in the fixed order ports, connections, boxes, so writing and reading must
 * keep the same order. The page owns its boxes, so copying it clones them, while moving it hands
 * them over.
 */
#include "flowchart/records/flow_page.h"

namespace qor::records
{

FlowPageRecord::FlowPageRecord(const FlowPageRecord& other)
    : CRawData(), id(other.id), ports(other.ports), connections(other.connections)
{
    // The boxes sit in unique_ptr, which cannot be copied, so each one is cloned; the two pages
    // then share no box.
    for (const auto& b : other.boxes)
        boxes.push_back(std::make_unique<CBaseBlock>(*b));
}

FlowPageRecord& FlowPageRecord::operator=(const FlowPageRecord& other)
{
    if (this != &other) {
        // The clone is complete before the move touches this page, so an exception while cloning
        // leaves it as it was. The old boxes are destroyed, and pointers to them end here.
        FlowPageRecord copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void FlowPageRecord::write(ByteWriter& w) const
{
    qsizetype at = w.beginLength();
    w.u32(uint32_t(id));
    qsizetype part = w.beginNested();
    ports.write(w);
    w.endNested(part);

    part = w.beginNested();
    qsizetype list = w.beginLength();
    w.u32(uint32_t(connections.size()));
    for (const auto& c : connections) {
        // The entry length is written directly because a connection has a fixed size. The record
        // repeats it as its own first word, so one connection takes 4 + 20 = 24 bytes.
        w.u32(CPortConnetMap::kSize);
        c.write(w);
    }
    w.endLength(list);
    w.endNested(part);

    part = w.beginNested();
    list = w.beginLength();
    w.u32(uint32_t(boxes.size()));
    for (const auto& b : boxes) {
        qsizetype entry = w.beginNested();
        b->write(w);
        w.endNested(entry);
    }
    w.endLength(list);
    w.endNested(part);
    w.endLength(at);
}

QByteArray FlowPageRecord::toBytes() const
{
    ByteWriter w;
    write(w);
    return w.take();
}

bool FlowPageRecord::GetRawData(char** data, unsigned* length)
{
    int n = 0;
    *data = newArrayCopy(toBytes(), &n);
    *length = unsigned(n);
    return true;
}

bool FlowPageRecord::SetRawData(const char* data, int length)
{
    ByteReader r(data, size_t(length > 0 ? length : 0));
    uint32_t total = 0, pageId = 0;
    ByteReader portPart, connPart, boxPart;
    // All three parts are always present, each behind its own length.
    if (!r.u32(total) || total != uint32_t(length) || !r.u32(pageId) || !r.nested(portPart) ||
        !r.nested(connPart) || !r.nested(boxPart))
        return false;

    CPortInfoManager newPorts;
    // A part of length 0 gives an empty port list; anything else must be a complete list record.
    if (portPart.remaining() != 0 && !newPorts.SetRawData(portPart.cursor(), int(portPart.remaining())))
        return false;

    std::vector<CPortConnetMap> newConnections;
    uint32_t connFirst = 0;
    if (connPart.remaining() != 0 && connPart.peekU32(connFirst) && connFirst == connPart.remaining()) {
        bool ok = readListRecord(connPart, false, [&](ByteReader e) {
            CPortConnetMap c;
            if (!c.SetRawData(e.cursor(), int(e.remaining()))) return false;
            newConnections.push_back(c);
            return true;
        });
        if (!ok) return false;
    }

    std::vector<std::unique_ptr<CBaseBlock>> newBoxes;
    if (boxPart.remaining() != 0) {
        // Box entries of length 0 are dropped here, whereas a connection entry of length 0 refuses
        // the page.
        bool ok = readListRecord(boxPart, true, [&](ByteReader e) {
            auto box = std::make_unique<CBaseBlock>();
            if (!box->SetRawData(e.cursor(), int(e.remaining()))) return false;
            newBoxes.push_back(std::move(box));
            return true;
        });
        if (!ok) return false;
    }

    // Nothing before this point writes to a member, which is what keeps the page unchanged on
    // refusal.
    id = int32_t(pageId);
    ports = std::move(newPorts);
    connections = std::move(newConnections);
    boxes = std::move(newBoxes);
    return true;
}

// The page keeps ownership. The pointer survives growth of the vector, since only the unique_ptr
// moves, but not the removal of the box.
CBaseBlock* FlowPageRecord::findBox(int32_t nodeId) const
{
    for (const auto& b : boxes)
        if (b->nodeId == nodeId) return b.get();
    return nullptr;
}

} // namespace qor::records
