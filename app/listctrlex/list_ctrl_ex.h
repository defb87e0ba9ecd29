// The extended list control: a report-style list whose cells the control draws itself, each by
// its column's kind (text, check box, radio button, choice, edit, progress bar) and with its own
// enabled and checked state. A click on a header sorts the rows (cell states travel with them);
// a click on a choice or edit cell opens the in-place combo or edit box over it.
//
// Rules:
// - User-interface thread only.
// - Notifications (list_ctrl_ex_defs.h) are sent to the parent widget's message window
//   (qor::windowHandle of parentWidget()); without a parent nothing is sent.
// - The owner sets the column kinds, sort settings and options right after creating the
//   columns. Rows are appended; DeleteRow leaves the cell records of the rows below under their
//   old row numbers until ReindexCells.
// - Points are in the coordinates of the list's viewport (its client area below the header).
#pragma once

#include "app/listctrlex/list_ctrl_ex_defs.h"
#include "app/listctrlex/list_model.h"

#include <QList>
#include <QPixmap>
#include <QTableView>

#include <array>

namespace ListCtrlEx
{

class CListCtrlExSortHead;

class CListCtrlEx : public QTableView
{
    Q_OBJECT

public:
    explicit CListCtrlEx(QWidget* parent = nullptr);
    ~CListCtrlEx() override;

    // Takes the place of the control with that id in a dialog built from a template: its
    // parent, geometry, id, visibility and place in the tab order. False when there is none.
    bool SubclassDlgItem(int id, QWidget* dialog);

    // --- the list's items ---
    // Appends when column or row is past the end; -1 when negative. width -1 keeps the default.
    int InsertColumn(int column, const QString& heading, int format = LVCFMT_LEFT, int width = -1);
    int GetColumnCount() const;
    int InsertItem(int row, const QString& text);
    BOOL SetItemText(int row, int column, const QString& text);
    QString GetItemText(int row, int column) const;
    int GetItemCount() const;
    BOOL SetItemData(int row, LPARAM data);
    LPARAM GetItemData(int row) const;
    // Removes the item only; DeleteRow also removes its cell records.
    BOOL DeleteItem(int row);
    // Turns painting off and on around a batch of changes.
    void SetRedraw(BOOL redraw);
    // The image list of a kind (LVSIL_*); the cells draw from the one SetCellImageListKind names.
    void SetImageList(const QList<QPixmap>& images, int kind);
    const QList<QPixmap>& GetImageList(int kind) const;

    // --- what the owner sets up after creating the columns ---
    void SetColumnKind(int column, int kind);
    // The column's kind; a column without one gets kind 0 stored.
    int GetColumnKind(int column);
    std::map<int, SortInfo>& SortSettings();
    void SetOptions(DWORD options);
    DWORD GetOptions() const;
    void SetCellImageListKind(int kind);

    // --- the cells ---
    // The cell's record, made (with the others of its row) on first access; see CellTable.
    CellInfo& GetCellInfo(int row, int column);
    // Check-box column: sets or clears the check, then WM_LISTEX_CHECK_CHANGED {checked 0/1}.
    // Radio column: clears every checked cell of the cell's group in all radio columns, checks
    // the cell (checked is ignored), then WM_LISTEX_CHECK_CHANGED {1}. Other kinds: nothing.
    void SetCellCheck(int row, int column, BOOL checked);
    void SetProgressMax(int row, int column, DWORD maximum);
    // The position of the row's progress cell, which is always column 2.
    void SetProgressPos(int row, DWORD position);
    // Deletes the item and its cell records; the rows below keep their records' old numbers.
    BOOL DeleteRow(int row);
    // Renumbers the cell records after DeleteRow calls.
    void ReindexCells();
    // The cell under a point; (-1, -1) when there is none.
    CellNotify HitTestCell(const QPoint& point) const;
    bool GetCellRect(int row, int column, QRect& rect) const;
    // The column's alignment (LVCFMT_*), LVCFMT_CENTER when there is no such column.
    int GetColumnFormat(int column) const;
    // Scrolls the row into view and opens the combo (kind 3) or edit box (kind 4) over the cell.
    void ShowInPlaceEditor(int kind, int row, int column);
    void SetSortAscending(int column, int ascending);

    CListCtrlExSortHead* GetHeaderCtrl() const { return m_header; }
    ListModel* GetListModel() const { return m_model; }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    class Delegate;

    LRESULT notifyParent(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT OnNotify(LPARAM lParam);
    LRESULT OnColumnClick(int column);
    void updateCell(int row, int column);
    void updateRowHeight();
    bool isCell(int row, int column) const;
    bool isSecondPressOfDoubleClick(const QMouseEvent* e);

    ListModel* m_model;
    CListCtrlExSortHead* m_header;
    std::array<QList<QPixmap>, 3> m_imageLists;
    int m_imageListKind = LVSIL_NORMAL;
    bool m_defaultPressOnly = false; // a press the base class makes up inside a double click
    struct {
        Qt::MouseButton button = Qt::NoButton;
        quint64 time = 0;
        QPointF pos;
        bool valid = false;
    } m_lastPress;
};

} // namespace ListCtrlEx
