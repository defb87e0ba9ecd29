/*
 * Turns bytes into line-broken base64 text and back, with no state beyond constant tables. The
 * encoder walks its input in groups of three bytes; the decoder gathers six bits per character and
 * emits three bytes whenever four characters are in. Both directions rest on one alphabet, since
 * the decode table is built from it at compile time.
 */
#include "robotlink/xmpp/xmpp_base64.h"

#include <array>

namespace xmppwire
{

namespace
{

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr size_t kGroupsPerLine = kBase64LineLength / 4;

constexpr std::array<int8_t, 256> makeDecodeTable()
{
    std::array<int8_t, 256> table{};
    // Minus one marks a byte outside the alphabet; zero could not, being the value of "A".
    for (auto& v : table)
        v = -1;
    for (int i = 0; i < 64; ++i)
        table[uint8_t(kAlphabet[i])] = int8_t(i);
    return table;
}
constexpr std::array<int8_t, 256> kDecode = makeDecodeTable();

} // namespace

std::string encodeBase64Lines(const void* data, size_t size)
{
    const auto* in = static_cast<const uint8_t*>(data);
    const size_t groups = (size + 2) / 3;
    std::string out;
    out.reserve(groups * 4 + (groups / kGroupsPerLine) * 2);
    for (size_t g = 0; g < groups; ++g) {
        // Nineteen groups, or 57 input bytes, fill a line; breaking before the next group keeps
        // the break off the end.
        if (g > 0 && g % kGroupsPerLine == 0) out += "\r\n";
        const size_t i = g * 3;
        const size_t left = size - i;
        // Missing bytes count as zero bits: the single byte 0x4D gives 0x4D0000 and so "TQ==".
        const uint32_t v = uint32_t(in[i]) << 16 | (left > 1 ? uint32_t(in[i + 1]) << 8 : 0u) |
                           (left > 2 ? uint32_t(in[i + 2]) : 0u);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += left > 1 ? kAlphabet[(v >> 6) & 63] : '=';
        out += left > 2 ? kAlphabet[v & 63] : '=';
    }
    return out;
}

std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text)
{
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3 + 3);
    uint32_t acc = 0;
    int count = 0;       // characters of the current group
    bool padded = false; // "=" seen: only padding and line breaks may follow
    for (const char c : text) {
        if (c == '\r' || c == '\n') continue;
        if (c == '=') {
            padded = true;
            continue;
        }
        if (padded) return std::nullopt;
        const int8_t v = kDecode[uint8_t(c)];
        if (v < 0) return std::nullopt;
        acc = acc << 6 | uint32_t(v);
        if (++count == 4) {
            out.push_back(uint8_t(acc >> 16));
            out.push_back(uint8_t(acc >> 8));
            out.push_back(uint8_t(acc));
            acc = 0;
            count = 0;
        }
    }
    switch (count) {
    case 0:
        break;
    case 2:
        // Two characters hold 12 bits; the low four are filler and are dropped.
        out.push_back(uint8_t(acc >> 4));
        break;
    case 3:
        // Three characters hold 18 bits, the low two dropped: "TWE" gives 77 and 97.
        out.push_back(uint8_t(acc >> 10));
        out.push_back(uint8_t(acc >> 2));
        break;
    default:
        return std::nullopt; // one character cannot carry a byte
    }
    return out;
}

} // namespace xmppwire
