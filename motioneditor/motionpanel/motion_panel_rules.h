// The rules of the motion layer's panel that need no window: the columns of its two frame grids,
// the row a frame makes, the selected-frame rule and the placement of the panel's windows.
//
// Grid coordinates are those of the grid kit: row 0 is the header row and column 0 the row
// headings, so frame k of a group is grid row k + 1 and the angle of pair p is grid column p + 1.
#pragma once

#include "motioneditor/records/action_block_data.h"

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace qor::motion
{

constexpr int kFrameGridColumns = 23;    // the headings, 20 angles, run time and stop time
constexpr int kFrameGridAngles = 20;     // columns 1 to 20
constexpr int kFrameGridRunColumn = 21;  // "RTime"
constexpr int kFrameGridStopColumn = 22; // "STime"

// The header texts of columns 0 to 22: "", "ID1" ... "ID20", "RTime", "STime".
QStringList frameGridHeaders();

// One frame's row: its heading, its block id and the texts of columns 1 to 22.
struct FrameRow {
    QString heading;
    int blockId = 0;
    QStringList cells; // kFrameGridColumns - 1 texts; columns past the frame's pairs are empty
};

// Whether extension bytes hold a pose: more than its 4-byte length word. A frame without one has
// no row and no picture.
inline bool hasFramePose(const QByteArray& ext)
{
    return ext.size() > 4;
}

// The row of a frame with these pose bytes. The pair count comes from the length of the bytes
// (at most 20 are shown), never from the pose's first word, which documents and clipboards
// supply. Pose bytes of 4 or fewer make no row. number > 0 gives the heading "Index <number>",
// 0 an empty heading (the detail grid).
std::optional<FrameRow> frameRow(const QByteArray& pose, int runTime, int stopTime, int blockId, int number);
// The same for a block, from its extension bytes and times.
std::optional<FrameRow> frameRow(const records::CActionBlockData& block, int number);

// A frame-grid row counts as a selected frame only when every cell of its columns 1 to 22 is
// selected. selectedColumns: the selected grid columns of the row, in any order.
bool isWholeFrameSelected(const std::vector<int>& selectedColumns);

// The top row's windows in their order: Add, Delete, Insert, Modify, the run-time label and
// edit, the stop-time label and edit, View.
constexpr int kTopRowWindows = 9;

// Where the layout puts each window of the panel for a client area of cx x cy. button: the
// Add button's size (bw x bh); label: the run-time label's size (sw x sh). need: the width each
// top-row window needs for its text, in the order above (0: its template width is enough).
// Each top-row window is as wide as the larger of its template width and its need. The row
// keeps the template's places and gaps (moved on by the growth of the windows before) while it
// fits the width; otherwise the windows stand side by side with small gaps, and a label with its
// edit moves to a further row together when the row is full. The lists start below the last row
// and end at the right edge.
struct MotionPanelLayout {
    QRect groupList;
    QRect frameGrid;   // shown in grid mode only
    QRect pictureList; // shown in image mode only
    QRect detailGrid;  // shown in image mode only
    QRect hiddenEdit;  // only placed in image mode: null in grid mode
    QRect add, del, insert, modify;
    QRect runLabel, runEdit, stopLabel, stopEdit;
    QRect view;
    int topRows = 1; // rows the top windows take
};
MotionPanelLayout motionPanelLayout(int cx, int cy, QSize button, QSize label, bool imageMode,
                                    const std::array<int, kTopRowWindows>& need = {});

} // namespace qor::motion
