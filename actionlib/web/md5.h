// MD5 message digest (RFC 1321), used to sign web requests.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

// Running state of one digest. Md5Init starts it; Md5Update may be called any number of times;
// Md5Final ends it (the context is then spent).
struct Md5Context {
    uint32_t state[4];
    uint64_t bitCount; // message length in bits, modulo 2^64
    uint8_t buffer[64];
};

void Md5Init(Md5Context* ctx);
// Mixes one 64-byte block into state.
void Md5Transform(uint32_t state[4], const uint8_t block[64]);
// Appends len bytes of data (data may be null when len is 0).
void Md5Update(Md5Context* ctx, const void* data, size_t len);
// Pads to 56 bytes modulo 64, appends the bit count little-endian and writes the 16-byte digest.
void Md5Final(Md5Context* ctx, uint8_t digest[16]);
// The digest of len bytes in one call.
void Md5Digest(const void* data, size_t len, uint8_t digest[16]);
// 32 upper-case hexadecimal digits, two per byte, no separators. Safe on any thread.
QString Md5ToHex(const uint8_t digest[16]);
