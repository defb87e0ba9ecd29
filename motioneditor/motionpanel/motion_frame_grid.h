// A frame grid of the motion layer's panel: one row per frame, the 20 angles of its pose, its run
// time and its stop time (columns of motion_panel_rules.h). The table's headers are the grid's
// fixed row and column: grid row r is table row r - 1, and a row's heading ("Index %d") and its
// frame's block id sit on the row's header item.
//
// Rules: user-interface thread only. Rows and columns below are grid coordinates (row 0 the
// header row, column 0 the headings).
#pragma once

#include "motioneditor/motionpanel/motion_panel_rules.h"

#include <QTableWidget>

#include <vector>

namespace qor::motion
{

class CMotionFrameGrid : public QTableWidget
{
    Q_OBJECT

public:
    explicit CMotionFrameGrid(QWidget* parent = nullptr);

    // Editable, sized to header and data, no data row, the header texts; columns sized to them.
    void SetUp();

    int GetRowCount() const { return rowCount() + 1; }
    // Deletes every data row with window updates locked.
    void DeleteDataRows();
    // Appends a frame's row; autoSize sizes the columns to header and data afterwards.
    void AppendFrameRow(const FrameRow& row, bool autoSize = true);
    // Replaces the rows with those of the group's frames that have pose bytes ("Index 1", ...),
    // with window updates locked; null: no rows.
    void FillFromGroup(const records::CActionBlockGroupManager* group);
    // Shows one frame (its only row, with an empty heading); a frame without a pose: no row.
    void ShowFrame(const records::CActionBlockData& frame);

    // The block id of a data row's frame; -1 outside the data rows.
    int FrameIdOfRow(int row) const;
    // The grid row of a frame; -1 when no row shows it.
    int RowOfFrame(int frameId) const;
    QString GetItemText(int row, int column) const;
    void SetItemText(int row, int column, const QString& text);
    // The data rows whose cells of columns 1 to 22 are all selected, from the first row down.
    std::vector<int> SelectedFrameRows() const;
    // Makes cells (row, 0) to (row, 22) the selection and scrolls cell (row, 0) into view.
    void SelectFrameRow(int row);
    // Whether data cell (row, column) is selected; false for headings and the header row.
    bool IsCellSelected(int row, int column) const;
    // The first column from 1 whose cells are selected in every data row; -1 when none (or no
    // data row).
    int FirstWholeSelectedColumn() const;

signals:
    // A left click on a cell, on a row heading (its row) or on the header row (row 0).
    void leftClicked(int row, int column);
    // A right click on a cell, a row heading (column 0), the header row (row 0) or the corner.
    void rightClicked(int row, int column);
    // A double click on a data row's heading.
    void headingDoubleClicked(int row);
    // The user ended an edit of data cell (row, column) with a changed text; writes of the code
    // never raise it.
    void cellEdited(int row, int column);

private:
    // The heading and cells of a data row that exists.
    void SetRowItems(int at, const FrameRow& row);

    // Counts the code's own writes in progress (itemChanged is then not the user's).
    int m_writing = 0;
    friend struct GridWrite;
};

} // namespace qor::motion
