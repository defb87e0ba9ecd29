/*
 * Turns one command box into a length-prefixed byte record and back, and holds the box's own data
 * bytes. SetRawData reads the fields in the order write lays them down, so a change to one needs
 * the same change in the other. toBytes and GetRawData both go through write.
 */
#include "flowchart/records/base_block.h"

#include <algorithm>

namespace qor::records
{

CBaseBlock::CBaseBlock()
{
    ports.AddPort(CPortInfo(0, In, OnStart));
    ports.AddPort(CPortInfo(1, In, OnCancel));
    ports.AddPort(CPortInfo(2, Out, OnStop));
}

CBaseBlock CBaseBlock::makeRoot()
{
    CBaseBlock root;
    root.ports.RemovePortByRole(OnCancel);
    return root;
}

void CBaseBlock::write(ByteWriter& w) const
{
    qsizetype at = w.beginLength();
    qsizetype list = w.beginNested();
    ports.write(w);
    w.endNested(list);
    // From here through the data length the record takes 224 bytes: 8 for x and y, 100 for each
    // 50-unit text and 16 for the four 32-bit values.
    w.i32(x);
    w.i32(y);
    w.utf16(name, kTextUnits);
    w.utf16(description, kTextUnits);
    w.i32(nodeId);
    w.i32(type);
    w.i32(subPageId);
    w.u32(uint32_t(data_.size()));
    w.bytes(data_);
    w.endLength(at);
}

QByteArray CBaseBlock::toBytes() const
{
    ByteWriter w;
    write(w);
    return w.take();
}

bool CBaseBlock::GetRawData(char** data, unsigned* length)
{
    int n = 0;
    *data = newArrayCopy(toBytes(), &n);
    *length = unsigned(n);
    return true;
}

bool CBaseBlock::SetRawData(const char* data, int length)
{
    ByteReader r(data, size_t(length > 0 ? length : 0));
    uint32_t total = 0, listLen = 0, dataLen = 0;
    // The total counts its own four bytes, so it must equal length. A negative length gives an
    // empty reader and fails at the first read.
    if (!r.u32(total) || total != uint32_t(length) || !r.u32(listLen)) return false;
    CPortInfoManager newPorts;
    if (listLen != 0) {
        ByteReader list;
        if (!r.sub(listLen, list) || !newPorts.SetRawData(list.cursor(), int(list.remaining()))) return false;
    }
    int32_t nx, ny, nid, ntype, nsub;
    char16_t nname[kTextUnits], ndesc[kTextUnits];
    QByteArray ndata;
    if (!r.i32(nx) || !r.i32(ny) || !r.utf16(nname, kTextUnits) || !r.utf16(ndesc, kTextUnits) ||
        !r.i32(nid) || !r.i32(ntype) || !r.i32(nsub) || !r.u32(dataLen) || !r.bytes(ndata, dataLen))
        return false;
    ports = std::move(newPorts);
    x = nx;
    y = ny;
    std::copy(nname, nname + kTextUnits, name);
    std::copy(ndesc, ndesc + kTextUnits, description);
    nodeId = nid;
    type = ntype;
    subPageId = nsub;
    data_ = ndata;
    return true;
}

void CBaseBlock::SetBoxData(const char* bytes, int len)
{
    if (bytes && len > 0)
        data_ = QByteArray(bytes, len);
    else
        data_.clear();
}

void CBaseBlock::GetBoxData(char** bytes, int* len) const
{
    *len = int(data_.size());
    // With no data, *bytes keeps what the caller put there, so check *len before using or deleting
    // it.
    if (!data_.isEmpty()) *bytes = newArrayCopy(data_, nullptr);
}

} // namespace qor::records
