// The MessagePack form of every robot message: one raw byte-string family (fixraw, DA, DB), no
// separate text and binary families, integers in their shortest form.
//
// Rules:
// - Pack texts and payloads only with packRaw(): the library's string and byte-vector packers
//   write codes (D9, C4) that the robot does not read.
// - unpackRawOnly() is the only way robot bytes are unpacked: it walks the bytes first and
//   refuses codes the raw-only form leaves undefined (C1, C4-C9, D4-D9), truncated objects and
//   nesting deeper than kMaxDepth, then unpacks with limits taken from the input's size.
// - Bytes behind the first object are ignored.
#pragma once

#include <msgpack.hpp>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace robotwire
{

using Packer = msgpack::packer<msgpack::sbuffer>;

constexpr size_t kMaxDepth = 16;

// Appends a raw byte string: fixraw up to 31 bytes, DA up to 65535, DB above.
void packRaw(Packer& pk, const void* data, size_t size);
inline void packRaw(Packer& pk, std::string_view bytes)
{
    packRaw(pk, bytes.data(), bytes.size());
}

// Size in bytes of the first MessagePack object of data when it keeps to the raw-only form;
// 0 when it does not (undefined code, truncated, too deep) or data is empty.
size_t rawOnlyObjectSize(const uint8_t* data, size_t size);

// Validates and unpacks the first object of data. False on anything malformed; never throws.
bool unpackRawOnly(const uint8_t* data, size_t size, msgpack::object_handle& out);

} // namespace robotwire
