// The detail view's duration and type icon and the page-jump box's number, as tables.
#include "actionlib/detail/detail_rules.h"

#include <gtest/gtest.h>

namespace
{

// Minutes are not carried into hours: 75 seconds is 1 minute and 15 seconds, 3600 is 60:00, and
// 6000 is 100:00 with a minutes part of three digits. A negative length counts as 0.
TEST(DetailRules, DurationAsMinutesAndSeconds)
{
    const struct {
        int seconds;
        const char* text;
    } cases[] = {{0, "00:00"},    {5, "00:05"},     {75, "01:15"}, {599, "09:59"},
                 {3600, "60:00"}, {6000, "100:00"}, {-4, "00:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatDuration(c.seconds).toStdString(), c.text) << c.seconds;
}

TEST(DetailRules, TypeIcons)
{
    EXPECT_EQ(ActionTypeIcon(1).toStdString(), "actbasic.png");
    EXPECT_EQ(ActionTypeIcon(2).toStdString(), "actmusic.png");
    EXPECT_EQ(ActionTypeIcon(3).toStdString(), "actstory.png");
    for (int none : {0, 4, -1})
        EXPECT_TRUE(ActionTypeIcon(none).isEmpty()) << none;
}

TEST(DetailRules, PageNumbers)
{
    // Spaces around the number are ignored and a sign is kept, so -3 comes back and the caller
    // must still check the range. Unreadable or overflowing text gives 0.
    const struct {
        const char* text;
        int page;
    } cases[] = {{"2", 2}, {" 12 ", 12}, {"0", 0},  {"-3", -3},
                 {"", 0},  {"abc", 0},   {"3x", 0}, {"99999999999", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ParsePageNumber(QString::fromUtf8(c.text)), c.page) << c.text;
}

} // namespace
