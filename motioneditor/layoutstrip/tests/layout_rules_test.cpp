// The strip's arithmetic: the free gap around a position, snapping, new ids and where a paste
// lands.
#include "motioneditor/layoutstrip/layout_rules.h"

#include <gtest/gtest.h>

using namespace qor::motion::layout;

namespace
{

TEST(LayoutRules, FreeGapAroundAPosition)
{
    const std::vector<LayoutBlock> blocks = {{1, 100, 200, "a"}, {2, 300, 400, "b"}};
    struct Case {
        int p;
        int lower;
        int upper;
    };
    const Case cases[] = {
        {250, 200, 300},                // between the entries
        {50, 0, 100},                   // before the first
        {150, 100, 200},                // inside an entry: its own ends
        {200, 200, 300},                // on an entry's end: p itself below
        {100, 100, 200},                // on an entry's start
        {500, 400, 6000}, {0, 0, 6000}, // not strictly inside the range: the whole range
        {6000, 0, 6000},  {-30, 0, 6000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p);
        const Gap gap = findNearbyBlock(c.p, 0, 6000, blocks);
        EXPECT_EQ(gap.lower, c.lower);
        EXPECT_EQ(gap.upper, c.upper);
    }
    // An empty strip is one gap.
    EXPECT_EQ(findNearbyBlock(10, 0, 6000, {}).lower, 0);
    EXPECT_EQ(findNearbyBlock(10, 0, 6000, {}).upper, 6000);
}

TEST(LayoutRules, Snapping)
{
    const std::pair<int, int> to40[] = {{50, 40}, {60, 40}, {61, 80}, {80, 80}, {0, 0}, {19, 0}, {21, 40}};
    for (const auto& [v, expected] : to40)
        EXPECT_EQ(snapTo40(v), expected) << v;
    const std::pair<int, int> up20[] = {{25, 40}, {40, 40}, {0, 0}, {1, 20}, {-45, -20}, {-20, -20}};
    for (const auto& [v, expected] : up20)
        EXPECT_EQ(roundUpTo20(v), expected) << v;
    const std::pair<int, int> steps[] = {{30, 40}, {0, 0}, {20, 20}, {21, 40}, {-5, 0}};
    for (const auto& [v, expected] : steps)
        EXPECT_EQ(scrollStep(v), expected) << v;
}

TEST(LayoutRules, NewIdIsTheSmallestNotSeen)
{
    EXPECT_EQ(produceBlockId({}), 1);
    EXPECT_EQ(produceBlockId({1, 2, 5}), 3);
    EXPECT_EQ(produceBlockId({5, 2, 1, 3, 2}), 4);
    EXPECT_EQ(produceBlockId({-1, 0, 7}), 1);
}

TEST(LayoutRules, APasteLandsRoundedAndNeverBeforeTheRangeStart)
{
    // 55 pixels left of the point, both ends rounded up to 20.
    PixelSpan s = pasteSpan(255, 100, 180, 0);
    EXPECT_EQ(s.left, 200);
    EXPECT_EQ(s.right, 280);
    // Near the left edge the span begins at the range start instead of before it.
    s = pasteSpan(10, 100, 180, 0);
    EXPECT_EQ(s.left, 0);
    EXPECT_EQ(s.right, 60);
    s = pasteSpan(10, 100, 180, 200);
    EXPECT_EQ(s.left, 200);
    EXPECT_GT(s.right, 200);
}

TEST(LayoutRules, APasteMeetsAnEntryWhenItTouchesItOrHoldsTheRangeEnd)
{
    const std::vector<LayoutBlock> blocks = {{1, 100, 180, "a"}};
    struct Case {
        PixelSpan span;
        bool meets;
    };
    const Case cases[] = {
        {{180, 260}, true},                                          // touches the right end
        {{20, 100}, true},                                           // touches the left end
        {{120, 140}, true},                                          // inside
        {{60, 240}, true},                                           // around
        {{200, 280}, false}, {{0, 80}, false}, {{5960, 6040}, true}, // holds the range end
    };
    for (const Case& c : cases)
        EXPECT_EQ(pasteMeetsEntry(c.span, blocks, 6000), c.meets) << c.span.left << ".." << c.span.right;
}

} // namespace
