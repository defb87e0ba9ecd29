/*
 * Keeps the rows of a tile list as plain data and lends them to a smaller set of recycled tiles.
 * BindRow copies a row onto a tile, and UnbindRow and KeepChecks bring the tile's check back into
 * the row. A row index means the same in m_rows and in the base class's span of rows with widgets,
 * whose end is exclusive.
 */
#include "actionlib/home/tile_list_panel.h"

#include "uibase/resources.h"

CTileListPanel::~CTileListPanel()
{
    // Done here because the rows and this class's overrides are gone by the time the base
    // destructor runs.
    DeleteRowWidgets();
}

std::vector<CDlgActUnit*> CTileListPanel::GetTiles() const
{
    std::vector<CDlgActUnit*> out;
    const RowSpan span = RowsWithWidgets();
    for (size_t row = span.first; row < span.last; ++row)
        out.push_back(static_cast<CDlgActUnit*>(RowWidget(row)));
    return out;
}

CDlgActUnit* CTileListPanel::GetTileOfItem(size_t row) const
{
    return static_cast<CDlgActUnit*>(RowWidget(row));
}

void CTileListPanel::AppendRow(const ActItemData& item, UINT id, const TileRowState& state)
{
    m_rows.push_back({item, id, state});
}

void CTileListPanel::ClearRows()
{
    // Before the clear, because UnbindRow writes into the row of the tile it releases.
    DropRowWidgets();
    m_rows.clear();
}

UINT CTileListPanel::FreeTileId(UINT first) const
{
    // One pass: of n rows, one of the ids first .. first + n is free.
    std::vector<bool> taken(m_rows.size() + 1, false);
    // From 2000 with the ids 2000, 2001 and 2003, four slots are marked yes, yes, no, yes, giving
    // 2002. Testing r.id >= first keeps the unsigned subtraction from wrapping.
    for (const TileRow& r : m_rows)
        if (r.id >= first && r.id - first < taken.size()) taken[r.id - first] = true;
    UINT id = first;
    while (taken[id - first])
        ++id;
    return id;
}

ptrdiff_t CTileListPanel::RowOfTile(LPARAM tile) const
{
    const RowSpan span = RowsWithWidgets();
    for (size_t row = span.first; row < span.last; ++row)
        if (reinterpret_cast<LPARAM>(RowWidget(row)) == tile) return ptrdiff_t(row);
    return -1;
}

void CTileListPanel::KeepChecks()
{
    const RowSpan span = RowsWithWidgets();
    for (size_t row = span.first; row < span.last; ++row)
        GetTileOfItem(row)->KeepCheck(m_rows[row].state);
}

QWidget* CTileListPanel::MakeRowWidget()
{
    return MakeTile();
}

void CTileListPanel::BindRow(QWidget* widget, size_t row)
{
    auto* tile = static_cast<CDlgActUnit*>(widget);
    qor::SetDlgCtrlID(tile, int(m_rows[row].id));
    tile->ShowRow(m_rows[row].item, m_rows[row].state);
}

void CTileListPanel::UnbindRow(QWidget* widget, size_t row)
{
    static_cast<CDlgActUnit*>(widget)->KeepCheck(m_rows[row].state);
}
