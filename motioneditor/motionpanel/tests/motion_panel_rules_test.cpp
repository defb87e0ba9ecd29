// The window-free rules of the motion panel: the row a frame makes, the selected-frame rule and
// the placement of the panel's windows.
#include "motioneditor/motionpanel/motion_panel_rules.h"
#include "motioneditor/records/byte_io.h"
#include "motioneditor/records/motor_angle_frame_io.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace qor::motion;

namespace
{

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
    const auto row = frameRow(qor::records::writeMotorAngleFrame(frame), 15, 4, 9, 1);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->heading, "Index 1");
    EXPECT_EQ(row->blockId, 9);
    ASSERT_EQ(row->cells.size(), kFrameGridColumns - 1);
    EXPECT_EQ(row->cells[0], "10");
    EXPECT_EQ(row->cells[1], "20");
    EXPECT_EQ(row->cells[2], "30");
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
    qor::records::ByteWriter w;
    w.u32(word);
    const QByteArray head = w.take();
    bytes.replace(0, 4, head);
    return bytes;
}

TEST(MotionFrameRow, PairCountComesFromTheLengthOfTheBytes)
{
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
    const auto row = frameRow(block, 0);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->heading, "");
    EXPECT_EQ(row->blockId, 42);
    EXPECT_EQ(row->cells[19], "20");
    EXPECT_EQ(row->cells[20], "7");
    EXPECT_EQ(row->cells[21], "3");
}

TEST(MotionFrameRow, OnlyAWholeRowOfColumnsOneToTwentyTwoIsASelectedFrame)
{
    std::vector<int> all(22);
    std::iota(all.begin(), all.end(), 1);
    std::vector<int> toRunTime(all.begin(), all.end() - 1); // 1 to 21
    std::vector<int> fromTwo(all.begin() + 1, all.end());   // 2 to 22
    std::vector<int> withHeading = all;
    withHeading.push_back(0);
    std::vector<int> reversed(all.rbegin(), all.rend());

    EXPECT_TRUE(isWholeFrameSelected(all));
    EXPECT_TRUE(isWholeFrameSelected(withHeading));
    EXPECT_TRUE(isWholeFrameSelected(reversed));
    EXPECT_FALSE(isWholeFrameSelected(toRunTime));
    EXPECT_FALSE(isWholeFrameSelected(fromTwo));
    EXPECT_FALSE(isWholeFrameSelected({}));
    EXPECT_FALSE(isWholeFrameSelected({0, 1, 22, 23, -1}));
}

// The template's button (52 x 14 dialog units) and label (40 x 11).
const QSize kButton(78, 22);
const QSize kLabel(60, 17);

TEST(MotionPanelLayout, PlacesTheWindowsByTheTable)
{
    const MotionPanelLayout image = motionPanelLayout(1000, 300, kButton, kLabel, true);
    EXPECT_EQ(image.groupList, QRect(0, 0, 200, 300));
    EXPECT_EQ(image.frameGrid, QRect(202, 22, 802, 278));
    EXPECT_EQ(image.pictureList, QRect(202, 24, 802, 201));
    EXPECT_EQ(image.detailGrid, QRect(202, 226, 802, 74));
    EXPECT_EQ(image.hiddenEdit, QRect(202, 251, 802, 49));
    EXPECT_EQ(image.add, QRect(202, 0, 78, 22));
    EXPECT_EQ(image.del, QRect(317, 0, 78, 22));
    EXPECT_EQ(image.insert, QRect(397, 0, 78, 22));
    EXPECT_EQ(image.modify, QRect(477, 0, 78, 22));
    EXPECT_EQ(image.runLabel, QRect(557, 5, 60, 17));
    EXPECT_EQ(image.runEdit, QRect(627, 0, 50, 22));
    EXPECT_EQ(image.stopLabel, QRect(685, 5, 60, 17));
    EXPECT_EQ(image.stopEdit, QRect(752, 0, 50, 22));
    EXPECT_EQ(image.view, QRect(822, 0, 83, 22));

    const MotionPanelLayout grid = motionPanelLayout(1000, 300, kButton, kLabel, false);
    EXPECT_EQ(grid.pictureList, QRect(202, 24, 802, 224));
    EXPECT_EQ(grid.detailGrid, QRect(202, 251, 802, 49));
    EXPECT_TRUE(grid.hiddenEdit.isNull());
    EXPECT_EQ(grid.frameGrid, image.frameGrid);
    EXPECT_EQ(grid.view, image.view);
}

TEST(MotionPanelLayout, TemplateSizesGiveATopRowWithoutOverlaps)
{
    for (const int cx : {778, 1000, 1600}) {
        for (const bool imageMode : {true, false}) {
            SCOPED_TRACE(testing::Message() << cx << (imageMode ? " image" : " grid"));
            const MotionPanelLayout l = motionPanelLayout(cx, 388, kButton, kLabel, imageMode);
            const QRect row[] = {l.add,     l.del,       l.insert,   l.modify, l.runLabel,
                                 l.runEdit, l.stopLabel, l.stopEdit, l.view};
            for (size_t i = 1; i < std::size(row); ++i)
                EXPECT_LT(row[i - 1].right(), row[i].left()) << "window " << i;
            EXPECT_LT(l.groupList.right(), l.add.left());
            EXPECT_LT(l.pictureList.bottom(), l.detailGrid.top());
            EXPECT_GT(l.frameGrid.top(), l.add.bottom());
        }
    }
}

} // namespace
