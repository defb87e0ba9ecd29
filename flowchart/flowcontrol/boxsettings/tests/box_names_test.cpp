// The names the create dialog and the name dialog take, and the create dialog's type list.
#include "flowchart/flowcontrol/boxsettings/box_names.h"

#include <gtest/gtest.h>

using namespace qor::flow;

namespace
{

// The pair of rows with the clef marks the boundary: after 18 letters it ends exactly at unit 20
// and stays, after 19 it would straddle the limit and is dropped whole, leaving 19 units.
TEST(BoxNames, CutTextKeepsAtMostTheLimitAndNeverHalfACharacter)
{
    const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E"); // two UTF-16 units
    const struct {
        QString text;
        int max;
        QString cut;
    } cases[] = {
        {"abc", 20, "abc"},
        {QString(25, u'x'), 20, QString(20, u'x')},
        {QString(20, u'x'), 20, QString(20, u'x')},
        {QString(18, u'x') + clef, 20, QString(18, u'x') + clef},
        {QString(19, u'x') + clef, 20, QString(19, u'x')},
        {"abc", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cutText(c.text, c.max), c.cut) << c.text.toStdString() << " / " << c.max;
}

// Ties the initial index to its language name and to the type it makes, so reordering the list
// without changing newBoxType fails here. Indexes on both sides of the list must give -1.
TEST(BoxNames, TypeListMakesASubChartOrAMotionBoxAndStartsOnMotion)
{
    EXPECT_STREQ(kNewBoxTypeNames[kNewBoxTypeInitialIndex], "IDS_STRING_ROBOTACTION_MOTION");
    EXPECT_EQ(newBoxType(0), qor::records::FlowChart);
    EXPECT_EQ(newBoxType(1), qor::records::Motion);
    EXPECT_EQ(newBoxType(-1), -1);
    EXPECT_EQ(newBoxType(2), -1);
    EXPECT_FALSE(newBoxNameAccepted(""));
    EXPECT_TRUE(newBoxNameAccepted("a"));
}

// An empty name has no forbidden character, so it gets through the character loop and is reported
// as Empty. "../wave" is refused for its slash alone, as the check of the dot further down shows.
TEST(BoxNames, SaveToCommandBoxRefusesAnEmptyNameAndPathSeparatorsRenameTakesAll)
{
    const struct {
        NamePurpose purpose;
        const char* name;
        NameCheck check;
    } cases[] = {
        {NamePurpose::SaveToCommandBox, "", NameCheck::Empty},
        {NamePurpose::SaveToCommandBox, "wave", NameCheck::Accepted},
        {NamePurpose::SaveToCommandBox, "挥手 2", NameCheck::Accepted},
        {NamePurpose::SaveToCommandBox, "../wave", NameCheck::Forbidden},
        {NamePurpose::SaveToCommandBox, "a\\b", NameCheck::Forbidden},
        {NamePurpose::SaveToCommandBox, "/", NameCheck::Forbidden},
        {NamePurpose::Rename, "", NameCheck::Accepted},
        {NamePurpose::Rename, "a/b\\c", NameCheck::Accepted},
    };
    // The names are decoded as UTF-8 so that the Chinese row reaches checkName as real characters.
    for (const auto& c : cases)
        EXPECT_EQ(checkName(c.purpose, QString::fromUtf8(c.name)), c.check) << c.name;
    EXPECT_FALSE(nameTakesCharacter(NamePurpose::SaveToCommandBox, u'/'));
    EXPECT_FALSE(nameTakesCharacter(NamePurpose::SaveToCommandBox, u'\\'));
    EXPECT_TRUE(nameTakesCharacter(NamePurpose::SaveToCommandBox, u'.'));
    EXPECT_TRUE(nameTakesCharacter(NamePurpose::Rename, u'/'));
}

} // namespace
