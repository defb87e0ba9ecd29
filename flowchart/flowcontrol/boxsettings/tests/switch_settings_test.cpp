// The cases of a switch box without a window: each edit as the list reports it, what the page
// hears, and what a reload of the payload gives back.
#include "flowchart/flowcontrol/boxsettings/switch_settings.h"
#include "flowchart/flowcontrol/testing/mock_logic_blocks.h"

#include <gtest/gtest.h>

using namespace qor::flow;
using qor::flow::testing::MockLogicBlock;
using qor::flow::testing::MockLogicBlockNotify;
using ::testing::InSequence;
using ::testing::StrictMock;

namespace
{

class SwitchSettingsTest : public ::testing::Test
{
protected:
    SwitchSettingsTest() : settings(&block)
    {
        settings.setNotify(&notify);
        settings.setNodeId(12);
    }
    // The cases as a fresh window reads them back from the payload.
    QStringList reloaded() const
    {
        MockLogicBlock other;
        SwitchSettings again(&other);
        const QByteArray bytes = settings.data();
        EXPECT_TRUE(again.setData(bytes.constData(), int(bytes.size())));
        return again.cases();
    }
    MockLogicBlock block;
    StrictMock<MockLogicBlockNotify> notify;
    SwitchSettings settings;
};

TEST_F(SwitchSettingsTest, ANewSwitchHasNoCasesAndAnEightBytePayload)
{
    EXPECT_TRUE(settings.cases().isEmpty());
    EXPECT_EQ(settings.data().size(), 8);
}

TEST_F(SwitchSettingsTest, AddingACaseTwiceLeavesOneCaseAndOneReport)
{
    EXPECT_CALL(notify, OnCasePortChanged(1, 12, QString("1"), &block)).WillOnce([&] {
        EXPECT_EQ(reloaded(), QStringList{"1"});
    });
    EXPECT_TRUE(settings.caseEntered(0, "1"));
    EXPECT_FALSE(settings.caseEntered(1, "1"));
    EXPECT_EQ(settings.cases(), QStringList{"1"});
}

TEST_F(SwitchSettingsTest, CasesAreComparedExactly)
{
    EXPECT_CALL(notify, OnCasePortChanged(1, 12, ::testing::_, &block)).Times(3);
    EXPECT_TRUE(settings.caseEntered(0, "a"));
    EXPECT_TRUE(settings.caseEntered(1, "A"));
    EXPECT_TRUE(settings.caseEntered(2, "a "));
    EXPECT_EQ(settings.cases(), QStringList({"a", "A", "a "}));
}

TEST_F(SwitchSettingsTest, RenamingACaseToAnotherCasesTextPutsItBackWithoutAReport)
{
    EXPECT_CALL(notify, OnCasePortChanged(1, 12, ::testing::_, &block)).Times(3);
    for (const char* c : {"1", "2", "3"})
        settings.caseEntered(int(settings.cases().size()), c);
    EXPECT_FALSE(settings.caseEdited(0, "2"));
    EXPECT_EQ(settings.cases(), QStringList({"1", "2", "3"}));
}

TEST_F(SwitchSettingsTest, ARenameIsReportedWithTheOldAndTheNewText)
{
    InSequence order;
    EXPECT_CALL(notify, OnCasePortChanged(1, 12, QString("1"), &block));
    EXPECT_CALL(notify, OnCasePortChanged(1, 12, QString("2"), &block));
    EXPECT_CALL(notify, OnCasePortTextChanged(QString("1"), 12, QString("one"), &block)).WillOnce([&] {
        EXPECT_EQ(reloaded(), QStringList({"one", "2"}));
    });
    settings.caseEntered(0, "1");
    settings.caseEntered(1, "2");
    EXPECT_TRUE(settings.caseEdited(0, "one"));
    // The same text again is no change: nothing to report.
    EXPECT_TRUE(settings.caseEdited(0, "one"));
}

TEST_F(SwitchSettingsTest, ADeletedCaseIsReportedWithItsText)
{
    InSequence order;
    EXPECT_CALL(notify, OnCasePortChanged(1, 12, QString("1"), &block));
    EXPECT_CALL(notify, OnCasePortChanged(1, 12, QString("2"), &block));
    EXPECT_CALL(notify, OnCasePortChanged(2, 12, QString("1"), &block)).WillOnce([&] {
        EXPECT_EQ(reloaded(), QStringList{"2"});
    });
    settings.caseEntered(0, "1");
    settings.caseEntered(1, "2");
    EXPECT_TRUE(settings.caseDeleted(0));
    EXPECT_FALSE(settings.caseDeleted(1));
    EXPECT_FALSE(settings.caseDeleted(-1));
}

TEST_F(SwitchSettingsTest, ALongCaseIsCutToThePortNameLength)
{
    const QString typed = "abcdefghijklmnopqrstuvwxy"; // 25
    EXPECT_CALL(notify, OnCasePortChanged(1, 12, typed.left(20), &block));
    EXPECT_TRUE(settings.caseEntered(0, typed));
    EXPECT_EQ(settings.cases(), QStringList{typed.left(20)});
    // A text that differs only past the 20th character is the same case.
    EXPECT_FALSE(settings.caseEntered(1, typed.left(20) + "zz"));
}

TEST_F(SwitchSettingsTest, ACaseIsTheTextThePayloadHolds)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    EXPECT_CALL(notify, OnCasePortChanged(1, 12, QString("??"), &block)); // one a UTF-16 unit
    EXPECT_CALL(notify, OnCasePortChanged(1, 12, QString::fromUtf8("你好"), &block));
    EXPECT_TRUE(settings.caseEntered(0, emoji));
    EXPECT_FALSE(settings.caseEntered(1, "??"));
    EXPECT_TRUE(settings.caseEntered(1, QString::fromUtf8("你好")));
    EXPECT_EQ(reloaded(), settings.cases());
}

// Mended: an empty case used to be kept in the list, and the payload reader stops at the first
// empty text, so every case after it was lost on reload while its port stayed.
TEST_F(SwitchSettingsTest, EmptyCaseIsNeverAddedAndAnEditToEmptyKeepsTheOldText)
{
    EXPECT_CALL(notify, OnCasePortChanged(1, 12, ::testing::_, &block)).Times(2);
    settings.caseEntered(0, "1");
    EXPECT_FALSE(settings.caseEntered(1, ""));
    settings.caseEntered(1, "2");
    EXPECT_FALSE(settings.caseEdited(0, ""));
    EXPECT_EQ(settings.cases(), QStringList({"1", "2"}));
    EXPECT_EQ(reloaded(), QStringList({"1", "2"}));
}

TEST_F(SwitchSettingsTest, RowsOutsideTheListAppendOrAreIgnored)
{
    EXPECT_CALL(notify, OnCasePortChanged(1, 12, ::testing::_, &block)).Times(3);
    settings.caseEntered(0, "b");
    settings.caseEntered(0, "a");  // before "b"
    settings.caseEntered(99, "c"); // past the end: appended
    EXPECT_EQ(settings.cases(), QStringList({"a", "b", "c"}));
    EXPECT_FALSE(settings.caseEdited(3, "d"));
    EXPECT_FALSE(settings.caseEdited(-1, "d"));
}

TEST_F(SwitchSettingsTest, SetDataReplacesTheCasesWithoutReporting)
{
    EXPECT_CALL(notify, OnCasePortChanged(1, 12, QString("old"), &block));
    settings.caseEntered(0, "old");
    const QByteArray bytes = qor::records::SwitchPayload{{"x", "y"}}.toBytes();
    EXPECT_TRUE(settings.setData(bytes.constData(), int(bytes.size())));
    EXPECT_EQ(settings.cases(), QStringList({"x", "y"}));
}

} // namespace
