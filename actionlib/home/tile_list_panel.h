// A scrolling list of action tiles with check boxes, for lists that may be long (the downloaded
// actions, the paged list): every row keeps its item, its control id and the state its tile shows
// (TileRowState), and tiles exist only for the rows on screen and around it (CRecycledRowPanel).
//
// Rules:
// - User-interface thread only.
// - While a row has a tile, the tile's check box is the row's; the list reads it back when the
//   tile leaves the row and whenever it needs every row's check (KeepChecks). A derived list that
//   changes a row's state changes it on the row's tile too, if it has one.
// - A tile's messages name the tile: RowOfTile gives the row it shows now.
#pragma once

#include "actionlib/home/dlg_unit.h"
#include "actionlib/widgets/scroll_panel.h"

#include <vector>

class CTileListPanel : public CRecycledRowPanel
{
public:
    using CRecycledRowPanel::CRecycledRowPanel;
    ~CTileListPanel() override;

    // The tiles there are, in row order (the rows on screen and around it).
    std::vector<CDlgActUnit*> GetTiles() const;
    // Every row, with a tile or not.
    size_t GetItemCount() const { return m_rows.size(); }
    const ActItemData& GetItem(size_t row) const { return m_rows[row].item; }
    // The tile showing the row; null while the row has none.
    CDlgActUnit* GetTileOfItem(size_t row) const;

protected:
    struct TileRow {
        ActItemData item;
        UINT id = 0;
        TileRowState state;
    };

    // A tile for this list, made and set up (owner, colours, check box), not showing a row yet.
    virtual CDlgActUnit* MakeTile() = 0;

    std::vector<TileRow>& Rows() { return m_rows; }
    const std::vector<TileRow>& Rows() const { return m_rows; }
    // Appends a row; LayoutRows shows it.
    void AppendRow(const ActItemData& item, UINT id, const TileRowState& state);
    // Removes every row and puts the tiles aside.
    void ClearRows();
    // The lowest control id from first that no row has.
    UINT FreeTileId(UINT first) const;
    // The row the tile shows; -1 when it is not one of this list's tiles showing a row.
    ptrdiff_t RowOfTile(LPARAM tile) const;
    // The check boxes of the rows with tiles, read back into their rows.
    void KeepChecks();

    size_t RowCount() const override { return m_rows.size(); }
    QWidget* MakeRowWidget() override;
    void BindRow(QWidget* widget, size_t row) override;
    void UnbindRow(QWidget* widget, size_t row) override;

private:
    std::vector<TileRow> m_rows;
};
