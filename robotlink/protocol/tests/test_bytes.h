// Byte helpers of the protocol tests: hex texts to bytes and back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Converts hex text to bytes and bytes back to spaced upper-case hex, where reading skips any
// character that is not a hex digit, so what hexText writes hexBytes reads back unchanged.
inline std::vector<uint8_t> hexBytes(std::string_view hex)
{
    std::vector<uint8_t> out;
    int nibble = -1;
    for (char c : hex) {
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            continue;
        // A negative nibble means no first digit is held: "1A" holds 1, then pushes 1 * 16 + 10 =
        // 26. A last digit without a partner adds no byte.
        if (nibble < 0) {
            nibble = v;
        } else {
            out.push_back(uint8_t(nibble * 16 + v));
            nibble = -1;
        }
    }
    return out;
}

inline std::string hexText(const uint8_t* p, size_t n)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        if (i) s += ' ';
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

template <class Bytes> std::string hexText(const Bytes& b)
{
    return hexText(reinterpret_cast<const uint8_t*>(b.data()), b.size());
}
