/*
 * Stores the extended list's cell data by row and column, and works out sort orders for its rows.
 * Cells are created on demand by cell(); after rows are removed, reindex() closes the gaps, and
 * after a sort reorder() moves the cells to follow the order that sortedRowOrder() returns. The
 * table does not know the list's size, so callers pass the counts in.
 */
#include "app/listctrlex/cell_table.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace ListCtrlEx
{

// The reference stays valid while other cells are added, but not once its cell is removed or
// reindex() or reorder() rebuilds the map.
CellInfo& CellTable::cell(int row, int column, int rowCount, int columnCount)
{
    if (m_cells.empty()) {
        for (int r = 0; r < rowCount; ++r)
            for (int c = 0; c < columnCount; ++c)
                m_cells.emplace(Key{r, c}, CellInfo::defaults(c));
    }
    // try_emplace leaves existing cells alone, so this only fills gaps in the row.
    for (int c = 0; c < columnCount; ++c)
        m_cells.try_emplace(Key{row, c}, CellInfo::defaults(c));
    auto it = m_cells.find(Key{row, column});
    // The loop above covered the columns from 0 up to columnCount, so only a column outside that
    // range gets here.
    if (it == m_cells.end()) it = m_cells.emplace(Key{row, column}, CellInfo::zero()).first;
    return it->second;
}

const CellInfo* CellTable::find(int row, int column) const
{
    const auto it = m_cells.find(Key{row, column});
    return it == m_cells.end() ? nullptr : &it->second;
}

int CellTable::columnKind(int column)
{
    // Asking for an unknown column also records it as text.
    return m_kinds.try_emplace(column, kCellText).first->second;
}

void CellTable::removeRow(int row, int columnCount)
{
    for (int c = 0; c < columnCount; ++c)
        m_cells.erase(Key{row, c});
}

// Hands the cells out again in key order, whatever their old numbers. With row 1 of three removed,
// the cells of row 2 become row 1. This relies on each remaining row having exactly columnCount
// cells; surplus cells at the end are dropped.
void CellTable::reindex(int rowCount, int columnCount)
{
    std::map<Key, CellInfo> renumbered;
    auto next = m_cells.begin();
    for (int r = 0; r < rowCount; ++r) {
        for (int c = 0; c < columnCount; ++c) {
            // Keys come in order: each goes at the end.
            if (next != m_cells.end())
                renumbered.emplace_hint(renumbered.end(), Key{r, c}, std::move((next++)->second));
            else
                renumbered.emplace_hint(renumbered.end(), Key{r, c}, CellInfo::defaults(c));
        }
    }
    m_cells = std::move(renumbered);
}

// oldRows[r] is the former number of the row now at r: {2, 0, 1} brings row 2 to the top. Cells
// are moved out, so each old row may appear once only, and rows not listed are lost.
void CellTable::reorder(const std::vector<int>& oldRows)
{
    std::map<Key, CellInfo> sorted;
    for (int r = 0; r < int(oldRows.size()); ++r) {
        // INT_MIN sorts before every other column number, so the walk starts at the row's first
        // cell.
        auto it = m_cells.lower_bound(Key{oldRows[r], INT_MIN});
        for (; it != m_cells.end() && it->first.first == oldRows[r]; ++it)
            sorted.emplace_hint(sorted.end(), Key{r, it->first.second}, std::move(it->second));
    }
    m_cells = std::move(sorted);
}

void CellTable::setSortAscending(int column, int ascending, int columnCount)
{
    if (m_sort.empty())
        for (int c = 0; c < columnCount; ++c)
            m_sort[c] = SortInfo{kSortText, 1};
    m_sort[column].ascending = ascending;
}

// An empty text, a lone minus and a lone dot pass too; textToInt() reads them as 0.
bool isNumberText(QStringView text)
{
    if (text.startsWith(u'-')) text = text.mid(1);
    int dots = 0;
    for (const QChar ch : text) {
        if (ch == u'.') {
            if (++dots > 1) return false;
        } else if (ch < u'0' || ch > u'9') {
            return false;
        }
    }
    return true;
}

int textToInt(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        // The limit is one above INT_MAX so that -2147483648 can still be read. Stopping here also
        // keeps long digit strings from overflowing the 64-bit value.
        if (value > int64_t(INT_MAX) + 1) break; // saturated below; more digits change nothing
    }
    if (negative) value = -value;
    return int(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

int compareCellTexts(const QString& a, const QString& b, int sortKind, int ascending)
{
    int result;
    if (sortKind == kSortNumeric && isNumberText(a) && isNumberText(b)) {
        const int x = textToInt(a), y = textToInt(b);
        result = x < y ? -1 : (x > y ? 1 : 0);
    } else {
        const int c = QStringView(a).compare(QStringView(b), Qt::CaseSensitive);
        result = c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // Negating leaves equal texts equal, so the stable sort keeps their order in both directions.
    return ascending ? result : -result;
}

std::vector<int> sortedRowOrder(const QStringList& columnTexts, const SortInfo& info)
{
    std::vector<int> order(columnTexts.size());
    for (int i = 0; i < int(order.size()); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        return compareCellTexts(columnTexts[x], columnTexts[y], info.sortKind, info.ascending) < 0;
    });
    return order;
}

} // namespace ListCtrlEx
