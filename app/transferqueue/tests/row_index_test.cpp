// The queue's row index against a scan from the top, over the list's own model: appends,
// inserts in the middle, renames, duplicates, removals, header sorts and resets, checked after
// every step.
#include "app/listctrlex/list_model.h"
#include "app/transferqueue/row_index.h"

#include <gtest/gtest.h>

#include <random>

namespace
{

using ListCtrlEx::ListModel;

// Changes a ListModel and asks the RowIndex built over it for rows, with no refresh call between
// the two, so the index has to take account of each change by itself. The first test spells out
// the expected rows by hand. The second draws random steps from a fixed seed and takes a plain
// scan of the model as the right answer.
constexpr int kKeyColumn = 1;

class RowIndexTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int c = 0; c < 3; ++c)
            model.insertColumn(c, QStringLiteral("c%1").arg(c), 0);
        model.setOptions(ListCtrlEx::kOptionSortOnHeaderClick);
    }

    int append(const QString& key)
    {
        const int r = model.insertItem(model.rowCount(), QStringLiteral("dir"));
        model.setItemText(r, kKeyColumn, key);
        return r;
    }

    // Walking down from row 0 and stopping at the first match gives the lowest row among
    // duplicates, and -1 when no row matches; find has to return the same.
    int scan(const QString& key) const
    {
        for (int r = 0; r < model.rowCount(); ++r)
            if (model.itemText(r, kKeyColumn) == key) return r;
        return -1;
    }

    // A failed ASSERT_EQ returns only from this helper, so a caller that should stop has to look
    // at HasFatalFailure afterwards.
    void expectAgreesWithScan(const QStringList& keys, const char* step)
    {
        for (const QString& key : keys)
            ASSERT_EQ(index.find(key), scan(key)) << step << ": " << key.toStdString();
    }

    ListModel model;
    // Declared after model, so it is built on a finished model and destroyed before it.
    RowIndex index{&model, kKeyColumn};
};

TEST_F(RowIndexTest, FindsTheFirstRowFromTheTopAsRowsComeAndGo)
{
    append(QStringLiteral("a"));
    append(QStringLiteral("b"));
    append(QStringLiteral("a")); // two rows of one file: the upper one answers
    EXPECT_EQ(index.find(QStringLiteral("a")), 0);
    EXPECT_EQ(index.find(QStringLiteral("b")), 1);
    EXPECT_EQ(index.find(QStringLiteral("c")), -1);

    // Rows a, b, a become b, a: the answer for a passes to the duplicate that stood at row 2 and
    // is now row 1.
    model.deleteItem(0);
    EXPECT_EQ(index.find(QStringLiteral("a")), 1);
    model.setItemText(1, kKeyColumn, QStringLiteral("c"));
    EXPECT_EQ(index.find(QStringLiteral("a")), -1);
    EXPECT_EQ(index.find(QStringLiteral("c")), 1);

    model.columnClicked(kKeyColumn); // descending first: c above b
    EXPECT_EQ(index.find(QStringLiteral("c")), 0);
    EXPECT_EQ(index.find(QStringLiteral("b")), 1);
    model.setItemText(1, 0, QStringLiteral("other column")); // changes nothing it answers
    EXPECT_EQ(index.find(QStringLiteral("b")), 1);
    model.deleteAllItems();
    EXPECT_EQ(index.find(QStringLiteral("b")), -1);
}

TEST_F(RowIndexTest, AgreesWithAScanAfterEveryStepOfAMixedRun)
{
    const QStringList keys = {QString(),           QStringLiteral("a"), QStringLiteral("b"),
                              QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e")};
    std::mt19937 random(11);
    // n must be at least 1, as the range drawn from is 0 to n - 1.
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    for (int step = 0; step < 3000; ++step) {
        const int rows = model.rowCount();
        const QString key = keys[pick(int(keys.size()))];
        switch (pick(7)) {
        case 0:
        case 1:
            append(key);
            break;
        case 2: { // a row in the middle, its key set afterwards
            // pick(rows + 1) can also give rows itself, which asks for a place after the last row:
            // with 4 rows it draws 0 to 4.
            const int r = model.insertItem(rows ? pick(rows + 1) : 0, QString());
            model.setItemText(r, kKeyColumn, key);
            break;
        }
        case 3:
            if (rows) model.setItemText(pick(rows), kKeyColumn, key);
            break;
        case 4:
            if (rows) model.deleteItem(pick(rows));
            break;
        case 5:
            model.columnClicked(pick(2) ? kKeyColumn : 0);
            break;
        case 6:
            if (pick(20) == 0) model.deleteAllItems();
            if (rows) model.setItemText(pick(rows), 2, key);
            break;
        }
        expectAgreesWithScan(keys, "mixed run");
        if (HasFatalFailure()) return;
    }
}

} // namespace
