// The if and for settings without windows: what the if dialog's value may be, how a for field
// reads, what each stores and reports, and the payloads they hand out and refuse.
#include "flowchart/flowcontrol/boxsettings/for_settings.h"
#include "flowchart/flowcontrol/boxsettings/if_settings.h"
#include "flowchart/flowcontrol/boxsettings/switch_settings.h"
#include "flowchart/flowcontrol/boxsettings/voice_settings.h"
#include "flowchart/flowcontrol/testing/mock_logic_blocks.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>

using namespace qor::flow;
using qor::flow::testing::MockLogicBlock;
using qor::flow::testing::MockLogicBlockNotify;
using qor::flow::testing::MockVoiceBlock;
using ::testing::StrictMock;

namespace
{

// Positions matter here because the index is what gets stored. The lookup is exact: a trailing
// blank as in "= " or a swapped "=>" finds nothing.
TEST(IfSettings, OperatorsInDisplayOrderWithNotEqualAsOneCharacter)
{
    EXPECT_EQ(ifOperators(), QStringList({"=", QString(QChar(0x2260)), "<=", ">=", "<", ">"}));
    EXPECT_EQ(ifOperators().at(1).size(), 1);
    EXPECT_EQ(ifOperatorIndex(QString(QChar(0x2260))), 1);
    EXPECT_EQ(ifOperatorIndex(">"), 5);
    for (const char* typed : {"!=", "", "= ", "=>", "<>"})
        EXPECT_EQ(ifOperatorIndex(typed), -1) << typed;
}

// Operators 2 and 3 take any text, while the others, including the unmatched -1, take digits only.
// So "9" passes with -1 and "x" does not, and a sign, a point or a leading blank is refused too.
TEST(IfSettings, ValueMustBeDigitsUnlessTheOperatorIsLessOrGreaterEqual)
{
    const struct {
        int op;
        const char* value;
        bool accepted;
    } cases[] = {
        {3, "abc", true}, {2, "a<b", true}, {0, "12a", false}, {0, "-5", false},
        {0, "", true},    {4, "42", true},  {1, "4.2", false}, {5, " 7", false},
        {-1, "9", true},  {-1, "x", false}, {0, "٣", false}, // a digit, but not 0 to 9
    };
    for (const auto& c : cases)
        EXPECT_EQ(ifValueAccepted(c.op, QString::fromUtf8(c.value)), c.accepted) << c.op << " " << c.value;
}

// The two long numbers lie outside the int range on either side and must come back as its limits
// instead of wrapping. " 12ab" shows both ends of the scan: the blank is skipped and the letter
// stops it.
TEST(IfSettings, TextToIntReadsAsTheCLibraryDoes)
{
    const std::pair<const char*, int> cases[] = {
        {"0", 0},
        {"5", 5},
        {" 12ab", 12},
        {"-3", -3},
        {"+4", 4},
        {"abc", 0},
        {"", 0},
        {"99999999999", std::numeric_limits<int>::max()},
        {"-99999999999", std::numeric_limits<int>::min()},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(textToInt(text), value) << text;
}

// Wires the settings to a block, a page and node id 7. The notify mock is strict, so a report that
// a test has not announced fails that test.
class IfSettingsTest : public ::testing::Test
{
protected:
    IfSettingsTest() : settings(&block)
    {
        settings.setNotify(&notify);
        settings.setNodeId(7);
    }
    // The block and the notify are declared before the settings, which keep pointers to both, so
    // they are constructed earlier and destroyed later.
    MockLogicBlock block;
    StrictMock<MockLogicBlockNotify> notify;
    IfSettings settings;
};

// Checks the defaults twice, through the getters and through the bytes handed out, since a page
// that loads an untouched box sees only the bytes.
TEST_F(IfSettingsTest, StartsAtValueZeroAndEquals)
{
    EXPECT_EQ(settings.value(), "0");
    EXPECT_EQ(settings.operatorIndex(), 0);
    qor::records::IfPayload read;
    const QByteArray bytes = settings.data();
    ASSERT_TRUE(read.read(bytes.constData(), int(bytes.size())));
    EXPECT_EQ(read.value, "0");
    EXPECT_EQ(read.operatorIndex, "0");
}

TEST_F(IfSettingsTest, AnAcceptedValueIsStoredAndReportedOnce)
{
    EXPECT_CALL(notify, OnLogicDataChanged(7, &block)).WillOnce([&] {
        // The page reads the payload while it is told: the new settings are there already.
        qor::records::IfPayload read;
        // The array must stay in a named variable, because constData points into it while read
        // runs.
        const QByteArray bytes = settings.data();
        ASSERT_TRUE(read.read(bytes.constData(), int(bytes.size())));
        EXPECT_EQ(read.value, "abc");
        EXPECT_EQ(read.operatorIndex, "3");
    });
    EXPECT_TRUE(settings.apply(3, "abc"));
    EXPECT_EQ(settings.operatorIndex(), 3);
}

// The single expected call belongs to the accepted "42" under operator 4. A report from either
// refused edit would be a second call and fail the test.
TEST_F(IfSettingsTest, ARefusedValueChangesNothingAndReportsNothing)
{
    EXPECT_CALL(notify, OnLogicDataChanged).Times(1);
    ASSERT_TRUE(settings.apply(4, "42"));
    const QByteArray before = settings.data();
    EXPECT_FALSE(settings.apply(0, "12a"));
    // An unmatched operator gets no exemption from the digit rule, so the minus sign is enough to
    // refuse "-5".
    EXPECT_FALSE(settings.apply(-1, "-5"));
    EXPECT_EQ(settings.data(), before);
}

// "!=" is not in the operator list, so ifOperatorIndex gives -1. Since "5" is all digits, apply
// still accepts it and stores "-1", which textToInt reads back with its sign.
TEST_F(IfSettingsTest, AnOperatorThatMatchesNoItemIsStoredAsMinusOne)
{
    EXPECT_CALL(notify, OnLogicDataChanged(7, &block));
    EXPECT_TRUE(settings.apply(ifOperatorIndex("!="), "5"));
    EXPECT_EQ(settings.payload().operatorIndex, "-1");
    EXPECT_EQ(settings.operatorIndex(), -1);
}

// Without setNotify the pointer stays null and apply skips the report but not the storing; the
// node id keeps its default of -1.
TEST(IfSettings, WithoutANotifyOrIdStillStores)
{
    MockLogicBlock block;
    IfSettings settings(&block);
    EXPECT_EQ(settings.nodeId(), -1);
    EXPECT_TRUE(settings.apply(1, "8"));
    EXPECT_EQ(settings.value(), "8");
}

// Unlike textToInt, forFieldText skips neither blanks nor a sign, so " 5" and "-5" both show "0".
// The rows around the limit show the jump: 65535 stays, yet 65536 becomes 65534. Leading zeros
// vanish because the number is written out again.
TEST(ForSettings, AFieldLeftShowsItsLeadingDigitsWithLargeValuesCapped)
{
    const std::pair<const char*, const char*> cases[] = {
        {"70000", "65534"}, {"65535", "65535"}, {"65536", "65534"}, {"99999999999", "65534"},
        {"12ab", "12"},     {"abc", "0"},       {"", "0"},          {"007", "7"},
        {"-5", "0"},        {" 5", "0"},
    };
    for (const auto& [typed, shown] : cases)
        EXPECT_EQ(forFieldText(typed), shown) << typed;
    EXPECT_EQ(forFieldValue(-1), 0);
    EXPECT_EQ(forFieldValue(65535), 65535);
    EXPECT_EQ(forFieldValue(std::numeric_limits<int>::max()), 65534);
}

// The three arguments take the three paths of forFieldValue: 1 is kept, 70000 becomes 65534 and -2
// becomes 0. The payload is read inside the callback, which proves that all three are stored
// before the page is told.
TEST(ForSettings, ApplyStoresDecimalTextsAndReportsOnce)
{
    MockLogicBlock block;
    StrictMock<MockLogicBlockNotify> notify;
    ForSettings settings(&block);
    settings.setNotify(&notify);
    settings.setNodeId(3);
    EXPECT_EQ(settings.begin(), 0);
    EXPECT_EQ(settings.payload().step, "0");
    EXPECT_CALL(notify, OnLogicDataChanged2(3, &block)).WillOnce([&] {
        qor::records::ForPayload read;
        const QByteArray bytes = settings.data();
        ASSERT_TRUE(read.read(bytes.constData(), int(bytes.size())));
        EXPECT_EQ(read.begin, "1");
        EXPECT_EQ(read.step, "65534");
        EXPECT_EQ(read.end, "0");
    });
    settings.apply(1, 70000, -2);
    EXPECT_EQ(settings.step(), 65534);
}

// Each kind's SetData: a payload whose first word is not its length, or of another kind, or cut
// short, is refused and the settings stay.
TEST(LogicSettings, SetDataRefusesAWrongFirstWordAndKeepsTheSettings)
{
    MockLogicBlock block;
    MockVoiceBlock voiceBlock;
    IfSettings ifs(&block);
    ForSettings fors(&block);
    SwitchSettings switches(&block);
    VoiceSettings voice(&voiceBlock);
    // Gives each kind contents that differ from its sample payload below, so that a wrongly
    // accepted payload would show up as a change.
    ifs.apply(3, "x");
    fors.apply(1, 2, 3);
    switches.caseEntered(0, "a");
    voice.textChanged("hi");

    // Wraps the kinds behind one pair of calls, as the settings classes share no virtual data or
    // setData.
    struct Kind {
        const char* name;
        std::function<QByteArray()> data;
        std::function<bool(const char*, int)> set;
    };
    // The order must match that of kinds below, because index k picks both the settings and the
    // payload of its own kind.
    const QByteArray others[] = {qor::records::IfPayload{"9", "1"}.toBytes(),
                                 qor::records::ForPayload{"9", "9", "9"}.toBytes(),
                                 qor::records::SwitchPayload{{"z"}}.toBytes(),
                                 qor::records::VoicePayload{qor::records::Input, "z"}.toBytes()};
    const Kind kinds[] = {
        {"if", [&] { return ifs.data(); }, [&](const char* d, int n) { return ifs.setData(d, n); }},
        {"for", [&] { return fors.data(); }, [&](const char* d, int n) { return fors.setData(d, n); }},
        {"switch", [&] { return switches.data(); },
         [&](const char* d, int n) { return switches.setData(d, n); }},
        {"voice", [&] { return voice.data(); }, [&](const char* d, int n) { return voice.setData(d, n); }},
    };
    // Each round first tries the payloads that must be refused, compares the settings with their
    // earlier bytes, and last loads a valid payload to show that the refusals came from the
    // damage.
    for (size_t k = 0; k < std::size(kinds); ++k) {
        SCOPED_TRACE(kinds[k].name);
        const QByteArray before = kinds[k].data();
        QByteArray wrongWord = others[k];
        // Only the first byte changes, so the length word disagrees with the size while the
        // contents stay intact.
        wrongWord[0] = char(wrongWord[0] + 1);
        QByteArray truncated = others[k].left(others[k].size() - 1);
        // Rewrites the length to fit the shortened array, so the first word is right and the
        // refusal has to come from the missing last byte.
        truncated[0] = char(truncated.size());
        EXPECT_FALSE(kinds[k].set(wrongWord.constData(), int(wrongWord.size())));
        // Here the bytes are undamaged but the length passed in is one too small for the first
        // word.
        EXPECT_FALSE(kinds[k].set(others[k].constData(), int(others[k].size()) - 1));
        // Each kind is offered the next one's payload; voice, the last at index 3, gets the for
        // payload so that the index stays inside the array.
        const QByteArray& another = others[k == 3 ? 1 : k + 1];
        EXPECT_FALSE(kinds[k].set(another.constData(), int(another.size())));
        EXPECT_FALSE(kinds[k].set(truncated.constData(), int(truncated.size())));
        EXPECT_FALSE(kinds[k].set(nullptr, 0));
        // One comparison after all five refusals is enough, since a change made by any of them
        // would still be visible.
        EXPECT_EQ(kinds[k].data(), before);
        // The payload of its own kind is taken.
        EXPECT_TRUE(kinds[k].set(others[k].constData(), int(others[k].size())));
        // Equal bytes show that the payload survives being read and written again without loss.
        EXPECT_EQ(kinds[k].data(), others[k]);
    }
}

} // namespace
