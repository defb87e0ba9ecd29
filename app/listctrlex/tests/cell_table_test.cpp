// The cell records, the row comparison and the header-click sort, without a window.
#include "app/listctrlex/cell_table.h"
#include "app/listctrlex/list_ctrl_ex.h"
#include "app/listctrlex/list_model.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{

using namespace ListCtrlEx;

// One comparison of a with b. expected is the exact result, -1, 0 or 1, with the direction already
// applied, so descending cases have the sign turned round.
struct CompareCase {
    const char* a;
    const char* b;
    int sortKind;
    int ascending;
    int expected;
};

// Checks how compareCellTexts chooses between values and characters. A numeric comparison needs
// both texts to look like numbers; if one doesn't, both are compared by characters. The pairs of
// int limits are there because their difference doesn't fit in an int, so comparing by subtraction
// would give the wrong sign.
TEST(CellCompare, NumericAndTextOrder)
{
    const CompareCase cases[] = {
        {"10", "9", kSortNumeric, 1, 1},    // by value: 10 after 9
        {"10", "9", kSortText, 1, -1},      // by characters: "1" before "9"
        {"9", "10", kSortNumeric, 0, 1},    // descending
        {"1.5", "1.2", kSortNumeric, 1, 0}, // integer parts only
        {"-1.5", "-1", kSortNumeric, 1, 0},
        {"abc", "5", kSortNumeric, 1, 1}, // not a number: by characters
        {"5", "abc", kSortNumeric, 0, 1},
        {"", "-3", kSortNumeric, 1, 1}, // empty is the number 0 (by characters it would come first)
        {"", "3", kSortNumeric, 1, -1},
        {"1.2.3", "2", kSortNumeric, 1, -1}, // two dots: by characters
        {"+5", "4", kSortNumeric, 1, -1},    // a plus sign is no number: "+" before "4"
        {"2147483647", "-2147483648", kSortNumeric, 1, 1},
        {"-2147483648", "2147483647", kSortNumeric, 1, -1},
        {"2147483647", "-2147483648", kSortNumeric, 0, -1},
        {"99999999999", "2147483646", kSortNumeric, 1, 1}, // saturated at the largest int
        {"99999999999", "2147483647", kSortNumeric, 1, 0},
        {"B", "a", kSortText, 1, -1}, // UTF-16 units in order: upper case first
        {"same", "same", kSortText, 1, 0},
        {"中", "z", kSortText, 1, 1},
        {"7", "10", 5, 1, 1}, // unknown kind sorts as text
    };
    // The texts are decoded as UTF-8 because one case is not ASCII. The message names the failing
    // case, since all of them share this one line.
    for (const auto& c : cases)
        EXPECT_EQ(compareCellTexts(QString::fromUtf8(c.a), QString::fromUtf8(c.b), c.sortKind, c.ascending),
                  c.expected)
            << c.a << " vs " << c.b << " kind " << c.sortKind << " ascending " << c.ascending;
}

// textToInt skips leading blanks, takes an optional sign and stops at the first character that is
// no digit, so "12abc" gives 12 and a text without digits gives 0. Values out of range stick at
// the int limits instead of wrapping. It reads "+7" as 7, although compareCellTexts does not count
// a text with a plus sign as a number; that decision is made apart from the conversion.
TEST(CellCompare, TextToIntReadsLikeTheLibrary)
{
    const std::pair<const char*, int> cases[] = {
        {"", 0},
        {"-", 0},
        {"12abc", 12},
        {"  -42", -42},
        {"+7", 7},
        {"1.9", 1},
        {"2147483648", INT_MAX},
        {"-2147483649", INT_MIN},
        {"-99999999999999999999", INT_MIN},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(textToInt(QString(text)), value) << text;
}

// Follows the record count as cell() fills the table: 3 x 4 = 12 for the first access, 4 more for
// a row past the end, and a single one for a column past the end, 17 in all. The default group
// equals the column, hence 2 for the first cell, while the column past the end has group 0 and not
// 6.
TEST(CellTable, RecordsAppearOnFirstAccess)
{
    CellTable table;
    CellInfo& c = table.cell(1, 2, 3, 4); // empty table: all 3 x 4 cells
    EXPECT_EQ(table.records().size(), 12u);
    EXPECT_EQ(c.flags, kCellEnabled);
    EXPECT_EQ(c.image, -1);
    EXPECT_EQ(c.group, 2);
    EXPECT_EQ(c.progressPos, 0u);
    EXPECT_EQ(c.progressMax, 100u);

    table.cell(5, 0, 3, 4); // a row beyond: its four cells
    EXPECT_EQ(table.records().size(), 16u);
    ASSERT_NE(table.find(5, 3), nullptr);
    EXPECT_EQ(table.find(5, 3)->group, 3);

    const CellInfo& beyond = table.cell(0, 6, 3, 4); // a column beyond: all zero
    EXPECT_EQ(beyond.flags, 0u);
    EXPECT_EQ(beyond.group, 0);
    EXPECT_EQ(beyond.progressMax, 0u);
    EXPECT_EQ(table.records().size(), 17u);
}

// Setting one column's direction on an empty map also creates the entries of the other columns, as
// ascending text sorts. Only column 1 gets the 0 that was passed.
TEST(CellTable, SetSortAscendingFillsEveryColumnFirst)
{
    CellTable table;
    table.setSortAscending(1, 0, 3);
    ASSERT_EQ(table.sortSettings().size(), 3u);
    EXPECT_EQ(table.sortSettings()[0].ascending, 1);
    EXPECT_EQ(table.sortSettings()[1].ascending, 0);
    EXPECT_EQ(table.sortSettings()[2].sortKind, kSortText);
}

// A list of rows "c", "a", "b" (column 1) with cell states of their own.
class SortedModel : public ::testing::Test
{
protected:
    // Gives every row values that can be traced back to it: item data 100 + r and a progress
    // maximum of 1000 + r. The check mark is on "a" alone and the progress position on "b" alone,
    // so a sort that moved texts without their records would show.
    void SetUp() override
    {
        for (int c = 0; c < 3; ++c)
            model.insertColumn(c, QString("col%1").arg(c), LVCFMT_LEFT);
        model.cells().setColumnKind(0, kCellCheckBox);
        model.cells().setColumnKind(2, kCellProgress);
        const char* names[] = {"c", "a", "b"};
        for (int r = 0; r < 3; ++r) {
            model.insertItem(r, QString("dir%1").arg(names[r]));
            model.setItemText(r, 1, names[r]);
            model.setItemText(r, 2, QString("size%1").arg(names[r]));
            model.setItemData(r, 100 + r);
            model.cellInfo(r, 2).progressMax = 1000 + r;
        }
        model.cellInfo(1, 0).flags |= kCellChecked; // "a"
        model.cellInfo(2, 2).progressPos = 30;      // "b"
        model.setOptions(kOptionSortOnHeaderClick);
    }

    // The row order as one string, "cab" before any sort.
    QString column1() const
    {
        QString s;
        for (int r = 0; r < model.rowCount(); ++r)
            s += model.itemText(r, 1);
        return s;
    }

    ListModel model;
};

// One click has to move texts, item data and cell records together. Names are read back from
// column 1 after the sort, and each row's other values are compared with what that name started
// with.
TEST_F(SortedModel, ASortKeepsEveryRowsStateWithItsText)
{
    model.cells().sortSettings()[1] = SortInfo{kSortText, 0}; // prepared: ascending on the first click
    ASSERT_TRUE(model.columnClicked(1));
    ASSERT_EQ(column1(), "abc");
    for (int r = 0; r < 3; ++r) {
        const QString name = model.itemText(r, 1);
        EXPECT_EQ(model.itemText(r, 0), "dir" + name);
        EXPECT_EQ(model.itemText(r, 2), "size" + name);
        EXPECT_EQ(model.cellInfo(r, 0).checked(), name == "a") << qPrintable(name);
        EXPECT_EQ(model.cellInfo(r, 2).progressPos, name == "b" ? 30u : 0u) << qPrintable(name);
    }
    // Item data and progress maximums went with their rows too: "a" was row 1, "b" row 2, "c" row 0.
    EXPECT_EQ(model.itemData(0), 101);
    EXPECT_EQ(model.itemData(1), 102);
    EXPECT_EQ(model.itemData(2), 100);
    EXPECT_EQ(model.cellInfo(0, 2).progressMax, 1001u);
    EXPECT_EQ(model.cellInfo(2, 2).progressMax, 1000u);
}

// The click flips the stored direction before it sorts, so a prepared 0 sorts ascending first and
// the second click gives "cba".
TEST_F(SortedModel, PreparedColumnsSortAscendingFirstOthersDescending)
{
    model.cells().sortSettings()[1] = SortInfo{kSortText, 0};
    model.columnClicked(1);
    EXPECT_EQ(column1(), "abc");
    model.columnClicked(1);
    EXPECT_EQ(column1(), "cba");

    // Without an entry, columnClicked inserts an ascending one and flips it, so the first click on
    // this column sorts descending.
    model.cells().sortSettings().erase(2); // column 2 never prepared
    model.columnClicked(2);
    EXPECT_EQ(column1(), "cba"); // sizec, sizeb, sizea: descending
    EXPECT_EQ(model.cells().sortSettings()[2].ascending, 0);
    model.columnClicked(2);
    EXPECT_EQ(column1(), "abc");
}

// The option is tested before the settings are touched, so a refused click leaves no entry behind
// either.
TEST_F(SortedModel, NoSortWithoutTheOption)
{
    model.setOptions(kOptionShowPercent);
    EXPECT_FALSE(model.columnClicked(1));
    EXPECT_EQ(column1(), "cab");
    EXPECT_TRUE(model.cells().sortSettings().empty());
}

// The sort is stable in both directions: rows that compare equal stay as "cab" on the descending
// click too, which therefore isn't the ascending order reversed. "same" is no number, so the
// numeric kind compares it by characters.
TEST_F(SortedModel, EqualRowsKeepTheirOrder)
{
    for (int r = 0; r < 3; ++r)
        model.setItemText(r, 2, "same");
    model.cells().sortSettings()[2] = SortInfo{kSortNumeric, 0};
    model.columnClicked(2);
    EXPECT_EQ(column1(), "cab");
    model.columnClicked(2);
    EXPECT_EQ(column1(), "cab");
}

// By characters "10" would come before "9"; by value the order is -2147483648, 9, 10. The smallest
// int is included to cover the edge of the range.
TEST_F(SortedModel, NumericColumnSortsByValue)
{
    const char* sizes[] = {"10", "9", "-2147483648"};
    for (int r = 0; r < 3; ++r)
        model.setItemText(r, 2, sizes[r]);
    model.cells().sortSettings()[2] = SortInfo{kSortNumeric, 0};
    model.columnClicked(2);
    EXPECT_EQ(model.itemText(0, 2), "-2147483648");
    EXPECT_EQ(model.itemText(1, 2), "9");
    EXPECT_EQ(model.itemText(2, 2), "10");
}

// DeleteRow from the last row to the first, as the transfer queue clears its checked rows,
// then ReindexCells: every remaining row keeps its own cell data.
TEST(ListCtrlExRows, DeleteFromLastToFirstThenReindexKeepsDataWithRows)
{
    CListCtrlEx list;
    for (int c = 0; c < 3; ++c)
        list.InsertColumn(c, QString("c%1").arg(c));
    list.SetColumnKind(0, kCellCheckBox);
    list.SetColumnKind(2, kCellProgress);
    // SetProgressPos takes no column; it works on column 2, the progress column here.
    for (int r = 0; r < 6; ++r) {
        list.InsertItem(r, QString("file%1").arg(r));
        list.SetProgressMax(r, 2, 1000 + r);
        list.SetProgressPos(r, 10 * r);
    }
    for (const int r : {0, 2, 3, 5}) // checked: to be cleared
        list.GetCellInfo(r, 0).flags |= kCellChecked;
    list.GetCellInfo(4, 1).image = 7;

    // Each deletion lowers the index of the rows after it. Going from the last row to the first,
    // those rows have already been visited, so r still names the right row.
    for (int r = list.GetItemCount() - 1; r >= 0; --r) {
        if (list.GetCellInfo(r, 0).checked()) {
            EXPECT_TRUE(list.DeleteRow(r));
        }
    }
    // Rows 1 and 4 are left and become rows 0 and 1. Their records must be renumbered to match
    // before cells are looked up by the new rows.
    list.ReindexCells();

    ASSERT_EQ(list.GetItemCount(), 2);
    const int kept[] = {1, 4};
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(list.GetItemText(r, 0), QString("file%1").arg(kept[r]));
        EXPECT_FALSE(list.GetCellInfo(r, 0).checked());
        EXPECT_EQ(list.GetCellInfo(r, 2).progressMax, DWORD(1000 + kept[r]));
        EXPECT_EQ(list.GetCellInfo(r, 2).progressPos, DWORD(10 * kept[r]));
    }
    // The image was set on row 4, which is now row 1. The six records below are 2 rows x 3
    // columns, so nothing of the deleted rows remains.
    EXPECT_EQ(list.GetCellInfo(1, 1).image, 7);
    EXPECT_EQ(list.GetListModel()->cells().records().size(), 6u);
    EXPECT_FALSE(list.DeleteRow(2)); // no such row
}

// ReindexCells completes the table to 2 x 2 = 4 records. The existing record with flags 0 is kept,
// and the row inserted later gets the defaults of its columns.
TEST(ListCtrlExRows, ReindexGivesDefaultsToCellsWithoutRecords)
{
    CListCtrlEx list;
    list.InsertColumn(0, "a");
    list.InsertColumn(1, "b");
    list.InsertItem(0, "x");
    list.GetCellInfo(0, 1).flags = 0;
    list.InsertItem(1, "y"); // no records yet
    list.ReindexCells();
    EXPECT_EQ(list.GetListModel()->cells().records().size(), 4u);
    EXPECT_EQ(list.GetCellInfo(0, 1).flags, 0u);
    EXPECT_EQ(list.GetCellInfo(1, 1).flags, kCellEnabled);
    EXPECT_EQ(list.GetCellInfo(1, 1).group, 1);
}

// For a missing column the list's getter answers LVCFMT_CENTER, whereas ListModel::columnFormat
// returns -1. Asking for the kind of a missing column leaves an entry in the map, as the last
// check shows.
TEST(ListCtrlExRows, ColumnFormatAndProgressColumn)
{
    CListCtrlEx list;
    list.InsertColumn(0, "a", LVCFMT_RIGHT);
    list.InsertColumn(1, "b");
    list.InsertColumn(2, "c", LVCFMT_CENTER);
    list.InsertItem(0, "x");
    EXPECT_EQ(list.GetColumnFormat(0), LVCFMT_RIGHT);
    EXPECT_EQ(list.GetColumnFormat(1), LVCFMT_LEFT);
    EXPECT_EQ(list.GetColumnFormat(9), LVCFMT_CENTER); // unreadable
    list.SetProgressPos(0, 55);                        // always column 2
    EXPECT_EQ(list.GetCellInfo(0, 2).progressPos, 55u);
    EXPECT_EQ(list.GetColumnKind(7), kCellText); // looked up, stored as text
    EXPECT_EQ(list.GetListModel()->cells().columnKinds().count(7), 1u);
}

} // namespace
