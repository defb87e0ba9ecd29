/*
 * Checks the packed request records byte for byte, then what the reply readers make of
 * hand-written bytes. Both directions work on spaced hex text: packed buffers are turned into it
 * for comparison, and reply texts are turned back into bytes before a reader sees them. The
 * readers return optionals, and the tests keep two outcomes apart: a short record is accepted with
 * defaults for its missing tail, while a wrong type in a known position refuses the whole record.
 * Elements behind the known ones are ignored.
 */
#include "robotlink/protocol/rawpack.h"
#include "robotlink/protocol/robot_replies.h"
#include "robotlink/protocol/robot_requests.h"
#include "robotlink/protocol/session_message.h"

#include "platform/text.h"

#include "test_bytes.h"

#include <gtest/gtest.h>

#include <string>

using namespace robotwire;

namespace
{

// Hex of a fixraw holding the bytes of s (up to 31).
std::string raw(std::string_view s)
{
    // The low five bits of the header carry the length, so "pw" becomes A2 70 77. At 32 characters
    // the length bit coincides with one already set in 0xA0 and the header would announce an empty
    // text.
    std::string out = hexText(std::vector<uint8_t>{uint8_t(0xA0 | s.size())});
    // Taken as unsigned char because, where char is signed, putting a plain char into the braced
    // uint8_t list would be a narrowing conversion.
    for (unsigned char c : s)
        out += " " + hexText(std::vector<uint8_t>{c});
    return out;
}

std::string hexOf(const msgpack::sbuffer& b)
{
    return hexText(reinterpret_cast<const uint8_t*>(b.data()), b.size());
}

// The bytes live only until this function returns, so a reader passed here must return a result
// that does not point into its input.
template <class Reader> auto readHex(Reader reader, const std::string& hex)
{
    const auto bytes = hexBytes(hex);
    return reader(bytes.data(), bytes.size());
}

QString fixed(const char16_t* field)
{
    return qor::fromFixed(field, WifiInfo::kTextUnits);
}

} // namespace

// ---- records the application sends ----

TEST(RobotRequests, ByteExactPayloads)
{
    // Twenty angles and the trailing time make 21 elements, past the 15 a one-byte array header
    // can hold, hence DC 00 15. The last angle, 240, is above 127 and so needs the CC prefix,
    // where 0 to 18 are single bytes.
    const int32_t angles[kRobotMotorCount] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                              10, 11, 12, 13, 14, 15, 16, 17, 18, 240};
    struct Case {
        const char* name;
        // The first four eye values are packed as signed bytes: 200 becomes -56 and is written D0
        // C8, 255 becomes -1 and is written FF. The boundary row covers both edges of the one-byte
        // form: 127 is 7F but 128 is D0 80, and 223 (-33) is D0 DF but 224 (-32) is E0. A file
        // size of 200 stays unsigned and is written CC C8.
        msgpack::sbuffer payload;
        // In the Wi-Fi connect row the first text is UTF-8 (three bytes for one character) and the
        // second is in the ANSI code page (two bytes per character), so the two must not share one
        // conversion.
        std::string hex;
    } cases[] = {
        {"eyesMasks255And200", packEyesLed(255, 200, 100, 3, 500, 600, 1000),
         "97 FF D0 C8 64 03 CD 01 F4 CD 02 58 CD 03 E8"},
        {"eyesByteBoundaries", packEyesLed(127, 128, 223, 224, 0, -1, -200),
         "97 7F D0 80 D0 DF E0 00 FF D1 FF 38"},
        {"earsWidenedMinusOne", packEarsLed(1000, -1, -1, -1, 100, 200), "96 CD 03 E8 FF FF FF 64 CC C8"},
        {"allMotorsArray16", packAllMotorAngles(angles, 1000),
         "DC 00 15 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 CC F0 CD 03 E8"},
        {"setMotorAngle", packSetMotorAngle(5, 120, 1000), "93 05 78 CD 03 E8"},
        {"readMotorAngle", packReadMotorAngle(20), "91 14"},
        {"versionRequest", packVersionRequest(), "92 00 A0"},
        {"sendFile", packSendFileRequest(QStringLiteral("wave.qor"), QStringLiteral("actions"), 70000),
         "93 " + raw("wave.qor") + " " + raw("actions") + " CE 00 01 11 70"},
        {"sendFileSmallSize", packSendFileRequest(QString(), QString(), 200), "93 A0 A0 CC C8"},
        {"oneTextUtf8", packOneText(QStringLiteral("动作")), "91 A6 E5 8A A8 E4 BD 9C"},
        {"wifiConnectAnsiTexts",
         packWifiConnect(
             WifiConnectRequest{QStringLiteral("网"), QStringLiteral("中文"), QStringLiteral("pw"), true}),
         "94 A3 E7 BD 91 A4 D6 D0 CE C4 " + raw("pw") + " C3"},
        {"chargePlayOff", packChargePlay(false), "91 C2"},
        {"type35", packType35(), "91 C3"},
        {"empty", emptyPayload(), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hexOf(c.payload), c.hex) << c.name;
        // What we write, our own validator accepts whole.
        const auto* p = reinterpret_cast<const uint8_t*>(c.payload.data());
        // An empty payload contains no object to measure, so only records with bytes go to the
        // validator.
        if (c.payload.size()) {
            // A result smaller than the payload would mean stray bytes behind the record.
            EXPECT_EQ(rawOnlyObjectSize(p, c.payload.size()), c.payload.size()) << c.name;
        }
    }
}

TEST(RobotRequests, LoginRecordOfA172CharacterToken)
{
    const std::string token(172, 'k');
    const auto payload = packLoginRecord(token);
    // 172 is 0xAC. The length would fit a one-byte field, but the raw-only form has no such header
    // and goes from fixraw straight to DA with two length bytes.
    EXPECT_EQ(hexText(reinterpret_cast<const uint8_t*>(payload.data()), 4), "91 DA 00 AC");
    const auto frame = buildMessageFrame(RMT_LOGIN, payload);
    // Frame header, then the envelope carrying the 176-byte payload with its own raw16 header.
    EXPECT_EQ(hexText(frame.data(), 16), "34 12 B9 00 00 00 01 00 00 00 92 01 DA 00 B0 91");
    // The record is 1 + 3 + 172 = 176 bytes and its envelope adds 5, giving a body of 181. The
    // length field also counts the 4 bytes of version and reserved, hence 185 or B9, and the
    // 10-byte header brings the frame to 191.
    EXPECT_EQ(frame.size(), 10u + 5 + 176);
}

TEST(RobotRequests, TypesTheTcpSessionSends)
{
    for (int t : {1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 17, 18, 19, 20, 21, 22, 33, 34, 37, 48, 60})
        EXPECT_TRUE(tcpSessionSends(t)) << t;
    // Several refused values sit right beside accepted ones, such as 6 between 5 and 7 or 35 after
    // 34, so a plain range check would fail. Types in neither list, such as 16, are not covered.
    for (int t : {0, 6, 15, 35, 39, 40, 10000, 10004, -1})
        EXPECT_FALSE(tcpSessionSends(t)) << t;
}

// ---- records the robot sends back ----

TEST(RobotReplies, Login)
{
    struct Case {
        std::string hex;
        // -1 is a readable result, sent as FF or standing in for the missing element of an empty
        // array; nullopt means the record was refused. The range is that of int16_t: 7F FF gives
        // 32767, while 80 00 behind the unsigned prefix CD is 32768 and is refused.
        std::optional<int16_t> result;
    } cases[] = {
        {"91 00", 0},
        {"91 01", 1},
        {"91 FF", -1},
        {"92 00 A0", 0},
        {"91 D1 80 00", -32768},
        {"91 CD 7F FF", 32767},
        {"90", -1},
        {"91 CD 80 00", std::nullopt},
        {"91 A1 30", std::nullopt},
        {"91 C3", std::nullopt},
        {"00", std::nullopt},
        {"", std::nullopt},
        {"91 D9 01 30", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readHex(readLoginReply, c.hex), c.result) << c.hex;
}

TEST(RobotReplies, SendFileWithDefaultsAndDrops)
{
    // 0x177B is 6011. The path and address are missing here and take their defaults.
    auto t = readHex(readSendFileReply, "91 CD 17 7B");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->port, 6011);
    EXPECT_EQ(t->filePath, "1.qor");
    EXPECT_EQ(t->address, "192.168.1.1");

    t = readHex(readSendFileReply, "94 CD 17 7B " + raw("/a/b.qor") + " " + raw("10.0.0.2") + " 07");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->filePath, "/a/b.qor"); // only fetch paths get backslashes
    EXPECT_EQ(t->address, "10.0.0.2");

    // The default port, 6010, differs from the 6011 used above, so a value left over from the
    // earlier record would show.
    t = readHex(readSendFileReply, "90");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->port, 6010);

    EXPECT_FALSE(readHex(readSendFileReply, "91 " + raw("6011")));
    EXPECT_FALSE(readHex(readSendFileReply, "92 CD 17 7B 05"));
    EXPECT_FALSE(readHex(readSendFileReply, "93 CD 17 7B A0 90"));
    EXPECT_FALSE(readHex(readSendFileReply, "91 CE 80 00 00 00")); // port beyond int
    EXPECT_FALSE(readHex(readSendFileReply, "A0"));
}

TEST(RobotReplies, LongTextsAreCutTo99Units)
{
    // 0x96 announces 150 bytes, which decode to 50 UTF-16 units. The limit applies to units, so
    // this text stays whole although it is longer than 99 bytes.
    std::vector<uint8_t> payload = hexBytes("92 CD 17 7B DA 00 96");
    for (int i = 0; i < 50; ++i) // 50 x U+4E2D, 3 bytes each
        payload.insert(payload.end(), {0xE4, 0xB8, 0xAD});
    payload.insert(payload.end(), 0); // a stray byte behind the array is ignored
    auto t = readSendFileReply(payload.data(), payload.size() - 1);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->filePath.size(), 50);

    // 0x78 is 120, and each letter is one unit, so this text does exceed the limit and is cut
    // rather than refused.
    std::string longPath = "91 DA 00 78";
    for (int i = 0; i < 120; ++i)
        longPath += " 61";
    auto names = readHex(readNameList, longPath);
    ASSERT_TRUE(names);
    ASSERT_EQ(names->size(), 1u);
    EXPECT_EQ(names->front().size(), kRobotTextMaxUnits);
}

TEST(RobotReplies, NameLists)
{
    // An empty list is a valid answer and must stay distinct from a refusal.
    auto names = readHex(readNameList, "90");
    ASSERT_TRUE(names);
    EXPECT_TRUE(names->empty());

    names = readHex(readNameList, "92 " + raw("wave") + " A6 E5 8A A8 E4 BD 9C");
    ASSERT_TRUE(names);
    ASSERT_EQ(names->size(), 2u);
    EXPECT_EQ(names->front(), "wave");
    EXPECT_EQ(names->back(), QStringLiteral("动作"));

    // One element that is not text drops the whole list, including the names read before it.
    EXPECT_FALSE(readHex(readNameList, "92 " + raw("wave") + " 01"));
    EXPECT_FALSE(readHex(readNameList, "91 90"));
    EXPECT_FALSE(readHex(readNameList, raw("wave")));
}

TEST(RobotReplies, DeleteAction)
{
    auto d = readHex(readDeleteActionReply, "91 " + raw("gone"));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->text, "gone");
    EXPECT_EQ(d->code, -1); // no code: the list is asked for again
    d = readHex(readDeleteActionReply, "92 " + raw("kept") + " 00");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->code, 0);
    EXPECT_FALSE(readHex(readDeleteActionReply, "91 05"));
    // C2 is the boolean false; it is not taken as the number 0, which would be a valid code.
    EXPECT_FALSE(readHex(readDeleteActionReply, "92 A0 C2"));
}

TEST(RobotReplies, WifiList)
{
    // Name in UTF-8, text in the ANSI code page.
    auto list = readHex(readWifiList, "92 94 A3 E7 BD 91 D0 C4 A4 D6 D0 CE C4 C3 91 " + raw("lab"));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ(fixed((*list)[0].name), QStringLiteral("网"));
    EXPECT_EQ((*list)[0].value, -60);
    EXPECT_EQ(fixed((*list)[0].text), QStringLiteral("中文"));
    EXPECT_EQ((*list)[0].flag, 1);
    EXPECT_EQ(fixed((*list)[1].name), "lab"); // short element: defaults for the rest
    EXPECT_EQ((*list)[1].value, 0);
    EXPECT_EQ(fixed((*list)[1].text), "");
    EXPECT_EQ((*list)[1].flag, 0);

    // The name has 60 letters (0x3C) and comes back with 49, since the record stores it in an
    // array of fixed size.
    std::string longName = "91 91 DA 00 3C";
    for (int i = 0; i < 60; ++i)
        longName += " 6E";
    list = readHex(readWifiList, longName);
    ASSERT_TRUE(list);
    EXPECT_EQ(fixed((*list)[0].name).size(), 49);

    EXPECT_TRUE(readHex(readWifiList, "90"));
    EXPECT_FALSE(readHex(readWifiList, "91 " + raw("lab")));  // element not an array
    EXPECT_FALSE(readHex(readWifiList, "91 94 A0 00 A0 01")); // flag not a boolean
    EXPECT_FALSE(readHex(readWifiList, "91 92 A0 A0"));       // value not an integer
    EXPECT_FALSE(readHex(readWifiList, "92 91 A0 91 00"));    // one bad element drops all
}

TEST(RobotReplies, MotorAngle)
{
    auto m = readHex(readMotorAngleReply, "93 05 CD 01 2C 00");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->motorId, 5u);
    EXPECT_EQ(m->angle, 44); // 300 mod 256
    m = readHex(readMotorAngleReply, "91 07");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->motorId, 7u);
    EXPECT_EQ(m->angle, 0);
    // A fourth element may be of any type, but the third is type-checked although no result field
    // is compared with it: C2 in its place refuses the record below.
    EXPECT_TRUE(readHex(readMotorAngleReply, "94 05 78 00 " + raw("x")));
    EXPECT_FALSE(readHex(readMotorAngleReply, "92 05 " + raw("x")));
    EXPECT_FALSE(readHex(readMotorAngleReply, "93 05 78 C2"));
}

TEST(RobotReplies, FetchPathGetsBackslashes)
{
    auto s = readHex(readFetchReply,
                     "95 CD 17 84 CD 04 D2 " + raw("/sdcard/act/a.qor") + " " + raw("127.0.0.1") + " C3");
    ASSERT_TRUE(s);
    // 0x1784 is 6020, and 0x04D2 in the next element is 1234.
    EXPECT_EQ(s->port, 6020);
    EXPECT_EQ(s->fileSize, 1234);
    EXPECT_EQ(s->filePath, "\\sdcard\\act\\a.qor");
    EXPECT_EQ(s->address, "127.0.0.1");

    s = readHex(readFetchReply, "90");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->port, 6010);
    EXPECT_EQ(s->fileSize, 0);
    EXPECT_EQ(s->filePath, "1.qor");
    EXPECT_EQ(s->address, "192.168.1.1");

    EXPECT_FALSE(readHex(readFetchReply, "95 01 02 A0 A0 01")); // flag not a boolean
    EXPECT_FALSE(readHex(readFetchReply, "92 01 A0"));          // size not an integer
}

TEST(RobotReplies, VersionText)
{
    EXPECT_EQ(readHex(readVersionReply, "92 00 " + raw("V1.2")), QString("V1.2"));
    EXPECT_EQ(readHex(readVersionReply, "92 CC FF A4 D6 D0 CE C4"), QStringLiteral("中文"));
    // The comparison is with a present but empty text, so a missing version must not be reported
    // as a refusal.
    EXPECT_EQ(readHex(readVersionReply, "91 00"), QString());
    EXPECT_FALSE(readHex(readVersionReply, "92 CD 01 00 A0")); // not a uint8
    EXPECT_FALSE(readHex(readVersionReply, "92 FF A0"));       // negative: not a uint8
    EXPECT_FALSE(readHex(readVersionReply, "92 00 00"));
}

TEST(RobotReplies, DiscoveryAnswer)
{
    auto a = readHex(readRobotAnswer, "94 " + raw("bot") + " " + raw("1.0") + " " + raw("10.0.0.9") + " " +
                                          raw("00-11-22-33-44-55"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->name, "bot");
    EXPECT_EQ(a->mac, "00-11-22-33-44-55");
    a = readHex(readRobotAnswer, "92 " + raw("bot") + " A0");
    ASSERT_TRUE(a);
    // Missing texts stay empty here; there is no default address as in the file replies.
    EXPECT_EQ(a->address, "");
    EXPECT_FALSE(readHex(readRobotAnswer, "92 " + raw("bot") + " 01"));
}
