// The extended list's cell records without any widget: the table keyed by (row, column), the
// column kinds, the sort settings, and the row comparison used when a header is clicked.
//
// Rules:
// - Records appear on first access (see cell()). The table knows nothing of the list's size:
//   callers pass the current row and column counts.
// - Records stay with their row index: after removeRow() the rows below keep their old keys
//   until reindex(); reorder() moves them with a sort.
#pragma once

#include "app/listctrlex/list_ctrl_ex_defs.h"

#include <QStringList>
#include <QStringView>

#include <map>
#include <utility>
#include <vector>

namespace ListCtrlEx
{

class CellTable
{
public:
    using Key = std::pair<int, int>; // (row, column), ordered by row, then column

    // The record of (row, column), made on the way: an empty table first gets the defaults
    // for every cell of the list, then the row's missing cells get theirs. A column at or
    // beyond columnCount gets an all-zero record.
    CellInfo& cell(int row, int column, int rowCount, int columnCount);
    // The stored record, or null; never creates one.
    const CellInfo* find(int row, int column) const;
    const std::map<Key, CellInfo>& records() const { return m_cells; }
    void clear() { m_cells.clear(); }

    // The column's kind; a column without one gets kind 0 stored.
    int columnKind(int column);
    void setColumnKind(int column, int kind) { m_kinds[column] = kind; }
    const std::map<int, int>& columnKinds() const { return m_kinds; }

    // Removes the row's records of columns 0 to columnCount - 1; other rows keep their keys.
    void removeRow(int row, int columnCount);
    // Gives the stored records, in table order, to the cells of rows 0..rowCount-1 and columns
    // 0..columnCount-1 in order; cells left over get the defaults.
    void reindex(int rowCount, int columnCount);
    // After a sort: new row r takes the records of old row oldRows[r].
    void reorder(const std::vector<int>& oldRows);

    std::map<int, SortInfo>& sortSettings() { return m_sort; }
    const std::map<int, SortInfo>& sortSettings() const { return m_sort; }
    // Empty settings first give every column {text, ascending}; then the column's flag is set.
    void setSortAscending(int column, int ascending, int columnCount);

private:
    std::map<Key, CellInfo> m_cells;
    std::map<int, int> m_kinds;
    std::map<int, SortInfo> m_sort;
};

// A number for the numeric sort: an optional leading "-", then only digits and at most one
// "."; the empty text is one too.
bool isNumberText(QStringView text);
// The integer part of a text, read like the C library's wide atoi: leading blanks, a sign,
// digits; saturated at the limits of int.
int textToInt(QStringView text);
// Two cell texts of a column: numeric kind compares numbers by value (never by difference, so
// no pair of values can overflow into the wrong order), anything else the UTF-16 units in
// order. -1, 0 or 1, negated when not ascending.
int compareCellTexts(const QString& a, const QString& b, int sortKind, int ascending);
// The row order that sorts a column's texts: result[new row] = old row. Stable: rows that
// compare equal keep their order.
std::vector<int> sortedRowOrder(const QStringList& columnTexts, const SortInfo& info);

} // namespace ListCtrlEx
