/*
 * Turns a table view into a list whose cells have their own kind, state and editors. Texts, cell
 * records and sort settings live in the ListModel and its CellTable; the view adds painting, hit
 * testing and messages to the parent widget. A left press finds its cell, changes a check or opens
 * an editor by the column's kind, and ends with a click message. An editor's text returns as
 * WM_NOTIFY to OnNotify(), which stores it and informs the parent. A parent's handler may delete
 * the list, so code that goes on using it after a message tests a QPointer first.
 */
#include "app/listctrlex/list_ctrl_ex.h"

#include "app/listctrlex/cell_painter.h"
#include "app/listctrlex/in_place_editors.h"
#include "app/listctrlex/sort_head.h"
#include "platform/message.h"
#include "uibase/resources.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleHints>
#include <QStyledItemDelegate>

#include <cmath>

namespace ListCtrlEx
{

// Paints every cell by its column's kind; nothing of the default item look is drawn.
class CListCtrlEx::Delegate : public QStyledItemDelegate
{
public:
    explicit Delegate(CListCtrlEx* list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int row = index.row(), column = index.column();
        CellPaint c;
        c.cell = option.rect;
        c.text = m_list->GetItemText(row, column);
        // Selection is judged for the whole row, so the cells of a row are painted alike.
        c.selected = m_list->selectionModel() && m_list->selectionModel()->isRowSelected(row, {});
        c.kind = m_list->GetColumnKind(column);
        // GetCellInfo() makes missing records, so merely painting a cell can create its record.
        c.info = m_list->GetCellInfo(row, column);
        c.columnFormat = m_list->GetColumnFormat(column);
        c.options = m_list->GetOptions();
        c.images = &m_list->GetImageList(m_list->m_imageListKind);
        c.palette = option.palette;
        // The view uses one painter for many cells; saving and restoring keeps one cell's font and
        // pens from reaching the next.
        painter->save();
        painter->setFont(option.font);
        paintCell(*painter, c);
        painter->restore();
    }

private:
    CListCtrlEx* m_list;
};

CListCtrlEx::CListCtrlEx(QWidget* parent)
    : QTableView(parent), m_model(new ListModel(this)), m_header(new CListCtrlExSortHead(this))
{
    setHorizontalHeader(m_header);
    setModel(m_model);
    setItemDelegate(new Delegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Qt's own item editors stay off; editing goes through ShowInPlaceEditor() instead.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_header->setStretchLastSection(false);
    updateRowHeight();

    connect(m_header, &QHeaderView::sectionClicked, this, [this](int column) { OnColumnClick(column); });
    // The in-place editors report their commit to the list's own message window, and this is where
    // it arrives.
    qor::messageWindow(this)->on(WM_NOTIFY, [this](WPARAM, LPARAM lParam) { return OnNotify(lParam); });
}

CListCtrlEx::~CListCtrlEx()
{
    // Close this list's editors first: one that loses the focus while the list goes away must
    // not report to it.
    qor::messageWindow(this)->off(WM_NOTIFY);
    // QWidget's destructor would delete the editors as well, but only after the CListCtrlEx part
    // of the object is gone. findChildren() returns a separate list, so deleting during the loop
    // does not disturb it.
    for (QWidget* editor : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<CInPlaceCombo*>(editor) || qobject_cast<CInPlaceEdit*>(editor)) delete editor;
    }
}

bool CListCtrlEx::SubclassDlgItem(int id, QWidget* dialog)
{
    QWidget* placeholder = dialog ? qor::GetDlgItem(dialog, id) : nullptr;
    // After a first successful call the id belongs to this list itself; going on would end in the
    // list deleting itself as the placeholder.
    if (!placeholder || placeholder == this) return false;
    setParent(placeholder->parentWidget());
    setGeometry(placeholder->geometry());
    setProperty("id", id);
    setObjectName(placeholder->objectName());
    setEnabled(placeholder->isEnabled());
    stackUnder(placeholder);
    placeholder->setFocusPolicy(Qt::StrongFocus); // tab order links only focusable widgets
    // The list is linked in right behind the placeholder, so it takes over that place in the tab
    // order once the placeholder is deleted.
    QWidget::setTabOrder(placeholder, this);
    // setParent() hides a widget, so visibility has to be set again. isHidden() is asked because
    // isVisible() is false for every child of a dialog that is not shown yet.
    setVisible(!placeholder->isHidden());
    delete placeholder;
    return true;
}

// --- items ---

int CListCtrlEx::InsertColumn(int column, const QString& heading, int format, int width)
{
    const int at = m_model->insertColumn(column, heading, format);
    // The width goes to the index the model returned, not the one asked for: with three columns,
    // inserting at 10 appends column 3.
    if (at >= 0 && width >= 0) setColumnWidth(at, width);
    return at;
}

int CListCtrlEx::GetColumnCount() const
{
    return m_model->columnCount();
}

int CListCtrlEx::InsertItem(int row, const QString& text)
{
    return m_model->insertItem(row, text);
}

BOOL CListCtrlEx::SetItemText(int row, int column, const QString& text)
{
    return m_model->setItemText(row, column, text);
}

QString CListCtrlEx::GetItemText(int row, int column) const
{
    return m_model->itemText(row, column);
}

int CListCtrlEx::GetItemCount() const
{
    return m_model->rowCount();
}

BOOL CListCtrlEx::SetItemData(int row, LPARAM data)
{
    return m_model->setItemData(row, data);
}

LPARAM CListCtrlEx::GetItemData(int row) const
{
    return m_model->itemData(row);
}

BOOL CListCtrlEx::DeleteItem(int row)
{
    return m_model->deleteItem(row);
}

void CListCtrlEx::SetRedraw(BOOL redraw)
{
    setUpdatesEnabled(redraw != FALSE);
}

void CListCtrlEx::SetImageList(const QList<QPixmap>& images, int kind)
{
    // There are three slots, kinds 0 to 2; other kinds are ignored here, and GetImageList()
    // answers them with an empty list.
    if (kind < 0 || kind >= int(m_imageLists.size())) return;
    m_imageLists[kind] = images;
    viewport()->update();
}

const QList<QPixmap>& CListCtrlEx::GetImageList(int kind) const
{
    // Static, so that the reference returned for an unknown kind stays valid after the call.
    static const QList<QPixmap> none;
    return kind >= 0 && kind < int(m_imageLists.size()) ? m_imageLists[kind] : none;
}

// --- set-up ---

void CListCtrlEx::SetColumnKind(int column, int kind)
{
    m_model->cells().setColumnKind(column, kind);
    viewport()->update();
}

int CListCtrlEx::GetColumnKind(int column)
{
    return m_model->cells().columnKind(column);
}

std::map<int, SortInfo>& CListCtrlEx::SortSettings()
{
    return m_model->cells().sortSettings();
}

void CListCtrlEx::SetOptions(DWORD options)
{
    m_model->setOptions(options);
    viewport()->update();
}

DWORD CListCtrlEx::GetOptions() const
{
    return m_model->options();
}

void CListCtrlEx::SetCellImageListKind(int kind)
{
    m_imageListKind = kind;
    viewport()->update();
}

// --- cells ---

CellInfo& CListCtrlEx::GetCellInfo(int row, int column)
{
    return m_model->cellInfo(row, column);
}

void CListCtrlEx::SetCellCheck(int row, int column, BOOL checked)
{
    switch (GetColumnKind(column)) {
    case kCellCheckBox: {
        CellInfo& cell = GetCellInfo(row, column);
        cell.flags = checked ? cell.flags | kCellChecked : cell.flags & ~kCellChecked;
        updateCell(row, column);
        QRect rect;
        // A cell without a rectangle, such as one in a hidden column, still gets its flag, but no
        // message is sent for it.
        if (GetCellRect(row, column, rect)) {
            CheckNotify n{row, column, checked ? 1 : 0};
            notifyParent(WM_LISTEX_CHECK_CHANGED, WPARAM(this), LPARAM(&n));
        }
        return;
    }
    case kCellRadio: {
        // A group spans rows and radio columns. With radio columns 1 and 3, checking (0, 1) of
        // group 2 clears a checked (4, 3) of group 2 but leaves it alone if its group is 5.
        const int group = GetCellInfo(row, column).group;
        std::vector<int> radioColumns;
        for (const auto& [c, kind] : m_model->cells().columnKinds())
            if (kind == kCellRadio) radioColumns.push_back(c);
        for (const int c : radioColumns) {
            for (int r = 0; r < GetItemCount(); ++r) {
                CellInfo& other = GetCellInfo(r, c);
                if (other.checked() && other.group == group) {
                    other.flags &= ~kCellChecked;
                    updateCell(r, c);
                }
            }
        }
        // The loop has cleared this cell too if it was checked, so setting the flag comes last.
        // Checking an already checked radio cell leaves it checked and sends the message again.
        GetCellInfo(row, column).flags |= kCellChecked;
        updateCell(row, column);
        CheckNotify n{row, column, 1};
        notifyParent(WM_LISTEX_CHECK_CHANGED, WPARAM(this), LPARAM(&n));
        return;
    }
    default:
        return;
    }
}

void CListCtrlEx::SetProgressMax(int row, int column, DWORD maximum)
{
    GetCellInfo(row, column).progressMax = maximum;
    updateCell(row, column);
}

void CListCtrlEx::SetProgressPos(int row, DWORD position)
{
    GetCellInfo(row, 2).progressPos = position;
    updateCell(row, 2);
}

// Delete several rows from the bottom up, or call ReindexCells() in between. After deleting row 3,
// old row 5 is item 4 while its record is still under 5, so DeleteRow(4) would remove the record
// of old row 4.
BOOL CListCtrlEx::DeleteRow(int row)
{
    const BOOL deleted = m_model->deleteItem(row);
    if (deleted) m_model->cells().removeRow(row, GetColumnCount());
    return deleted;
}

void CListCtrlEx::ReindexCells()
{
    m_model->cells().reindex(GetItemCount(), GetColumnCount());
    viewport()->update();
}

CellNotify CListCtrlEx::HitTestCell(const QPoint& point) const
{
    const QModelIndex at = indexAt(point);
    // Points beside or below the rows give no valid index.
    if (!at.isValid()) return {-1, -1};
    for (int c = 0; c < GetColumnCount(); ++c) {
        QRect rect;
        if (GetCellRect(at.row(), c, rect) && rect.contains(point)) return {at.row(), c};
    }
    return {-1, -1};
}

bool CListCtrlEx::GetCellRect(int row, int column, QRect& rect) const
{
    if (!isCell(row, column)) return false;
    rect = visualRect(m_model->index(row, column));
    // A hidden row or column has a null rectangle, so its cells count as having none.
    return !rect.isNull();
}

int CListCtrlEx::GetColumnFormat(int column) const
{
    const int format = m_model->columnFormat(column);
    return format < 0 ? LVCFMT_CENTER : format;
}

void CListCtrlEx::ShowInPlaceEditor(int kind, int row, int column)
{
    if (!isCell(row, column) || (kind != kCellChoice && kind != kCellEdit)) return;
    // Scrolling comes first because the rectangle is in viewport coordinates and would be out of
    // date after it.
    scrollTo(m_model->index(row, column));
    const QString text = GetItemText(row, column);
    QRect rect;
    GetCellRect(row, column, rect);
    QPointer<CListCtrlEx> self(this);
    CellNotify n{row, column};
    notifyParent(WM_LISTEX_EDIT_BEGIN, WPARAM(this), LPARAM(&n));
    // The handler may have deleted the list or removed the row.
    if (!self || !isCell(row, column)) return;
    // Read after the message, so the parent can fill in the choices or allowed characters while
    // handling WM_LISTEX_EDIT_BEGIN. The text and rectangle were taken before it, and changes to
    // them there do not reach the editor.
    const CellInfo& cell = GetCellInfo(row, column);
    if (kind == kCellChoice)
        CInPlaceCombo::open(this, row, column, cell.items, text, rect);
    else
        CInPlaceEdit::open(this, row, column, cell.allowedChars, text, rect);
}

void CListCtrlEx::SetSortAscending(int column, int ascending)
{
    m_model->cells().setSortAscending(column, ascending, GetColumnCount());
}

// --- messages and events ---

LRESULT CListCtrlEx::notifyParent(UINT msg, WPARAM wParam, LPARAM lParam)
{
    QWidget* parent = parentWidget();
    return parent ? qor::SendMessage(qor::windowHandle(parent), msg, wParam, lParam) : 0;
}

LRESULT CListCtrlEx::OnNotify(LPARAM lParam)
{
    auto* info = reinterpret_cast<NMLVDISPINFO*>(lParam);
    if (!info || info->hdr.code != LVN_ENDLABELEDIT) return 0;
    // A null text leaves the item as it is. The length is kept from going below 0 because
    // fromUtf16() takes a negative size to mean text that ends at a null character.
    if (info->item.pszText)
        SetItemText(info->item.iItem, info->item.iSubItem,
                    QString::fromUtf16(info->item.pszText, std::max(0, info->item.cchTextMax)));
    // Sent after the item is updated, so the parent can already read the new text from the list. A
    // cancelled edit comes here too, with its initial text. wParam is the control id, while the
    // other messages sent here carry the list pointer.
    notifyParent(WM_LISTEX_EDIT_END, WPARAM(qor::GetDlgCtrlID(this)), lParam);
    return 0;
}

LRESULT CListCtrlEx::OnColumnClick(int column)
{
    m_model->columnClicked(column);
    return 0;
}

void CListCtrlEx::mousePressEvent(QMouseEvent* e)
{
    // Such a press must neither act on the cell nor be recorded as the last real one.
    if (m_defaultPressOnly) {
        QTableView::mousePressEvent(e);
        return;
    }
    // The test also records the press, so it has to run for every real press, whatever the button.
    // Without this branch a double click on a check box would toggle it twice.
    if (isSecondPressOfDoubleClick(e)) {
        // Only the double click that follows acts on it.
        QTableView::mousePressEvent(e);
        return;
    }
    const QPoint point = e->position().toPoint();
    QPointer<CListCtrlEx> self(this);
    if (e->button() == Qt::RightButton) {
        CellNotify hit = HitTestCell(point);
        // The parent hears of a right press before the base class can change the selection; for a
        // left press it is the other way round.
        notifyParent(WM_LISTEX_RCLICK, WPARAM(this), LPARAM(&hit));
        if (self) QTableView::mousePressEvent(e);
        return;
    }
    if (e->button() != Qt::LeftButton) {
        QTableView::mousePressEvent(e);
        return;
    }
    CellNotify hit = HitTestCell(point);
    QTableView::mousePressEvent(e);
    // With Shift or Ctrl held the press only changes the selection: no check, no editor and no
    // click message.
    if (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) return;
    if (isCell(hit.row, hit.column) && GetCellInfo(hit.row, hit.column).enabled()) {
        const int kind = GetColumnKind(hit.column);
        QRect cell;
        if ((kind == kCellCheckBox || kind == kCellRadio) && GetCellRect(hit.row, hit.column, cell) &&
            checkClickRect(cell).contains(point)) {
            // For a radio cell the new state is ignored and the cell ends up checked. Clicking an
            // unchecked, enabled check box sends WM_LISTEX_CHECK_CHANGED, then
            // WM_LISTEX_CHECKBOX_CLICKED, then WM_LISTEX_CLICK.
            SetCellCheck(hit.row, hit.column, !GetCellInfo(hit.row, hit.column).checked());
            if (!self) return;
            // The state is read again because the handler of the change message may have altered
            // it. This field holds the masked flag bit.
            CheckNotify n{hit.row, hit.column, int(GetCellInfo(hit.row, hit.column).flags & kCellChecked)};
            notifyParent(WM_LISTEX_CHECKBOX_CLICKED, WPARAM(this), LPARAM(&n));
        } else if (kind == kCellChoice || kind == kCellEdit) {
            ShowInPlaceEditor(kind, hit.row, hit.column);
        }
        if (!self) return;
    }
    // Also sent for disabled cells and for presses outside the cells, where row and column are -1.
    notifyParent(WM_LISTEX_CLICK, WPARAM(this), LPARAM(&hit));
}

void CListCtrlEx::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        QTableView::mouseDoubleClickEvent(e);
        return;
    }
    CellNotify hit = HitTestCell(e->position().toPoint());
    if (isCell(hit.row, hit.column) && GetCellInfo(hit.row, hit.column).enabled())
        viewport()->update(visualRect(m_model->index(hit.row, 0))
                               .united(visualRect(m_model->index(hit.row, GetColumnCount() - 1))));
    QPointer<CListCtrlEx> self(this);
    notifyParent(WM_LISTEX_DBLCLK, WPARAM(this), LPARAM(&hit));
    if (!self) return;
    // The base class may call mousePressEvent() from its double click handling; the flag sends
    // that press straight to the base class. The handling also emits signals, so the list is
    // tested again before the flag is cleared.
    m_defaultPressOnly = true;
    QTableView::mouseDoubleClickEvent(e);
    if (self) m_defaultPressOnly = false;
}

bool CListCtrlEx::isSecondPressOfDoubleClick(const QMouseEvent* e)
{
    // The same rule that turns the second press into a double click event.
    const QStyleHints* hints = QGuiApplication::styleHints();
    const QPointF delta = e->position() - m_lastPress.pos;
    const bool second = m_lastPress.valid && e->button() == m_lastPress.button &&
                        e->timestamp() - m_lastPress.time < quint64(hints->mouseDoubleClickInterval()) &&
                        std::abs(delta.x()) <= hints->mouseDoubleClickDistance() &&
                        std::abs(delta.y()) <= hints->mouseDoubleClickDistance();
    // A second press is stored as not valid, so that a third starts a new pair. With an interval
    // of 400 ms, presses at 0, 200 and 350 ms in one place count as first, second, first.
    m_lastPress = {e->button(), e->timestamp(), e->position(), !second};
    return second;
}

void CListCtrlEx::changeEvent(QEvent* e)
{
    QTableView::changeEvent(e);
    // Row height follows the font, so a font change has to set it again.
    if (e->type() == QEvent::FontChange) updateRowHeight();
}

void CListCtrlEx::updateCell(int row, int column)
{
    // Records can be set for cells the list does not have, such as progress in column 2 of a
    // two-column list; those have nothing to repaint.
    if (isCell(row, column)) viewport()->update(visualRect(m_model->index(row, column)));
}

void CListCtrlEx::updateRowHeight()
{
    // Adds 4 pixels to the font height: a 16-pixel font gives rows of 20.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

bool CListCtrlEx::isCell(int row, int column) const
{
    // The -1 values from HitTestCell() fail here, so callers can pass a hit on without testing it
    // first.
    return row >= 0 && row < GetItemCount() && column >= 0 && column < GetColumnCount();
}

} // namespace ListCtrlEx
