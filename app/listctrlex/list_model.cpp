/*
 * Keeps the list's rows and columns in two vectors and answers Qt's views from them, announcing
 * changes to rows, columns and texts through the model's begin/end calls or signals. Each row
 * holds one text per column; insertItem and insertColumn keep that up, and setItemText relies on
 * it when it indexes. The cell records live apart in m_cells, keyed by row and column, so the sort
 * in columnClicked has to move them by the same order as the rows.
 */
#include "app/listctrlex/list_model.h"

namespace ListCtrlEx
{

ListModel::ListModel(QObject* parent) : QAbstractTableModel(parent) {}

int ListModel::rowCount(const QModelIndex& parent) const
{
    // Qt asks for children by passing a valid parent; a table's cells have none, so the answer is
    // 0.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    return itemText(index.row(), index.column());
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(m_columns.size())) return {};
    if (role == Qt::DisplayRole) return m_columns[section].heading;
    if (role == Qt::TextAlignmentRole) {
        // The mask leaves 0 to 3; 0 and 3 both take the default, left.
        switch (m_columns[section].format & LVCFMT_JUSTIFYMASK) {
        case LVCFMT_RIGHT:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        case LVCFMT_CENTER:
            return int(Qt::AlignCenter);
        default:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    return {};
}

Qt::ItemFlags ListModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

int ListModel::insertColumn(int column, const QString& heading, int format)
{
    if (column < 0) return -1;
    // Clamped before beginInsertColumns, which must be told the real position: with 3 columns, 10
    // becomes 3.
    column = std::min(column, int(m_columns.size()));
    beginInsertColumns({}, column, column);
    m_columns.insert(m_columns.begin() + column, Column{heading, format});
    // Existing rows get an empty text at the same position, so the texts after it stay under their
    // own headings.
    for (Row& row : m_rows)
        row.texts.insert(std::min<qsizetype>(column, row.texts.size()), QString());
    endInsertColumns();
    return column;
}

int ListModel::columnFormat(int column) const
{
    return column >= 0 && column < int(m_columns.size()) ? m_columns[column].format : -1;
}

QString ListModel::columnHeading(int column) const
{
    return column >= 0 && column < int(m_columns.size()) ? m_columns[column].heading : QString();
}

int ListModel::insertItem(int row, const QString& text)
{
    if (row < 0) return -1;
    row = std::min(row, int(m_rows.size()));
    beginInsertRows({}, row, row);
    Row item;
    for (int c = 0; c < int(m_columns.size()); ++c)
        item.texts.append(QString());
    // The text goes into column 0; without columns there is nowhere to keep it and the row starts
    // empty.
    if (!item.texts.isEmpty()) item.texts[0] = text;
    m_rows.insert(m_rows.begin() + row, std::move(item));
    endInsertRows();
    return row;
}

bool ListModel::setItemText(int row, int column, const QString& text)
{
    if (row < 0 || row >= int(m_rows.size()) || column < 0 || column >= int(m_columns.size())) return false;
    m_rows[row].texts[column] = text;
    const QModelIndex at = index(row, column);
    emit dataChanged(at, at, {Qt::DisplayRole});
    return true;
}

QString ListModel::itemText(int row, int column) const
{
    if (row < 0 || row >= int(m_rows.size()) || column < 0 || column >= m_rows[row].texts.size()) return {};
    return m_rows[row].texts[column];
}

bool ListModel::setItemData(int row, LPARAM data)
{
    if (row < 0 || row >= int(m_rows.size())) return false;
    m_rows[row].data = data;
    return true;
}

LPARAM ListModel::itemData(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? m_rows[row].data : 0;
}

bool ListModel::deleteItem(int row)
{
    if (row < 0 || row >= int(m_rows.size())) return false;
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
    return true;
}

void ListModel::deleteAllItems()
{
    beginResetModel();
    // Columns, options and the cell records in m_cells are left as they are.
    m_rows.clear();
    endResetModel();
}

CellInfo& ListModel::cellInfo(int row, int column)
{
    return m_cells.cell(row, column, rowCount(), columnCount());
}

bool ListModel::columnClicked(int column)
{
    if (!(m_options & kOptionSortOnHeaderClick)) return false;
    auto& settings = m_cells.sortSettings();
    // A new entry starts as ascending 1 and the next line flips it to 0; an entry prepared with 0
    // becomes 1.
    const SortInfo info = settings.try_emplace(column, SortInfo{kSortText, 1}).first->second;
    m_cells.setSortAscending(column, !info.ascending, columnCount());

    QStringList texts;
    texts.reserve(rowCount());
    for (int r = 0; r < rowCount(); ++r)
        texts.append(itemText(r, column));
    const std::vector<int> order = sortedRowOrder(texts, settings[column]);

    // Must go out before any row moves, so that views can save their positions as persistent
    // indexes.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<Row> sorted;
    sorted.reserve(m_rows.size());
    // The inverse of order, which gives the old row for each new one. Rows c, a, b sorted
    // ascending give order {1, 2, 0} and newRowOf {2, 0, 1}. Rows are moved out of m_rows, so
    // order must name each old row exactly once.
    std::vector<int> newRowOf(order.size());
    for (int r = 0; r < int(order.size()); ++r) {
        sorted.push_back(std::move(m_rows[order[r]]));
        newRowOf[order[r]] = r;
    }
    m_rows = std::move(sorted);
    m_cells.reorder(order);
    // Persistent indexes still hold old row numbers here; mapping them through newRowOf is what
    // carries a view's selection along.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before)
        after.append(index(newRowOf[i.row()], i.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    return true;
}

} // namespace ListCtrlEx
