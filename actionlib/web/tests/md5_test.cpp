/*
 * Checks the digest against published values, then checks that cutting the input into pieces makes
 * no difference, and last the form of a request key. Digests are compared as hexadecimal text,
 * which also covers Md5ToHex and gives readable failures.
 */
#include "actionlib/web/md5.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// The length comes from size(), so an empty string is hashed as 0 bytes.
QString hexOf(const std::string& s)
{
    uint8_t digest[16];
    Md5Digest(s.data(), s.size(), digest);
    return Md5ToHex(digest);
}

// The test suite of RFC 1321, appendix A.5, in upper case.
TEST(Md5, Rfc1321TestSuite)
{
    const std::pair<std::string, const char*> cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(hexOf(input), QLatin1String(expected)) << input;
}

// Padding crosses a block boundary at 56 bytes: the lengths around it must all agree with
// feeding the same bytes in pieces of every size.
TEST(Md5, PiecewiseUpdatesMatchOneCall)
{
    std::string text;
    for (int i = 0; i < 200; ++i)
        text.push_back(char('a' + i % 26));
    // Padding needs 1 marker byte and 8 length bytes. 55 + 9 = 64 fills one block exactly, while
    // 56 needs a second; 119 and 120 repeat this one block later.
    for (size_t length : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 200u}) {
        uint8_t whole[16];
        Md5Digest(text.data(), length, whole);
        for (size_t piece : {1u, 3u, 63u, 64u}) {
            Md5Context ctx;
            Md5Init(&ctx);
            // The last piece may be shorter: length 55 in pieces of 3 ends with a single byte at
            // offset 54.
            for (size_t at = 0; at < length; at += piece)
                Md5Update(&ctx, text.data() + at, std::min(piece, length - at));
            uint8_t split[16];
            Md5Final(&ctx, split);
            EXPECT_EQ(Md5ToHex(split), Md5ToHex(whole)) << length << "/" << piece;
        }
    }
}

TEST(Md5, RequestKeyOfTimeAndKeyIsThirtyTwoUpperHexDigits)
{
    // The adjacent literals join into one message of 14 + 16 = 30 bytes. Changing the last digit
    // of the time must change the key.
    QString key = hexOf("20170305090703"
                        "0123456789abcdef");
    EXPECT_EQ(key.size(), 32);
    EXPECT_EQ(key, key.toUpper());
    EXPECT_NE(key, hexOf("20170305090704"
                         "0123456789abcdef"));
}

} // namespace
