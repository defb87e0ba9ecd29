// The chart's geometry: connection curves and ends, terminal bars, cut corners.
#include "flowchart/canvas/chart_geometry.h"
#include "flowchart/chartmodel/chart_types.h"

#include <gtest/gtest.h>

using namespace qor::flow;

namespace
{

// Checks the chart's geometry functions against exact numbers worked out in advance. The control
// points, connection ends and terminal bars run through tables whose rows hold the inputs beside
// the expected result, and a failing row prints its coordinates or its name. The path and the cut
// corners are checked on single shapes instead, through their element list and their outline. No
// state is shared, so the tests can run in any order.
struct ControlCase {
    QPointF start, end, c1, c2;
};

TEST(ChartGeometry, ControlPointsFollowTheDirectionOfTheConnection)
{
    // To the right, both control points sit at half the width and keep the height of their own
    // end: 0 to 100 gives x = 50 twice. To the left or straight down they go past the ends by the
    // full width and move a quarter of the height: from (100, 0) to (0, 40) that is 100 + 100 =
    // 200 and 0 + 10 = 10.
    const ControlCase cases[] = {
        {{0, 0}, {100, 50}, {50, 0}, {50, 50}},
        {{100, 0}, {0, 40}, {200, 10}, {-100, 30}},
        {{10, 20}, {10, 60}, {10, 30}, {10, 50}}, // straight down: d = 0
        {{-20, 5}, {40, 5}, {10, 5}, {10, 5}},
    };
    for (const auto& c : cases) {
        const auto [c1, c2] = connectionControlPoints(c.start, c.end);
        EXPECT_EQ(c1, c.c1) << c.start.x() << "," << c.start.y() << " -> " << c.end.x() << "," << c.end.y();
        EXPECT_EQ(c2, c.c2) << c.start.x() << "," << c.start.y() << " -> " << c.end.x() << "," << c.end.y();
    }
}

TEST(ChartGeometry, PathIsACurveWithTheStyleAndALineWithout)
{
    const QPainterPath curve = connectionPath({0, 0}, {100, 50});
    // One cubic curve counts as four elements: the move to the start, then two control points and
    // the end.
    ASSERT_EQ(curve.elementCount(), 4);
    EXPECT_EQ(curve.elementAt(1).type, QPainterPath::CurveToElement);
    EXPECT_EQ(QPointF(curve.elementAt(1)), QPointF(50, 0));
    EXPECT_EQ(QPointF(curve.elementAt(2)), QPointF(50, 50));
    EXPECT_EQ(QPointF(curve.elementAt(3)), QPointF(100, 50));

    const QPainterPath line = connectionPath({0, 0}, {100, 50}, false);
    ASSERT_EQ(line.elementCount(), 2);
    EXPECT_TRUE(line.elementAt(1).isLineTo());
    EXPECT_EQ(QPointF(line.elementAt(1)), QPointF(100, 50));
}

struct EndsCase {
    const char* name;
    QRectF out;
    int outType;
    QRectF in;
    int inType;
    QPointF start, end;
};

TEST(ChartGeometry, ConnectionEndsTurnRoundForPointsOfBothDirections)
{
    // The boxes span x 0 to 100, 300 to 400 and -300 to -200, so an expected x names one edge of
    // one box.
    const QRectF left(0, 0, 100, 60), right(300, 0, 100, 60), farLeft(-300, 0, 100, 60);
    const EndsCase cases[] = {
        {"plain, left to right", left, kPointOut, right, kPointIn, {100, 10}, {300, 30}},
        {"plain input left of the start keeps its left edge",
         right,
         kPointOut,
         left,
         kPointIn,
         {400, 10},
         {0, 30}},
        {"both-way input left of the start: its right edge",
         right,
         kPointOut,
         left,
         kPointBoth,
         {400, 10},
         {100, 30}},
        {"both-way input right of the start: its left edge",
         left,
         kPointOut,
         right,
         kPointBoth,
         {100, 10},
         {300, 30}},
        {"both-way output, end left of its centre: its left edge",
         right,
         kPointBoth,
         farLeft,
         kPointIn,
         {300, 10},
         {-300, 30}},
        {"both-way output, end right of its centre: its right edge",
         left,
         kPointBoth,
         right,
         kPointIn,
         {100, 10},
         {300, 30}},
    };
    for (const auto& c : cases) {
        // Every box has its top at 0, so the heights 10 and 30 are also the expected y of start
        // and end.
        const ConnectionEnds e = connectionEnds(c.out, 10, c.outType, c.in, 30, c.inType);
        EXPECT_EQ(e.start, c.start) << c.name;
        EXPECT_EQ(e.end, c.end) << c.name;
    }
}

TEST(ChartGeometry, TerminalBarsSitAtTheEdgesOfTheVisibleArea)
{
    struct Case {
        QRectF visible;
        qreal entry, exit, left, right;
    };
    // Each bar lies 2 left of its margin: in the second row 250 + 120 - 2 = 368 and 250 + 640 - 80
    // - 2 = 808. The row starting at -500 shows that the same sum holds for a scrolled view.
    const Case cases[] = {
        {{0, 0, 800, 600}, 100, 100, 98, 698},
        {{250, -40, 640, 480}, 120, 80, 368, 808},
        {{-500, 0, 300, 200}, 50, 150, -452, -352},
        {{0, 0, 100, 100}, 10, 10, 8, 88},
    };
    for (const auto& c : cases) {
        const auto [left, right] = terminalBarX(c.visible, c.entry, c.exit);
        EXPECT_EQ(left, c.left) << c.visible.x() << " " << c.visible.width();
        EXPECT_EQ(right, c.right) << c.visible.x() << " " << c.visible.width();
    }
}

TEST(ChartGeometry, CutCornersLeaveTheRectangleCornersOut)
{
    const QRectF r(10, 20, 100, 50);
    const QPolygonF outline = cutCornerOutline(r);
    ASSERT_EQ(outline.size(), 8);
    for (const QPointF corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
        // One hundredth of the way to the centre is (0.5, 0.25) inside the corner, which a plain
        // rectangle would still contain.
        EXPECT_FALSE(outline.containsPoint(corner + (r.center() - corner) * 0.01, Qt::OddEvenFill))
            << corner.x() << "," << corner.y();
        // Unlike containsPoint, contains only looks for the corner among the outline's own
        // vertices.
        EXPECT_FALSE(outline.contains(corner));
    }
    EXPECT_TRUE(outline.containsPoint(r.center(), Qt::OddEvenFill));
    // A box smaller than two cuts is cut by half its short side, never inside out.
    const QPolygonF small = cutCornerOutline(QRectF(0, 0, 6, 4));
    EXPECT_EQ(small.boundingRect(), QRectF(0, 0, 6, 4));
}

} // namespace
