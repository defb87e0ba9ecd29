// CSessionPacket: the frame around every robot message on the command connection and in
// discovery datagrams.
//
// Wire form, little-endian: magic 34 12 | length (4 + body length, u32) | version 1 (u16) |
// reserved 0 (u16) | body. A frame occupies length + 6 bytes; the heart-beat has no body.
//
// Rules:
// - Build() returns the whole frame; the caller owns the returned bytes.
// - Parse() reads one frame of a received datagram; it never reads past `available`.
// - Not thread-safe: one packet belongs to one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CSessionPacket
{
public:
    static constexpr uint16_t kMagic = 0x1234;
    static constexpr uint16_t kVersion = 1;
    static constexpr size_t kHeaderSize = 10;
    // The largest body a reader accepts: the robot's messages are a few KB at most.
    static constexpr uint32_t kMaxBodyLength = 16u * 1024 * 1024;

    // Copies the bytes into the packet's own body (replacing an earlier one).
    void SetBody(const void* data, size_t size);
    const uint8_t* Body() const { return m_body.empty() ? nullptr : m_body.data(); }
    int32_t BodyLength() const { return int32_t(m_body.size()); }

    // Sets the length to body length + 4 and returns the frame's body length + 10 bytes.
    std::vector<uint8_t> Build();

    // Reads the frame at `offset` of a datagram of `available` bytes and copies its body.
    // Returns the offset just behind the frame, or -1 for a wrong magic, a length below 4,
    // or a frame that would run past the datagram. Version and reserved are taken as they are.
    int64_t Parse(const uint8_t* data, size_t available, size_t offset);

    uint16_t m_magic = kMagic;
    uint32_t m_length = 0;
    uint16_t m_version = kVersion;
    uint16_t m_reserved = 0;

private:
    std::vector<uint8_t> m_body;
};

// The heart-beat frame: 34 12 04 00 00 00 01 00 00 00.
std::vector<uint8_t> heartBeatFrame();
