/*
 * Encodes ports, port lists and connections as records that begin with their own total length.
 * Each GetRawData hands the bytes out in a new array, and each SetRawData parses into locals and
 * replaces the object only when the whole record was accepted. Connections refer to ports by id,
 * so ids matter more than list positions or names.
 */
#include "flowchart/records/port_info.h"

#include <algorithm>

namespace qor::records
{

namespace
{

bool toNewArray(const QByteArray& bytes, char** data, unsigned* length)
{
    int n = 0;
    *data = newArrayCopy(bytes, &n);
    *length = unsigned(n);
    return true;
}

} // namespace

// ---- CPortInfo ----

CPortInfo::CPortInfo(int32_t portId, PortDirection dir, PortRole portRole, const QString& text)
    : id(portId), direction(dir), role(portRole)
{
    setNameText(text);
}

void CPortInfo::write(ByteWriter& w) const
{
    // The fixed fields add up to kFixedSize: 4 total + 4 id + 1 direction + 4 + 4 role + 4 extra
    // length + 1 + 40 name = 62. Extra bytes come on top and shift the name field.
    qsizetype at = w.beginLength();
    w.i32(id);
    w.u8(direction);
    w.u32(reserved1);
    w.u32(role);
    w.u32(uint32_t(extra.size()));
    w.bytes(extra);
    w.u8(reserved2);
    w.utf16(name, kNameUnits);
    w.endLength(at);
}

QByteArray CPortInfo::toBytes() const
{
    ByteWriter w;
    write(w);
    return w.take();
}

bool CPortInfo::GetRawData(char** data, unsigned* length)
{
    return toNewArray(toBytes(), data, length);
}

bool CPortInfo::SetRawData(const char* data, int length)
{
    // Shorter input cannot hold the fixed fields. This test also rules out a negative length
    // before it is cast to size_t.
    if (!data || length < kFixedSize) return false;
    ByteReader r(data, size_t(length));
    CPortInfo p;
    uint32_t total = 0, extraLen = 0;
    if (!r.u32(total) || total != uint32_t(length) || !r.i32(p.id) || !r.u8(p.direction) ||
        !r.u32(p.reserved1) || !r.u32(p.role) || !r.u32(extraLen) || !r.bytes(p.extra, extraLen) ||
        !r.u8(p.reserved2) || !r.utf16(p.name, kNameUnits))
        return false;
    *this = p;
    return true;
}

// ---- CPortInfoManager ----

void CPortInfoManager::write(ByteWriter& w) const
{
    qsizetype at = w.beginLength();
    w.u32(uint32_t(ports_.size()));
    for (const auto& p : ports_) {
        // The entry length stands in front of the port's own total, so a port without extra data
        // takes 4 + 62 = 66 bytes in the list.
        qsizetype entry = w.beginNested();
        p.write(w);
        w.endNested(entry);
    }
    w.endLength(at);
}

QByteArray CPortInfoManager::toBytes() const
{
    ByteWriter w;
    write(w);
    return w.take();
}

bool CPortInfoManager::GetRawData(char** data, unsigned* length)
{
    return toNewArray(toBytes(), data, length);
}

bool CPortInfoManager::SetRawData(const char* data, int length)
{
    std::vector<CPortInfo> read;
    // An entry of length 0 refuses the list, as does one whose own total differs from its entry
    // length.
    bool ok = readListRecord(ByteReader(data, size_t(length > 0 ? length : 0)), false, [&](ByteReader e) {
        CPortInfo p;
        if (!p.SetRawData(e.cursor(), int(e.remaining()))) return false;
        read.push_back(p);
        return true;
    });
    // The old ports are replaced as a whole, never merged with the ones read.
    if (ok) ports_ = std::move(read);
    return ok;
}

int CPortInfoManager::NextPortId() const
{
    // Gaps are filled first: with ids 0, 1 and 3 in use the result is 2, and an empty list gives
    // 0. The port is not reserved, so add it before asking again.
    int id = 0;
    while (FindPort(id))
        ++id;
    return id;
}

bool CPortInfoManager::RemovePortByName(const QString& name)
{
    auto it =
        std::find_if(ports_.begin(), ports_.end(), [&](const CPortInfo& p) { return p.nameText() == name; });
    if (it == ports_.end()) return false;
    // Erasing shifts the later ports down, so indexes and pointers obtained from At or FindPort no
    // longer hold.
    ports_.erase(it);
    return true;
}

bool CPortInfoManager::RenamePort(const QString& name, const QString& newName)
{
    for (auto& p : ports_) {
        if (p.nameText() == name) {
            // Only the name changes. The id stays, so connections that refer to this port still
            // match it.
            p.setNameText(newName);
            return true;
        }
    }
    return false;
}

bool CPortInfoManager::RemovePortByRole(uint32_t role)
{
    auto it = std::find_if(ports_.begin(), ports_.end(), [&](const CPortInfo& p) { return p.role == role; });
    if (it == ports_.end()) return false;
    ports_.erase(it);
    return true;
}

bool CPortInfoManager::HasPortNamed(const QString& name) const
{
    return std::any_of(ports_.begin(), ports_.end(),
                       [&](const CPortInfo& p) { return p.nameText() == name; });
}

// The pointer leads into the vector, so adding or removing ports can invalidate it.
const CPortInfo* CPortInfoManager::FindPort(int32_t id) const
{
    for (const auto& p : ports_)
        if (p.id == id) return &p;
    return nullptr;
}

// ---- CPortConnetMap ----

void CPortConnetMap::write(ByteWriter& w) const
{
    // The total is constant: 4 for itself plus four ids of 4 bytes each, 20 in all.
    w.u32(kSize);
    w.i32(outNode);
    w.i32(outPort);
    w.i32(inNode);
    w.i32(inPort);
}

bool CPortConnetMap::GetRawData(char** data, unsigned* length)
{
    ByteWriter w;
    write(w);
    return toNewArray(w.data(), data, length);
}

bool CPortConnetMap::SetRawData(const char* data, int length)
{
    ByteReader r(data, size_t(length > 0 ? length : 0));
    uint32_t total = 0;
    CPortConnetMap c;
    // A record longer than 20 bytes is accepted if its first word agrees with the length; the
    // bytes after the fourth id are not read.
    if (length < kSize || !r.u32(total) || total != uint32_t(length) || !r.i32(c.outNode) ||
        !r.i32(c.outPort) || !r.i32(c.inNode) || !r.i32(c.inPort))
        return false;
    *this = c;
    return true;
}

} // namespace qor::records
