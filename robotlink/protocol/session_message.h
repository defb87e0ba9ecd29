// CSessionMessage: the envelope inside every frame, the MessagePack array [type, payload] whose
// payload is the type's record, packed, carried as one raw byte string.
//
// Rules:
// - Pack() appends 92, the type, a raw header and the payload to the buffer (an empty payload
//   is the raw string of length 0).
// - Unpack() accepts one raw-only object that is an array: [] carries nothing, [type] a type
//   without payload, [type, raw, ...] a type and its payload (further elements are ignored).
//   The type must fit a signed 32-bit integer. Any other shape fails and the message is dropped.
// - The payload is a copy owned by the message.
#pragma once

#include <msgpack.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

class CSessionMessage
{
public:
    CSessionMessage() = default;
    CSessionMessage(int32_t type, const void* payload, size_t size);

    void Pack(msgpack::sbuffer& buffer) const;
    bool Unpack(const uint8_t* data, size_t size);

    int32_t m_type = 0;
    std::vector<uint8_t> m_payload;
    bool m_hasType = false;    // after Unpack: the array had a first element
    bool m_hasPayload = false; // after Unpack: the array had a second element
};

namespace robotwire
{

// The whole frame of one message: envelope [type, payload] inside a CSessionPacket.
std::vector<uint8_t> buildMessageFrame(int32_t type, const void* payload, size_t size);
inline std::vector<uint8_t> buildMessageFrame(int32_t type, const msgpack::sbuffer& payload)
{
    return buildMessageFrame(type, payload.data(), payload.size());
}

} // namespace robotwire
