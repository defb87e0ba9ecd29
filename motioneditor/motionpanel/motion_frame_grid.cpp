/*
 * Shows frames as table rows and translates between the table's indices and grid coordinates, so
 * that callers never handle the table's own. Qt's click and item signals are passed on as the
 * grid's signals with one added to each index. Code that writes cells does so inside a GridWrite
 * scope, and an item change outside such a scope is taken for the user's edit. Each row's header
 * item carries its frame's block id, which links rows to frames in both directions. SetUp must run
 * before rows are added, because it creates the columns.
 */
#include "motioneditor/motionpanel/motion_frame_grid.h"

#include <QHeaderView>
#include <QItemSelectionModel>

#include <map>

namespace qor::motion
{

namespace
{

// Grid column 0 is the table's vertical header, which is not a table column.
constexpr int kDataColumns = kFrameGridColumns - 1; // table columns: the grid's 1 to 22

} // namespace

// Marks a write of the code for its scope.
struct GridWrite {
    // A count rather than a flag, so the end of an inner scope does not end an outer one. The
    // destructor lowers it on every way out of the scope.
    explicit GridWrite(CMotionFrameGrid* g) : grid(g) { ++grid->m_writing; }
    ~GridWrite() { --grid->m_writing; }
    CMotionFrameGrid* grid;
};

CMotionFrameGrid::CMotionFrameGrid(QWidget* parent) : QTableWidget(parent)
{
    setFrameShape(QFrame::Box);
    setFocusPolicy(Qt::StrongFocus);
    setCornerButtonEnabled(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Cells are selected singly, so that one value can be copied; SelectedFrameRows works out from
    // the cells which frames are wholly selected.
    setSelectionBehavior(QAbstractItemView::SelectItems);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    connect(this, &QTableWidget::cellClicked, this,
            [this](int row, int column) { emit leftClicked(row + 1, column + 1); });
    connect(verticalHeader(), &QHeaderView::sectionClicked, this,
            [this](int row) { emit leftClicked(row + 1, 0); });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { emit leftClicked(0, column + 1); });
    connect(verticalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int row) { emit headingDoubleClicked(row + 1); });
    // Qt raises itemChanged for setItem and setText as well as for typing. Without the count, each
    // write by the code would come back to the dialog as an edit.
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (m_writing == 0 && item && item->tableWidget() == this)
            emit cellEdited(item->row() + 1, item->column() + 1);
    });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QPoint at = viewport()->mapFrom(this, pos);
        const QModelIndex index = indexAt(at);
        if (!viewport()->rect().contains(at)) {
            // The corner button's place: the top-left cell.
            if (pos.x() < verticalHeader()->width() && pos.y() < horizontalHeader()->height())
                emit rightClicked(0, 0);
            return;
        }
        if (index.isValid()) emit rightClicked(index.row() + 1, index.column() + 1);
    });
    // The headers are widgets of their own and report their right clicks themselves. A click past
    // the last section has no index and is dropped.
    for (QHeaderView* header : {verticalHeader(), horizontalHeader()}) {
        header->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(header, &QWidget::customContextMenuRequested, this, [this, header](const QPoint& pos) {
            const int section = header->logicalIndexAt(pos);
            if (section < 0) return;
            if (header->orientation() == Qt::Vertical)
                emit rightClicked(section + 1, 0);
            else
                emit rightClicked(0, section + 1);
        });
    }
}

void CMotionFrameGrid::SetUp()
{
    GridWrite write(this);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setRowCount(0);
    setColumnCount(kDataColumns);
    // The first header text belongs to the heading column, so it is left out.
    setHorizontalHeaderLabels(frameGridHeaders().mid(1));
    resizeColumnsToContents();
}

void CMotionFrameGrid::DeleteDataRows()
{
    GridWrite write(this);
    // The earlier state is restored rather than true, so a caller that has switched updates off
    // keeps them off.
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    setRowCount(0);
    setUpdatesEnabled(updates);
}

void CMotionFrameGrid::AppendFrameRow(const FrameRow& row, bool autoSize)
{
    GridWrite write(this);
    const int at = rowCount();
    // The row has to exist before its items are set, since the table does not accept items outside
    // its range.
    insertRow(at);
    SetRowItems(at, row);
    if (autoSize) resizeColumnsToContents();
}

void CMotionFrameGrid::SetRowItems(int at, const FrameRow& row)
{
    auto* heading = new QTableWidgetItem(row.heading);
    // The id sits on the header item, so it moves with the row when rows above are removed.
    heading->setData(Qt::UserRole, row.blockId);
    setVerticalHeaderItem(at, heading);
    // Cells that the row does not supply get no item; GetItemText reads them as empty and
    // SetItemText creates one when needed.
    for (int c = 0; c < kDataColumns && c < row.cells.size(); ++c)
        setItem(at, c, new QTableWidgetItem(row.cells[c]));
}

void CMotionFrameGrid::FillFromGroup(const records::CActionBlockGroupManager* group)
{
    GridWrite write(this);
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    setRowCount(0);
    if (group) {
        // The rows first, then the table grows once: a row inserted at a time has the headers
        // and the scroll range laid out again for every row.
        std::vector<FrameRow> rows;
        // Headings count only the frames that yield a row. If the second of three frames has no
        // pose, row 2 shows the third frame, so a row number must not be used as a block index.
        for (int i = 0; i < group->BlockCount(); ++i)
            if (auto row = frameRow(*group->BlockAt(i), int(rows.size()) + 1))
                rows.push_back(std::move(*row));
        setRowCount(int(rows.size()));
        for (size_t r = 0; r < rows.size(); ++r)
            SetRowItems(int(r), rows[r]);
    }
    resizeColumnsToContents();
    setUpdatesEnabled(updates);
}

void CMotionFrameGrid::ShowFrame(const records::CActionBlockData& frame)
{
    DeleteDataRows();
    // The heading text is empty, but its item still carries the block id, so FrameIdOfRow(1) works
    // in a one-frame grid.
    if (const auto row = frameRow(frame, 0)) AppendFrameRow(*row);
}

int CMotionFrameGrid::FrameIdOfRow(int row) const
{
    const QTableWidgetItem* heading = row >= 1 ? verticalHeaderItem(row - 1) : nullptr;
    return heading ? heading->data(Qt::UserRole).toInt() : -1;
}

int CMotionFrameGrid::RowOfFrame(int frameId) const
{
    for (int r = 1; r < GetRowCount(); ++r)
        if (FrameIdOfRow(r) == frameId) return r;
    return -1;
}

QString CMotionFrameGrid::GetItemText(int row, int column) const
{
    if (row < 0 || column < 0) return QString();
    if (row == 0) {
        const QTableWidgetItem* header = column > 0 ? horizontalHeaderItem(column - 1) : nullptr;
        return header ? header->text() : QString();
    }
    const QTableWidgetItem* cell = column == 0 ? verticalHeaderItem(row - 1) : item(row - 1, column - 1);
    return cell ? cell->text() : QString();
}

void CMotionFrameGrid::SetItemText(int row, int column, const QString& text)
{
    if (row < 1 || row >= GetRowCount() || column < 0 || column >= kFrameGridColumns) return;
    GridWrite write(this);
    QTableWidgetItem* cell = column == 0 ? verticalHeaderItem(row - 1) : item(row - 1, column - 1);
    // A missing cell is created, but a missing heading is not, as a new one would carry no block
    // id.
    if (cell)
        cell->setText(text);
    else if (column > 0)
        setItem(row - 1, column - 1, new QTableWidgetItem(text));
}

std::vector<int> CMotionFrameGrid::SelectedFrameRows() const
{
    // The map sorts by row, which selectedIndexes does not promise. The dialog takes front() and
    // back() as the first and last selected rows.
    std::map<int, std::vector<int>> columnsOfRow;
    for (const QModelIndex& index : selectionModel()->selectedIndexes())
        columnsOfRow[index.row() + 1].push_back(index.column() + 1);
    std::vector<int> rows;
    for (const auto& [row, columns] : columnsOfRow)
        if (isWholeFrameSelected(columns)) rows.push_back(row);
    return rows;
}

void CMotionFrameGrid::SelectFrameRow(int row)
{
    if (row < 1 || row >= GetRowCount()) return;
    const QModelIndex first = model()->index(row - 1, 0);
    const QModelIndex last = model()->index(row - 1, kDataColumns - 1);
    selectionModel()->select(QItemSelection(first, last), QItemSelectionModel::ClearAndSelect);
    // NoUpdate moves the current cell without reducing the selection just made to that one cell.
    selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    scrollTo(first);
}

bool CMotionFrameGrid::IsCellSelected(int row, int column) const
{
    if (row < 1 || row >= GetRowCount() || column < 1 || column >= kFrameGridColumns) return false;
    return selectionModel()->isSelected(model()->index(row - 1, column - 1));
}

int CMotionFrameGrid::FirstWholeSelectedColumn() const
{
    // Without rows no cell could fail the test below, and column 1 would count as wholly selected.
    if (rowCount() == 0) return -1;
    for (int c = 1; c < kFrameGridColumns; ++c) {
        bool whole = true;
        for (int r = 1; r < GetRowCount() && whole; ++r)
            whole = IsCellSelected(r, c);
        if (whole) return c;
    }
    return -1;
}

} // namespace qor::motion
