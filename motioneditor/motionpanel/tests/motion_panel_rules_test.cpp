// The window-free rules of the motion panel: the row a frame makes, the selected-frame rule and
// the placement of the panel's windows.
#include "motioneditor/motionpanel/motion_panel_rules.h"
#include "common/byte_io.h"
#include "common/motor_angle_frame_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

using namespace qor::motion;

namespace
{

// Checks the functions that turn a pose's bytes into a row of grid texts, decide whether a set of
// selected columns is a whole frame, and compute the rectangles of the panel's windows from its
// size. No window is created, so the results depend on the arguments alone. The row tests build
// their poses with rising angles, so that the text expected in a column follows from its number.
// The layout tests compare exact rectangles at a few widths and, at narrower ones, check relations
// such as no overlaps and nothing outside the panel.
QByteArray poseOf(int pairs, int first)
{
    MotorAngleFrame frame;
    for (int p = 0; p < pairs; ++p)
        frame.pairs.push_back({uint32_t(p + 1), int32_t(first + p)});
    return qor::records::writeMotorAngleFrame(frame);
}

TEST(MotionFrameRow, HeadersNameTheTwentyMotorsAndTheTwoTimes)
{
    const QStringList h = frameGridHeaders();
    ASSERT_EQ(h.size(), kFrameGridColumns);
    EXPECT_EQ(h[0], "");
    EXPECT_EQ(h[1], "ID1");
    EXPECT_EQ(h[20], "ID20");
    EXPECT_EQ(h[21], "RTime");
    EXPECT_EQ(h[22], "STime");
}

TEST(MotionFrameRow, ThreePairsFillTheFirstThreeColumnsAndTheTimes)
{
    MotorAngleFrame frame;
    frame.pairs = {{7, 10}, {3, 20}, {12, 30}}; // motor ids play no part in the columns
    // The arguments after the bytes are the run time, the stop time, the block id and the index
    // shown in the heading.
    const auto row = frameRow(qor::records::writeMotorAngleFrame(frame), 15, 4, 9, 1);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->heading, "Index 1");
    EXPECT_EQ(row->blockId, 9);
    // The cells leave out the heading column, so column c is found at cells[c - 1].
    ASSERT_EQ(row->cells.size(), kFrameGridColumns - 1);
    EXPECT_EQ(row->cells[0], "10");
    EXPECT_EQ(row->cells[1], "20");
    EXPECT_EQ(row->cells[2], "30");
    // Columns without a pair stay blank instead of showing 0, which would read as a real angle.
    for (int c = 4; c <= 20; ++c)
        EXPECT_EQ(row->cells[c - 1], "") << "column " << c;
    EXPECT_EQ(row->cells[kFrameGridRunColumn - 1], "15");
    EXPECT_EQ(row->cells[kFrameGridStopColumn - 1], "4");
}

// The pair count comes from the bytes' length, never from the pose's own first word.
struct LengthCase {
    const char* name;
    QByteArray bytes;
    int filledColumns; // -1: no row
};

QByteArray withFirstWord(QByteArray bytes, uint32_t word)
{
    // Only the first four bytes change and the length stays the same, so the word can contradict
    // the number of pairs that follow. The bytes must hold at least that word.
    qor::records::ByteWriter w;
    w.u32(word);
    const QByteArray head = w.take();
    bytes.replace(0, 4, head);
    return bytes;
}

TEST(MotionFrameRow, PairCountComesFromTheLengthOfTheBytes)
{
    // A pose is a 4-byte word plus 8 bytes for each pair, so 28 bytes give (28 - 4) / 8 = 3 pairs
    // whatever the word says. The 16 bytes of "half a pair after one pair" give 1 and the rest is
    // dropped. Four bytes or fewer hold no pair and make no row, and a 21st pair has no column.
    const LengthCase cases[] = {
        {"empty extension", QByteArray(), -1},
        {"length word only", poseOf(0, 0), -1},
        {"two bytes", QByteArray(2, '\x08'), -1},
        {"one pair", poseOf(1, 100), 1},
        {"half a pair after one pair", poseOf(1, 100) + QByteArray(4, '\0'), 1},
        {"twenty pairs", poseOf(20, 100), 20},
        {"twenty-one pairs", poseOf(21, 100), 20},
        {"first word 1000 on 28 bytes", withFirstWord(poseOf(3, 100), 1000), 3},
        {"first word 4 on 28 bytes", withFirstWord(poseOf(3, 100), 4), 3},
        {"first word 0xFFFFFFFF on 12 bytes", withFirstWord(poseOf(1, 100), 0xFFFFFFFFu), 1},
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto row = frameRow(c.bytes, 1, 2, 3, 1);
        // hasFramePose has to agree with frameRow, so that a caller who asks first also gets a
        // row.
        EXPECT_EQ(hasFramePose(c.bytes), c.filledColumns >= 0);
        if (c.filledColumns < 0) {
            EXPECT_FALSE(row);
            continue;
        }
        ASSERT_TRUE(row);
        for (int col = 1; col <= kFrameGridAngles; ++col)
            EXPECT_EQ(row->cells[col - 1],
                      col <= c.filledColumns ? QString::number(100 + col - 1) : QString())
                << "column " << col;
    }
}

TEST(MotionFrameRow, DetailRowHasAnEmptyHeadingAndKeepsTheBlockId)
{
    qor::records::CActionBlockData block;
    block.id = 42;
    block.runTime = 7;
    block.stopTime = 3;
    const QByteArray p = poseOf(20, 1);
    block.SetExtData(p.constData(), int(p.size()));
    // Index 0 asks for the row without a heading; an index of 1 gives "Index 1".
    const auto row = frameRow(block, 0);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->heading, "");
    EXPECT_EQ(row->blockId, 42);
    // The angles run from 1 to 20, so column 20 shows 20, and the two times follow it directly.
    EXPECT_EQ(row->cells[19], "20");
    EXPECT_EQ(row->cells[20], "7");
    EXPECT_EQ(row->cells[21], "3");
}

TEST(MotionFrameRow, OnlyAWholeRowOfColumnsOneToTwentyTwoIsASelectedFrame)
{
    // The 22 columns after the heading: twenty angles, the run time and the stop time.
    std::vector<int> all(22);
    std::iota(all.begin(), all.end(), 1);
    std::vector<int> toRunTime(all.begin(), all.end() - 1); // 1 to 21
    std::vector<int> fromTwo(all.begin() + 1, all.end());   // 2 to 22
    std::vector<int> withHeading = all;
    withHeading.push_back(0);
    std::vector<int> reversed(all.rbegin(), all.rend());

    EXPECT_TRUE(isWholeFrameSelected(all));
    // The heading column may be selected as well, and the order of the columns does not matter.
    EXPECT_TRUE(isWholeFrameSelected(withHeading));
    EXPECT_TRUE(isWholeFrameSelected(reversed));
    EXPECT_FALSE(isWholeFrameSelected(toRunTime));
    EXPECT_FALSE(isWholeFrameSelected(fromTwo));
    EXPECT_FALSE(isWholeFrameSelected({}));
    // Both ends, 1 and 22, are present but the columns between them are not, so looking at the
    // first and last column alone would not be enough.
    EXPECT_FALSE(isWholeFrameSelected({0, 1, 22, 23, -1}));
}

// The template's button (52 x 14 dialog units) and label (40 x 11).
const QSize kButton(78, 22);
const QSize kLabel(60, 17);

TEST(MotionPanelLayout, PlacesTheWindowsByTheTable)
{
    // The group list takes a fifth of the width, 1000 / 5 = 200, and the other windows start 2
    // pixels to its right. The frame grid begins below the 22-pixel buttons and is 300 - 22 = 278
    // high.
    const MotionPanelLayout image = motionPanelLayout(1000, 300, kButton, kLabel, true);
    EXPECT_EQ(image.groupList, QRect(0, 0, 200, 300));
    // The lists end at the right edge.
    EXPECT_EQ(image.frameGrid, QRect(202, 22, 798, 278));
    EXPECT_EQ(image.pictureList, QRect(202, 24, 798, 201));
    // In image mode the detail grid takes the lowest 74 pixels, from 226 on, and the picture list
    // ends just above it at 24 + 201 = 225. The hidden edit lies inside the detail grid's area.
    EXPECT_EQ(image.detailGrid, QRect(202, 226, 798, 74));
    EXPECT_EQ(image.hiddenEdit, QRect(202, 251, 798, 49));
    EXPECT_EQ(image.add, QRect(202, 0, 78, 22));
    // Delete stands half a button further on than the others: 200 + 78 + 39 = 317.
    EXPECT_EQ(image.del, QRect(317, 0, 78, 22));
    EXPECT_EQ(image.insert, QRect(397, 0, 78, 22));
    EXPECT_EQ(image.modify, QRect(477, 0, 78, 22));
    // Labels start 5 pixels below the top of the row.
    EXPECT_EQ(image.runLabel, QRect(557, 5, 60, 17));
    EXPECT_EQ(image.runEdit, QRect(627, 0, 50, 22));
    EXPECT_EQ(image.stopLabel, QRect(685, 5, 60, 17));
    EXPECT_EQ(image.stopEdit, QRect(752, 0, 50, 22));
    EXPECT_EQ(image.view, QRect(822, 0, 83, 22));

    const MotionPanelLayout grid = motionPanelLayout(1000, 300, kButton, kLabel, false);
    EXPECT_EQ(grid.pictureList, QRect(202, 24, 798, 224));
    // Without image mode the detail grid is only 49 high, the picture list grows to 224, and the
    // hidden edit gets no rectangle.
    EXPECT_EQ(grid.detailGrid, QRect(202, 251, 798, 49));
    EXPECT_TRUE(grid.hiddenEdit.isNull());
    EXPECT_EQ(grid.frameGrid, image.frameGrid);
    EXPECT_EQ(grid.view, image.view);
}

TEST(MotionPanelLayout, TemplateSizesGiveATopRowWithoutOverlaps)
{
    // 881 is the narrowest panel that holds the template's row: 881 / 5 = 176, and 176 + 9 * 78 +
    // 3 = 881.
    for (const int cx : {881, 1000, 1600}) {
        for (const bool imageMode : {true, false}) {
            SCOPED_TRACE(testing::Message() << cx << (imageMode ? " image" : " grid"));
            const MotionPanelLayout l = motionPanelLayout(cx, 388, kButton, kLabel, imageMode);
            const QRect row[] = {l.add,     l.del,       l.insert,   l.modify, l.runLabel,
                                 l.runEdit, l.stopLabel, l.stopEdit, l.view};
            // QRect's right() is the last pixel inside, so a strict comparison still lets two
            // windows touch.
            for (size_t i = 1; i < std::size(row); ++i)
                EXPECT_LT(row[i - 1].right(), row[i].left()) << "window " << i;
            EXPECT_LT(l.groupList.right(), l.add.left());
            EXPECT_LT(l.pictureList.bottom(), l.detailGrid.top());
            EXPECT_GT(l.frameGrid.top(), l.add.bottom());
        }
    }
}

// The top-row windows of a layout in their order.
std::vector<QRect> topRow(const MotionPanelLayout& l)
{
    // A window's place here is also its index in the array of needed text widths: 4 and 6 are the
    // labels, 5 and 7 the edits, 8 the view button.
    return {l.add, l.del, l.insert, l.modify, l.runLabel, l.runEdit, l.stopLabel, l.stopEdit, l.view};
}

TEST(MotionPanelLayout, MendedANarrowPanelKeepsEveryWindowInsideItsWidthWithoutOverlaps)
{
    // Texts of about the widths the two languages need, and none beyond the template.
    const std::array<int, kTopRowWindows> english{40, 56, 50, 58, 58, 0, 62, 0, 84};
    // A need of 0 asks for no more than the width the layout gives by itself.
    const std::array<int, kTopRowWindows> none{};
    // 820: the panel in the main window on a 1280 x 800 screen; below it, narrower centres.
    for (const int cx : {880, 820, 778, 700, 520, 360}) {
        for (const auto& need : {none, english}) {
            for (const bool imageMode : {true, false}) {
                SCOPED_TRACE(testing::Message() << cx << (need == none ? " no needs" : " english")
                                                << (imageMode ? " image" : " grid"));
                const MotionPanelLayout l = motionPanelLayout(cx, 355, kButton, kLabel, imageMode, need);
                const std::vector<QRect> row = topRow(l);
                int bottom = 0;
                for (size_t i = 0; i < row.size(); ++i) {
                    // right() is the last pixel of the group list, so the first free one is
                    // right() + 1; in the same way the panel's last pixel is cx - 1.
                    EXPECT_GE(row[i].left(), l.groupList.right() + 1) << "window " << i;
                    EXPECT_LE(row[i].right(), cx - 1) << "window " << i;
                    // The edits, 5 and 7, keep at least 50 pixels and the other windows 60, or the
                    // width their text needs if that is more. The buttons may thus become narrower
                    // than the template's 78.
                    EXPECT_GE(row[i].width(), std::max(need[i], i == 5 || i == 7 ? 50 : 60))
                        << "window " << i;
                    // Each window is compared with all those before it, since the windows can wrap
                    // onto further rows and neighbours in the order need not be neighbours on
                    // screen.
                    for (size_t j = 0; j < i; ++j)
                        EXPECT_FALSE(row[i].intersects(row[j])) << "windows " << j << " and " << i;
                    // The lowest edge over all rows, because the lists have to clear the last row
                    // and not just the first.
                    bottom = std::max(bottom, row[i].bottom());
                }
                // Each label stands on the row of its edit, before it.
                EXPECT_EQ(l.runLabel.top() - 5, l.runEdit.top());
                EXPECT_LT(l.runLabel.right(), l.runEdit.left());
                EXPECT_EQ(l.stopLabel.top() - 5, l.stopEdit.top());
                EXPECT_LT(l.stopLabel.right(), l.stopEdit.left());
                // The lists lie below the rows and end at the right edge.
                const QRect list = imageMode ? l.pictureList : l.frameGrid;
                EXPECT_GT(list.top(), bottom);
                EXPECT_EQ(list.right(), cx - 1);
                EXPECT_EQ(l.detailGrid.right(), cx - 1);
                // Only image mode shows the picture list above the detail grid in this check; the
                // other mode looks at the frame grid.
                if (imageMode) EXPECT_LT(l.pictureList.bottom(), l.detailGrid.top());
            }
        }
    }
}

TEST(MotionPanelLayout, TheTemplateRowStaysWhileItFitsAndTheWindowsCloseUpWhenItDoesNot)
{
    const std::array<int, kTopRowWindows> none{};
    // The template's row ends at L + 9 bw + 3: 881 pixels of panel hold it.
    const MotionPanelLayout wide = motionPanelLayout(881, 355, kButton, kLabel, true, none);
    // The view button starts at 176 + 624 - 2 = 798 and is 83 wide, so it ends exactly at the
    // panel's edge.
    EXPECT_EQ(wide.view, QRect(881 / 5 + 8 * 78 - 2, 0, 83, 22));
    EXPECT_EQ(wide.del, QRect(881 / 5 + 78 + 39, 0, 78, 22));
    EXPECT_EQ(wide.topRows, 1);

    // One pixel less: the same sizes side by side, 3 pixels apart, on one row.
    const MotionPanelLayout close = motionPanelLayout(880, 355, kButton, kLabel, true, none);
    const std::vector<QRect> row = topRow(close);
    const int widths[] = {78, 78, 78, 78, 60, 50, 60, 50, 83};
    // The windows start at 176 + 2 = 178. Their widths add up to 615 and the eight gaps to 24, so
    // the row ends at 817 and fits into 880 without a second row.
    int x = 880 / 5 + 2;
    for (size_t i = 0; i < row.size(); ++i) {
        // Items 4 and 6 are the labels, 17 high and set 5 pixels down; the others are 22 high at
        // the top.
        EXPECT_EQ(row[i], QRect(x, i == 4 || i == 6 ? 5 : 0, widths[i], i == 4 || i == 6 ? 17 : 22)) << i;
        x += widths[i] + 3;
    }
    EXPECT_EQ(close.topRows, 1);
    EXPECT_EQ(close.pictureList.top(), 24);

    // A text wider than its window's template width widens the window, and the windows after
    // it move on by as much while the row still fits.
    std::array<int, kTopRowWindows> longer{};
    longer[4] = 70; // the run-time label, 10 more
    // The view button is the last window, so its extra width moves nothing else.
    longer[8] = 120;
    const MotionPanelLayout grown = motionPanelLayout(1600, 355, kButton, kLabel, true, longer);
    const MotionPanelLayout plain = motionPanelLayout(1600, 355, kButton, kLabel, true, none);
    // Windows before the widened label stay where they were; those after it move by 70 - 60 = 10.
    EXPECT_EQ(grown.modify, plain.modify);
    EXPECT_EQ(grown.runLabel, QRect(plain.runLabel.topLeft(), QSize(70, 17)));
    EXPECT_EQ(grown.runEdit, plain.runEdit.translated(10, 0));
    EXPECT_EQ(grown.stopEdit, plain.stopEdit.translated(10, 0));
    EXPECT_EQ(grown.view, QRect(plain.view.topLeft() + QPoint(10, 0), QSize(120, 22)));

    // Too narrow for one row: a label moves on with its edit, and the lists start lower.
    const MotionPanelLayout two = motionPanelLayout(520, 355, kButton, kLabel, true, none);
    EXPECT_GT(two.topRows, 1);
    // Each row is 22 high with 3 pixels between rows and 2 below the last, so two rows would put
    // the list at 2 * 22 + 3 + 2 = 49.
    EXPECT_EQ(two.pictureList.top(), two.topRows * 22 + (two.topRows - 1) * 3 + 2);
}

} // namespace
