// The base64 form of the robot's XMPP stanzas: the standard alphabet, "=" filling a short last
// group, and a line break (CR LF) after every 76 characters of output that more output follows.
//
// Rules:
// - encodeBase64Lines() never ends its text with a line break.
// - decodeBase64() skips CR and LF anywhere; "=" ends the last group, after which only "=", CR
//   and LF may follow. A last group of two or three characters without "=" is taken as if it
//   were padded. Any other character, a lone last character or text after the padding makes it
//   fail (nothing is returned).
// - Both are pure functions, safe on any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace xmppwire
{

constexpr size_t kBase64LineLength = 76;

std::string encodeBase64Lines(const void* data, size_t size);
inline std::string encodeBase64Lines(std::string_view bytes)
{
    return encodeBase64Lines(bytes.data(), bytes.size());
}

std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text);

} // namespace xmppwire
