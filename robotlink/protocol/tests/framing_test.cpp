/*
 * Pins the exact bytes of frames, envelopes and raw headers, and the inputs that the parsers must
 * refuse. Datagrams and bodies are written as hex text, turned into bytes, parsed, and compared
 * again as hex text. The two tables run each row as a test of its own, while the separate tests
 * cover frame building, nesting depth and the points where a raw header changes form.
 */
#include "robotlink/protocol/rawpack.h"
#include "robotlink/protocol/session_message.h"
#include "robotlink/protocol/session_packet.h"

#include "test_bytes.h"

#include <gtest/gtest.h>

#include <string>

using robotwire::buildMessageFrame;

TEST(CSessionPacket, HeartBeatIsTenBytes)
{
    EXPECT_EQ(hexText(heartBeatFrame()), "34 12 04 00 00 00 01 00 00 00");
}

// The body is 92 (array of two), 03 (the type) and A0 (empty raw string). These 3 bytes give
// length 7 and a frame of 10 + 3 = 13 bytes.
TEST(CSessionPacket, ActionListRequestIsThirteenBytes)
{
    EXPECT_EQ(hexText(buildMessageFrame(3, nullptr, 0)), "34 12 07 00 00 00 01 00 00 00 92 03 A0");
}

TEST(CSessionPacket, BuildSetsLengthFromBody)
{
    CSessionPacket p;
    p.SetBody("\x92\x05\xA0", 3);
    p.m_length = 999; // whatever it held, Build writes body length + 4
    const auto frame = p.Build();
    EXPECT_EQ(p.m_length, 7u);
    EXPECT_EQ(frame.size(), 13u);
}

// One row of the Parse table. PrintTo makes a failure report show the row's name instead of the
// struct's raw bytes.
struct ParseCase {
    const char* name;
    const char* datagram;
    size_t offset;
    int64_t result;
    const char* body; // when result >= 0
    friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }
};

class PacketParse : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(PacketParse, Table)
{
    const ParseCase& c = GetParam();
    const auto bytes = hexBytes(c.datagram);
    CSessionPacket p;
    EXPECT_EQ(p.Parse(bytes.data(), bytes.size(), c.offset), c.result);
    if (c.result >= 0) {
        // For the heart-beat Body() is null and BodyLength() is 0, so hexText gets a null pointer
        // with size 0.
        EXPECT_EQ(hexText(p.Body(), size_t(p.BodyLength())), c.body);
    }
}

// The refused lengths each meet a different limit: 3 is below the minimum, 00 00 00 80 is negative
// once signed, and 8 announces a body of 4 bytes where 3 follow. Row names become part of the test
// names, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Datagrams, PacketParse,
    ::testing::Values(
        ParseCase{"good13", "34 12 07 00 00 00 01 00 00 00 92 03 A0", 0, 13, "92 03 A0"},
        ParseCase{"heartBeat", "34 12 04 00 00 00 01 00 00 00", 0, 10, ""},
        ParseCase{"versionAndReservedAsTheyStand", "34 12 05 00 00 00 07 00 09 00 C3", 0, 11, "C3"},
        ParseCase{"secondFrameAtOffset", "34 12 04 00 00 00 01 00 00 00 34 12 05 00 00 00 01 00 00 00 01", 10,
                  21, "01"},
        ParseCase{"trailingBytesLeftForTheNextCall", "34 12 05 00 00 00 01 00 00 00 01 FF FF", 0, 11, "01"},
        ParseCase{"wrongMagic", "12 34 07 00 00 00 01 00 00 00 92 03 A0", 0, -1, ""},
        ParseCase{"lengthBelowFour", "34 12 03 00 00 00 01 00 00 00", 0, -1, ""},
        ParseCase{"negativeLength", "34 12 00 00 00 80 01 00 00 00", 0, -1, ""},
        ParseCase{"lyingLengthRunsPastDatagram", "34 12 08 00 00 00 01 00 00 00 92 03 A0", 0, -1, ""},
        ParseCase{"hugeLength", "34 12 FF FF FF 7F 01 00 00 00 92 03 A0", 0, -1, ""},
        ParseCase{"shortHeader", "34 12 04 00 00 00 01 00 00", 0, -1, ""},
        ParseCase{"offsetPastEnd", "34 12 04 00 00 00 01 00 00 00", 11, -1, ""},
        ParseCase{"empty", "", 0, -1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// One row of the Unpack table; the fields after ok are compared only when ok is true.
struct UnpackCase {
    const char* name;
    const char* body;
    bool ok;
    bool hasType;
    int32_t type;
    bool hasPayload;
    const char* payload;
    friend void PrintTo(const UnpackCase& c, std::ostream* os) { *os << c.name; }
};

class EnvelopeUnpack : public ::testing::TestWithParam<UnpackCase>
{
};

TEST_P(EnvelopeUnpack, Table)
{
    const UnpackCase& c = GetParam();
    const auto bytes = hexBytes(c.body);
    CSessionMessage m;
    // ASSERT rather than EXPECT: after a wrong result the field comparisons below would only add
    // noise.
    ASSERT_EQ(m.Unpack(bytes.data(), bytes.size()), c.ok);
    if (!c.ok) return;
    EXPECT_EQ(m.m_hasType, c.hasType);
    EXPECT_EQ(m.m_type, c.type);
    EXPECT_EQ(m.m_hasPayload, c.hasPayload);
    EXPECT_EQ(hexText(m.m_payload), c.payload);
}

// The type rows stand on both sides of the 32-bit range: CE 7F FF FF FF is the largest value
// accepted, and the D3 row holds -2147483649, one below the smallest. The minimum is written as
// -2147483647 - 1 because 2147483648 does not fit an int literal. D9 and the bin and ext codes are
// refused because the raw-only form has no such types. The huge counts announce far more than the
// bytes that follow, so they must fail.
INSTANTIATE_TEST_SUITE_P(
    Bodies, EnvelopeUnpack,
    ::testing::Values(
        UnpackCase{"typeAndEmptyPayload", "92 03 A0", true, true, 3, true, ""},
        UnpackCase{"typeOnly", "91 05", true, true, 5, false, ""},
        UnpackCase{"emptyArrayCarriesNothing", "90", true, false, 0, false, ""},
        UnpackCase{"payloadRaw16", "92 01 DA 00 02 91 00", true, true, 1, true, "91 00"},
        UnpackCase{"payloadRaw32", "92 01 DB 00 00 00 01 C3", true, true, 1, true, "C3"},
        UnpackCase{"furtherElementsIgnored", "93 0E A1 41 C3", true, true, 14, true, "41"},
        UnpackCase{"negativeType", "92 FF A0", true, true, -1, true, ""},
        UnpackCase{"typeInt32Max", "92 CE 7F FF FF FF A0", true, true, 2147483647, true, ""},
        UnpackCase{"typeInt32Min", "92 D2 80 00 00 00 A0", true, true, -2147483647 - 1, true, ""},
        UnpackCase{"array16Envelope", "DC 00 02 07 A0", true, true, 7, true, ""},
        UnpackCase{"trailingBytesIgnored", "92 03 A0 FF", true, true, 3, true, ""},
        UnpackCase{"typeBeyondInt32", "92 CE 80 00 00 00 A0", false, false, 0, false, ""},
        UnpackCase{"typeBelowInt32", "92 D3 FF FF FF FF 7F FF FF FF A0", false, false, 0, false, ""},
        UnpackCase{"typeIsText", "92 A1 33 A0", false, false, 0, false, ""},
        UnpackCase{"typeIsBool", "92 C3 A0", false, false, 0, false, ""},
        UnpackCase{"payloadIsInteger", "92 03 05", false, false, 0, false, ""},
        UnpackCase{"payloadIsArray", "92 03 90", false, false, 0, false, ""},
        UnpackCase{"bodyIsMap", "81 01 A0", false, false, 0, false, ""},
        UnpackCase{"bodyIsInteger", "05", false, false, 0, false, ""},
        UnpackCase{"payloadStr8Undefined", "92 03 D9 01 41", false, false, 0, false, ""},
        UnpackCase{"payloadBin8Undefined", "92 03 C4 01 41", false, false, 0, false, ""},
        UnpackCase{"payloadBin16Undefined", "92 03 C5 00 01 41", false, false, 0, false, ""},
        UnpackCase{"payloadBin32Undefined", "92 03 C6 00 00 00 01 41", false, false, 0, false, ""},
        UnpackCase{"extUndefined", "92 03 D4 01 41", false, false, 0, false, ""},
        UnpackCase{"reservedC1", "92 03 C1", false, false, 0, false, ""},
        UnpackCase{"truncatedPayload", "92 03 A5 41 42", false, false, 0, false, ""},
        UnpackCase{"truncatedArray", "92 03", false, false, 0, false, ""},
        UnpackCase{"truncatedRaw16Header", "92 03 DA 00", false, false, 0, false, ""},
        UnpackCase{"hugeArrayCountNoAllocation", "DD 0F FF FF FF", false, false, 0, false, ""},
        UnpackCase{"hugeRawLength", "92 03 DB FF FF FF FF 41", false, false, 0, false, ""},
        UnpackCase{"empty", "", false, false, 0, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EnvelopeUnpack, NestingBeyondTheLimitFails)
{
    std::vector<uint8_t> deep(robotwire::kMaxDepth + 1, 0x91);
    deep.push_back(0x01);
    CSessionMessage m;
    EXPECT_FALSE(m.Unpack(deep.data(), deep.size()));
    std::vector<uint8_t> allowed(robotwire::kMaxDepth, 0x91);
    allowed.push_back(0x01);
    // Exactly kMaxDepth arrays around one integer pass. This half calls the raw-only functions
    // directly, since CSessionMessage would refuse an array in the place of the type.
    EXPECT_EQ(robotwire::rawOnlyObjectSize(allowed.data(), allowed.size()), allowed.size());
    msgpack::object_handle h;
    EXPECT_TRUE(robotwire::unpackRawOnly(allowed.data(), allowed.size(), h));
}

// 172 bytes exceed the 31 that a one-byte header can hold, so the token gets DA 00 AC. The record
// is then 1 + 3 + 172 = 176 bytes, which is B0 in the envelope's own header.
TEST(CSessionMessage, LoginTokenTravelsWithRaw16HeadersInRecordAndEnvelope)
{
    const std::string token(172, 'T');
    msgpack::sbuffer record;
    robotwire::Packer pk(record);
    pk.pack_array(1);
    robotwire::packRaw(pk, token);
    ASSERT_EQ(record.size(), 176u);
    EXPECT_EQ(hexText(reinterpret_cast<const uint8_t*>(record.data()), 4), "91 DA 00 AC");

    msgpack::sbuffer body;
    CSessionMessage(1, record.data(), record.size()).Pack(body);
    EXPECT_EQ(hexText(reinterpret_cast<const uint8_t*>(body.data()), 6), "92 01 DA 00 B0 91");
    CSessionMessage back;
    ASSERT_TRUE(back.Unpack(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
    EXPECT_EQ(back.m_type, 1);
    EXPECT_EQ(std::string(back.m_payload.begin(), back.m_payload.end()),
              std::string(record.data(), record.size()));
}

// The sizes sit on both sides of each change of header: 31 still fits one byte as A0 + 1F = BF, 32
// needs DA, and 65536 needs DB. 255 and 256 show that DA covers both, with no 8-bit form in
// between.
TEST(RawPack, HeadersByLength)
{
    struct Case {
        size_t size;
        const char* header;
    } cases[] = {{0, "A0"},         {31, "BF"},          {32, "DA 00 20"},         {255, "DA 00 FF"},
                 {256, "DA 01 00"}, {65535, "DA FF FF"}, {65536, "DB 00 01 00 00"}};
    for (const Case& c : cases) {
        const std::string bytes(c.size, 'x');
        msgpack::sbuffer buf;
        robotwire::Packer pk(buf);
        robotwire::packRaw(pk, bytes);
        const auto* p = reinterpret_cast<const uint8_t*>(buf.data());
        // Whatever precedes the c.size data bytes is the header, so a header of the wrong width
        // fails the comparison too.
        const size_t headerSize = buf.size() - c.size;
        EXPECT_EQ(hexText(p, headerSize), c.header) << c.size;
        EXPECT_EQ(robotwire::rawOnlyObjectSize(p, buf.size()), buf.size()) << c.size;
    }
}
