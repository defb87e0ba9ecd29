/*
 * Turns frame data into the texts and rectangles the motion panel shows, without touching a
 * window. The headers and the rows follow one column order: heading, angles, run time, stop time.
 * The block overload of frameRow only unpacks the block and hands on to the pose one.
 * motionPanelLayout first widens the template's single row by the needed widths, wraps it if it
 * overruns the client width, and then fits the lists below whatever height came out.
 */
#include "motioneditor/motionpanel/motion_panel_rules.h"

#include "common/motor_angle_frame_io.h"

#include <algorithm>

namespace qor::motion
{

QStringList frameGridHeaders()
{
    QStringList headers{QString()};
    for (int c = 1; c <= kFrameGridAngles; ++c)
        headers << QStringLiteral("ID%1").arg(c);
    headers << QStringLiteral("RTime") << QStringLiteral("STime");
    return headers;
}

std::optional<FrameRow> frameRow(const QByteArray& pose, int runTime, int stopTime, int blockId, int number)
{
    MotorAngleFrame frame;
    if (!records::readMotorAngleFrame(pose.constData(), int(pose.size()), &frame)) return std::nullopt;
    FrameRow row;
    row.heading = number > 0 ? QStringLiteral("Index %1").arg(number) : QString();
    row.blockId = blockId;
    const int shown = std::min(int(frame.pairs.size()), kFrameGridAngles);
    // The loop covers all the angle columns, not just the pairs present, so the two times land in
    // columns 21 and 22 whatever the pose holds. With 16 pairs the row gets 16 numbers, 4 empty
    // texts and then the times.
    for (int p = 0; p < kFrameGridAngles; ++p)
        row.cells << (p < shown ? QString::number(frame.pairs[size_t(p)].angle) : QString());
    row.cells << QString::number(runTime) << QString::number(stopTime);
    return row;
}

std::optional<FrameRow> frameRow(const records::CActionBlockData& block, int number)
{
    return frameRow(block.extData(), block.runTime, block.stopTime, block.id, number);
}

bool isWholeFrameSelected(const std::vector<int>& selectedColumns)
{
    // One flag per column makes the order and repeats in the input harmless. The check starts at
    // column 1, so a selected heading makes no difference.
    std::vector<bool> seen(kFrameGridColumns, false);
    for (int c : selectedColumns)
        if (c >= 0 && c < kFrameGridColumns) seen[size_t(c)] = true;
    return std::all_of(seen.begin() + 1, seen.end(), [](bool s) { return s; });
}

MotionPanelLayout motionPanelLayout(int cx, int cy, QSize button, QSize label, bool imageMode,
                                    const std::array<int, kTopRowWindows>& need)
{
    const int bw = button.width();
    const int bh = button.height();
    const int sw = label.width();
    const int sh = label.height();
    const int L = cx / 5;
    const int X = L + 2;
    const int W = std::max(0, cx - X);

    MotionPanelLayout l;
    QRect* row[kTopRowWindows] = {&l.add,     &l.del,       &l.insert,   &l.modify, &l.runLabel,
                                  &l.runEdit, &l.stopLabel, &l.stopEdit, &l.view};
    *row[0] = {X, 0, bw, bh};
    *row[1] = {L + bw + 39, 0, bw, bh};
    *row[2] = {L + 2 * bw + 41, 0, bw, bh};
    *row[3] = {L + 3 * bw + 43, 0, bw, bh};
    *row[4] = {L + 4 * bw + 45, 5, sw, sh};
    *row[5] = {L + 5 * bw + 37, 0, sw - 10, bh};
    *row[6] = {L + 6 * bw + 17, 5, sw, sh};
    *row[7] = {L + 7 * bw + 6, 0, sw - 10, bh};
    *row[8] = {L + 8 * bw - 2, 0, bw + 5, bh};

    // A window whose text needs more than its template width grows, and the windows after it
    // move on by as much; the template's gaps stay.
    int shift = 0;
    for (int i = 0; i < kTopRowWindows; ++i) {
        row[i]->translate(shift, 0);
        const int grow = std::max(0, need[size_t(i)] - row[i]->width());
        row[i]->setWidth(row[i]->width() + grow);
        shift += grow;
    }
    int top = bh; // the bottom of the last row
    // QRect::right() is left + width - 1: with cx 800, a View button whose right() is 799 still
    // fits and one at 800 wraps the row.
    if (row[kTopRowWindows - 1]->right() >= cx) {
        // Each label goes with its edit.
        constexpr int kGap = 3;
        const std::pair<int, int> units[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 5}, {6, 7}, {8, 8}};
        int x = X;
        int y = 0;
        for (const auto& [first, last] : units) {
            int unitWidth = 0;
            for (int i = first; i <= last; ++i)
                unitWidth += row[i]->width() + (i > first ? kGap : 0);
            // Without the x > X test, a unit too wide for the panel would wrap from an empty row
            // and leave that row blank.
            if (x > X && x + unitWidth > cx) {
                x = X;
                y += bh + kGap;
                ++l.topRows;
            }
            for (int i = first; i <= last; ++i) {
                const int w = std::min(row[i]->width(), W);
                *row[i] = {x, y + row[i]->y(), w, row[i]->height()};
                x += w + kGap;
            }
        }
        top = y + bh;
    }

    l.groupList = {0, 0, L, cy};
    l.frameGrid = {X, top, W, std::max(0, cy - top)};
    if (imageMode) {
        // The two lists must not overlap: with bh 20 the pictures stop at cy - 71 and the detail
        // grid starts at cy - 70.
        l.pictureList = {X, top + 2, W, std::max(0, cy - top - 2 * bh - 33)};
        l.detailGrid = {X, cy - 2 * bh - 30, W, 2 * bh + 30};
        l.hiddenEdit = {X, cy - 2 * bh - 5, W, 2 * bh + 5};
    } else {
        l.pictureList = {X, top + 2, W, std::max(0, cy - top - 2 * bh - 10)};
        l.detailGrid = {X, cy - 2 * bh - 5, W, 2 * bh + 5};
    }
    return l;
}

} // namespace qor::motion
