#include "motioneditor/motionpanel/motion_panel_rules.h"

#include "motioneditor/records/motor_angle_frame_io.h"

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
    std::vector<bool> seen(kFrameGridColumns, false);
    for (int c : selectedColumns)
        if (c >= 0 && c < kFrameGridColumns) seen[size_t(c)] = true;
    return std::all_of(seen.begin() + 1, seen.end(), [](bool s) { return s; });
}

MotionPanelLayout motionPanelLayout(int cx, int cy, QSize button, QSize label, bool imageMode)
{
    const int bw = button.width();
    const int bh = button.height();
    const int sw = label.width();
    const int sh = label.height();
    const int L = cx / 5;
    const int X = L + 2;
    const int W = cx - L + 2;

    MotionPanelLayout l;
    l.groupList = {0, 0, L, cy};
    l.frameGrid = {X, bh, W, cy - bh};
    if (imageMode) {
        l.pictureList = {X, bh + 2, W, cy - 3 * bh - 33};
        l.detailGrid = {X, cy - 2 * bh - 30, W, 2 * bh + 30};
        l.hiddenEdit = {X, cy - 2 * bh - 5, W, 2 * bh + 5};
    } else {
        l.pictureList = {X, bh + 2, W, cy - 3 * bh - 10};
        l.detailGrid = {X, cy - 2 * bh - 5, W, 2 * bh + 5};
    }
    l.add = {X, 0, bw, bh};
    l.del = {L + bw + 39, 0, bw, bh};
    l.insert = {L + 2 * bw + 41, 0, bw, bh};
    l.modify = {L + 3 * bw + 43, 0, bw, bh};
    l.runLabel = {L + 4 * bw + 45, 5, sw, sh};
    l.runEdit = {L + 5 * bw + 37, 0, sw - 10, bh};
    l.stopLabel = {L + 6 * bw + 17, 5, sw, sh};
    l.stopEdit = {L + 7 * bw + 6, 0, sw - 10, bh};
    l.view = {L + 8 * bw - 2, 0, bw + 5, bh};
    return l;
}

} // namespace qor::motion
