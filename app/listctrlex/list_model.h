// The items of the extended list (each row's texts and item data, the columns' headings and
// formats) with their cell records, as a Qt table model without widgets. The list control is a
// view over it; the sorting on a header click happens here.
//
// Rules: user-interface thread only (it is a Qt model). Rows are appended by the owner; the
// cell records follow the rules of CellTable.
#pragma once

#include "app/listctrlex/cell_table.h"

#include <QAbstractTableModel>

#include <vector>

namespace ListCtrlEx
{

class ListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit ListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Columns. column past the end appends; -1 when column is negative.
    int insertColumn(int column, const QString& heading, int format);
    // The column's format, or -1 when there is no such column.
    int columnFormat(int column) const;
    QString columnHeading(int column) const;

    // Rows. row past the end appends; returns the new row's index, -1 when row is negative.
    int insertItem(int row, const QString& text);
    bool setItemText(int row, int column, const QString& text);
    QString itemText(int row, int column) const;
    bool setItemData(int row, LPARAM data);
    LPARAM itemData(int row) const;
    // Removes the row; its cell records stay (the list's DeleteRow removes them).
    bool deleteItem(int row);
    void deleteAllItems();

    CellTable& cells() { return m_cells; }
    const CellTable& cells() const { return m_cells; }
    // The cell's record, made on first access (CellTable::cell with this list's size).
    CellInfo& cellInfo(int row, int column);

    DWORD options() const { return m_options; }
    void setOptions(DWORD options) { m_options = options; }

    // A header click: unless sorting on header clicks is on, nothing (false). Otherwise flips
    // the column's ascending flag (a column without settings starts ascending, so it sorts
    // descending first) and sorts the rows by that column; texts, item data and cell records
    // move with their rows, and so does the views' selection.
    bool columnClicked(int column);

private:
    struct Row {
        QStringList texts; // one per column
        LPARAM data = 0;
    };
    struct Column {
        QString heading;
        int format = LVCFMT_LEFT;
    };

    std::vector<Row> m_rows;
    std::vector<Column> m_columns;
    CellTable m_cells;
    DWORD m_options = 0;
};

} // namespace ListCtrlEx
