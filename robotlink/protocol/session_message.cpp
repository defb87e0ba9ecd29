/*
 * Converts between a typed message and its two-element MessagePack array, and wraps the packed
 * array in a frame for sending. Unpack clears the message first and sets the fields only from
 * checked elements, so after a failure it reads as empty and nothing of an earlier message
 * remains.
 */
#include "robotlink/protocol/session_message.h"

#include "robotlink/protocol/rawpack.h"
#include "robotlink/protocol/session_packet.h"

#include <limits>

CSessionMessage::CSessionMessage(int32_t type, const void* payload, size_t size)
    : m_type(type), m_hasType(true)
{
    const auto* p = static_cast<const uint8_t*>(payload);
    if (p && size) m_payload.assign(p, p + size);
    m_hasPayload = true;
}

void CSessionMessage::Pack(msgpack::sbuffer& buffer) const
{
    robotwire::Packer pk(buffer);
    pk.pack_array(2);
    pk.pack_int32(m_type);
    robotwire::packRaw(pk, m_payload.data(), m_payload.size());
}

bool CSessionMessage::Unpack(const uint8_t* data, size_t size)
{
    m_type = 0;
    m_payload.clear();
    m_hasType = m_hasPayload = false;
    msgpack::object_handle handle;
    if (!robotwire::unpackRawOnly(data, size, handle)) return false;
    const msgpack::object& o = handle.get();
    if (o.type != msgpack::type::ARRAY) return false;
    const msgpack::object_array& a = o.via.array;
    if (a.size == 0) return true;
    const msgpack::object& t = a.ptr[0];
    if (t.type == msgpack::type::POSITIVE_INTEGER) {
        // Compared as unsigned 64-bit before narrowing: CE 80 00 00 00 is 2147483648, one above
        // the limit, and must not reach the cast.
        if (t.via.u64 > uint64_t(std::numeric_limits<int32_t>::max())) return false;
    } else if (t.type == msgpack::type::NEGATIVE_INTEGER) {
        if (t.via.i64 < std::numeric_limits<int32_t>::min()) return false;
    } else {
        return false;
    }
    // Kept in a local until the payload has been checked too, so a refused message is left with
    // type 0.
    int32_t type = t.type == msgpack::type::POSITIVE_INTEGER ? int32_t(t.via.u64) : int32_t(t.via.i64);
    if (a.size >= 2) {
        const msgpack::object& p = a.ptr[1];
        if (p.type != msgpack::type::STR) return false;
        const auto* bytes = reinterpret_cast<const uint8_t*>(p.via.str.ptr);
        m_payload.assign(bytes, bytes + p.via.str.size);
        m_hasPayload = true;
    }
    m_type = type;
    m_hasType = true;
    return true;
}

namespace robotwire
{

std::vector<uint8_t> buildMessageFrame(int32_t type, const void* payload, size_t size)
{
    msgpack::sbuffer body;
    CSessionMessage(type, payload, size).Pack(body);
    CSessionPacket packet;
    packet.SetBody(body.data(), body.size());
    return packet.Build();
}

} // namespace robotwire
