/*
 * Turns received bytes into robot answers in two stages. WalkDiscoveryDatagram() cuts a datagram
 * into frames and hands out their bodies; ParseDiscoveryAnswer() decodes one such body, and
 * AnswerFaults() then names the empty texts as bits. No state is kept between calls.
 */
#include "robotlink/socket/discovery_answer.h"

#include "common/robot_broadcast.h"
#include "platform/text.h"
#include "robotlink/protocol/rawpack.h"
#include "robotlink/protocol/session_message.h"
#include "robotlink/protocol/session_packet.h"

#include <string_view>

namespace qorsocket
{

size_t WalkDiscoveryDatagram(const uint8_t* data, size_t size,
                             const std::function<void(const uint8_t* body, size_t size)>& onBody)
{
    size_t frames = 0;
    size_t offset = 0;
    CSessionPacket packet;
    // The subtraction is unsigned, so the loop relies on offset never passing size.
    while (data && size - offset > CSessionPacket::kHeaderSize) {
        const int64_t next = packet.Parse(data, size, offset);
        // A position that does not advance would repeat the same frame forever.
        if (next < 0 || size_t(next) <= offset) break;
        ++frames;
        if (onBody) onBody(packet.Body(), size_t(packet.BodyLength()));
        offset = size_t(next);
    }
    return frames;
}

bool ParseDiscoveryAnswer(const uint8_t* body, size_t size, DiscoveryAnswer* out)
{
    CSessionMessage message;
    if (!body || !message.Unpack(body, size) || message.m_type != kDiscoveryAnswer ||
        message.m_payload.empty())
        return false;
    msgpack::object_handle handle;
    if (!robotwire::unpackRawOnly(message.m_payload.data(), message.m_payload.size(), handle)) return false;
    const msgpack::object& record = handle.get();
    if (record.type != msgpack::type::ARRAY) return false;
    // Filled locally, so *out stays untouched when a later element drops the answer.
    DiscoveryAnswer answer;
    QString* fields[] = {&answer.name, &answer.version, &answer.address, &answer.mac};
    const msgpack::object_array& a = record.via.array;
    // An array of two texts fills name and version and still succeeds; AnswerFaults() then gives 2
    // | 4 = 6.
    for (uint32_t i = 0; i < a.size && i < 4; ++i) {
        if (a.ptr[i].type != msgpack::type::STR) return false;
        *fields[i] = qor::fromAnsi(std::string_view(a.ptr[i].via.str.ptr, a.ptr[i].via.str.size));
    }
    *out = answer;
    return true;
}

unsigned AnswerFaults(const DiscoveryAnswer& answer)
{
    return (answer.name.isEmpty() ? kEmptyName : 0u) | (answer.address.isEmpty() ? kEmptyAddress : 0u) |
           (answer.mac.isEmpty() ? kEmptyMac : 0u);
}

// Takes one fault bit at a time: a combination such as 6 matches no case and gives an empty text.
QString AnswerFaultText(AnswerFault fault)
{
    switch (fault) {
    case kEmptyName:
        return QStringLiteral("设备名为空！");
    case kEmptyAddress:
        return QStringLiteral("地址为空！");
    case kEmptyMac:
        return QStringLiteral("MAC地址为空！");
    }
    return {};
}

} // namespace qorsocket
