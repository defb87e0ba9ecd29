/*
 * Builds and parses the ten-byte header and body of a frame, writing and reading each number byte
 * by byte so that the host's byte order does not matter. Build derives the length from the body
 * that SetBody stored, and Parse checks a frame against the datagram before copying it.
 */
#include "robotlink/protocol/session_packet.h"

#include <cstring>

namespace
{

void put16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

uint16_t get16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

uint32_t get32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

} // namespace

void CSessionPacket::SetBody(const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(data);
    if (!p || size == 0)
        m_body.clear();
    else
        m_body.assign(p, p + size);
}

std::vector<uint8_t> CSessionPacket::Build()
{
    m_length = uint32_t(m_body.size()) + 4;
    std::vector<uint8_t> frame(m_body.size() + kHeaderSize);
    put16(&frame[0], m_magic);
    put32(&frame[2], m_length);
    put16(&frame[6], m_version);
    put16(&frame[8], m_reserved);
    if (!m_body.empty()) std::memcpy(&frame[kHeaderSize], m_body.data(), m_body.size());
    return frame;
}

int64_t CSessionPacket::Parse(const uint8_t* data, size_t available, size_t offset)
{
    // The order matters: once offset is known not to exceed available, the subtraction cannot
    // wrap.
    if (!data || offset > available || available - offset < kHeaderSize) return -1;
    const uint8_t* p = data + offset;
    if (get16(p) != kMagic) return -1;
    const int32_t length = int32_t(get32(p + 2));
    if (length < 4) return -1;
    const size_t bodyLength = size_t(length) - 4;
    if (bodyLength > available - offset - kHeaderSize) return -1;
    // Members change only from here on, so a failed Parse leaves the packet as it was.
    m_magic = kMagic;
    m_length = uint32_t(length);
    m_version = get16(p + 6);
    m_reserved = get16(p + 8);
    SetBody(p + kHeaderSize, bodyLength);
    // For a frame at offset 10 with length 5 this is 10 + 6 + 5 = 21.
    return int64_t(offset) + 6 + length;
}

std::vector<uint8_t> heartBeatFrame()
{
    CSessionPacket packet;
    return packet.Build();
}
