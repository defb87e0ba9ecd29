// The window-free rules of the frame commands: the values a cell, a batch or a paste may take,
// a pose with one angle changed, the time edits, and the clipboard record.
#include "motion_panel_fixture.h"

#include "motioneditor/motionpanel/frame_edit_rules.h"
#include "motioneditor/motionpanel/motion_frame_clipboard.h"

using namespace qor::motion;
using namespace qor::motion::testing;

namespace
{

// Each test runs a table or a small pose through one of the frame commands' free functions and
// compares the answer with what a cell, a time edit or the clipboard should then hold. An empty
// optional in a table stands for a refused value, which differs from a value that is clamped and
// accepted. The clipboard tests write records as hex text, first encoding to bytes and then
// decoding whole, truncated and overlong input.
TEST(FrameEditRules, TypedAnglesAreDigitsUpTo240AndTimesDigitsUpTo65535)
{
    struct Case {
        const char* text;
        std::optional<int> angle;
        std::optional<int> time;
    };
    // 241 is refused as an angle but passes as a time. The 14-digit text is beyond an int and
    // still has to clamp to 65535, so an overflow while parsing must not turn into a refusal.
    const Case cases[] = {
        {"120", 120, 120}, {"0", 0, 0},          {"", 0, 0},           {"240", 240, 240},
        {"241", {}, 241},  {"abc", {}, {}},      {"-5", {}, {}},       {"12a", {}, {}},
        {" 7", {}, {}},    {"70000", {}, 65535}, {"65535", {}, 65535}, {"99999999999999", {}, 65535},
        {"007", 7, 7},     {"+5", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(angleFromText(c.text), c.angle);
        EXPECT_EQ(timeFromText(c.text), c.time);
    }
}

TEST(FrameEditRules, SetValuesRefuseNegativesAndAnglesAbove240AndClampTimes)
{
    struct Case {
        int column;
        int value;
        std::optional<int> result;
    };
    // Columns 1 to 20 take angles and 21 and 22 take times, so 300 is refused in column 5 and kept
    // in column 21. Columns 0 and 23 lie outside the frame and refuse even a plain 5.
    const Case cases[] = {
        {1, 0, 0},          {20, 240, 240}, {5, 241, {}}, {5, 300, {}}, {5, -5, {}}, {21, 300, 300},
        {22, 70000, 65535}, {21, -5, {}},   {22, 0, 0},   {0, 5, {}},   {23, 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.column << " " << c.value);
        EXPECT_EQ(cellValueFor(c.column, c.value), c.result);
    }
}

TEST(FrameEditRules, CellIntValueReadsTheLeadingNumberAsTheCopyDoes)
{
    // Unlike angleFromText, which refuses "12a" and "-5", this reading gives a number for every
    // text here: "12ab" stops at 12, and a number too large for an int ends at INT_MAX.
    const std::pair<const char*, int> cases[] = {
        {"120", 120}, {"abc", 0}, {"", 0}, {"-5", -5}, {"12ab", 12}, {"+7", 7}, {"99999999999", INT_MAX}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(cellIntValue(text), value) << text;
}

TEST(FrameEditRules, AngleOfAPairThePoseLacksIsRefused)
{
    // The angles are 10, 11 and 12 at indices 0 to 2. The index counts pairs from 0 while the
    // grid's angle columns start at 1, so index 3 is the first one this pose lacks.
    const QByteArray three = pose(3, 10);
    const auto changed = poseWithAngle(three, 2, 99);
    ASSERT_TRUE(changed);
    EXPECT_EQ(poseAngle(*changed, 2), 99);
    EXPECT_EQ(poseAngle(*changed, 1), 11);
    EXPECT_EQ(changed->size(), three.size());
    EXPECT_FALSE(poseWithAngle(three, 3, 99)); // column 4 of a 3-pair frame
    EXPECT_FALSE(poseWithAngle(three, 6, 99));
    EXPECT_FALSE(poseWithAngle(three, -1, 99));
    EXPECT_FALSE(poseWithAngle(QByteArray(), 0, 99));
    EXPECT_FALSE(poseAngle(three, 3));
}

TEST(FrameEditRules, TimeEditsAreCheckedWhenTheyLoseTheFocus)
{
    // A number above 100 becomes 100, while one within the limit keeps its text as typed: "0050"
    // is not rewritten to "50".
    const std::pair<const char*, const char*> cases[] = {{"", "10"},     {"250", "100"}, {"100", "100"},
                                                         {"101", "100"}, {"7", "7"},     {"0050", "0050"}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(checkedTimeEditText(in), out) << in;
}

QByteArray hex(const char* h)
{
    return QByteArray::fromHex(h);
}

TEST(MotionFrameClipboardRecord, FramesAndOneValueInTheirByteForm)
{
    MotionFrameClipboard frames;
    frames.records = {hex("aabb"), hex(""), hex("01020304")};
    // The words are 32-bit with the low byte first: the kind, the record count, then a length in
    // front of each record's bytes. A record of length 0 still writes its length word, which keeps
    // the count true.
    EXPECT_EQ(encodeMotionFrameClipboard(frames).toHex(), "01000000"
                                                          "03000000"
                                                          "02000000aabb"
                                                          "00000000"
                                                          "0400000001020304");
    MotionFrameClipboard value;
    value.kind = MotionFrameClipboard::Value;
    value.value = -2;
    EXPECT_EQ(encodeMotionFrameClipboard(value).toHex(), "02000000feffffff");
    // Zero is written out like any other value, so the record stays 8 bytes long.
    value.value = 0;
    EXPECT_EQ(encodeMotionFrameClipboard(value), hex("0200000000000000"));
}

TEST(MotionFrameClipboardRecord, DecodingKeepsTheRecordsThatFitAndReadsNothingPastTheEnd)
{
    struct Case {
        const char* name;
        const char* bytes;
        std::optional<uint32_t> kind;
        std::vector<QByteArray> records;
        int value = 0;
    };
    // A kind 2 record needs its whole value word, but a kind 1 record that breaks off still
    // decodes with the records read so far. In "second record truncated" the second length says 5
    // and only bbcc remains, so just aa is kept. The count and length of ffffffff must not steer a
    // loop or an allocation; the end of the bytes does.
    const Case cases[] = {
        {"empty", "", {}, {}},
        {"short kind", "010000", {}, {}},
        {"unknown kind", "0300000000000000", {}, {}},
        {"kind 2", "020000002c010000", 2, {}, 300},
        {"kind 2 without value", "02000000ffff", {}, {}},
        {"kind 1 without count", "01000000", 1, {}},
        {"two records", "010000000200000001000000aa02000000bbcc", 1, {hex("aa"), hex("bbcc")}},
        {"second record truncated", "010000000200000001000000aa05000000bbcc", 1, {hex("aa")}},
        {"second length truncated", "010000000200000001000000aa0500", 1, {hex("aa")}},
        {"count larger than the records", "01000000ffffffff01000000aa", 1, {hex("aa")}},
        {"huge length", "0100000001000000ffffffffaa", 1, {}},
        {"trailing bytes ignored", "010000000100000001000000aaeeee", 1, {hex("aa")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = decodeMotionFrameClipboard(hex(c.bytes));
        ASSERT_EQ(decoded.has_value(), c.kind.has_value());
        // A refused input has no record to look at, and its row is finished once the refusal
        // matches.
        if (!decoded) continue;
        EXPECT_EQ(decoded->kind, *c.kind);
        EXPECT_EQ(decoded->records, c.records);
        EXPECT_EQ(decoded->value, c.value);
    }
}

} // namespace
