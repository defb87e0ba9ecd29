// A header click on a list of 10 000 rows: the sort with every row's cell records, by text and
// by number, in the model alone and in a list that is shown (offscreen), repainted after it.
#include "app/listctrlex/list_ctrl_ex.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>

namespace
{

using namespace ListCtrlEx;

constexpr int kRows = 10000;

// Five columns as the transfer queue has them, the texts in a random order.
template <class Fill> void fillRows(Fill&& setText, std::mt19937& random)
{
    std::uniform_int_distribution<int> size(0, 50'000'000);
    for (int r = 0; r < kRows; ++r) {
        const int bytes = size(random);
        setText(r, 0, r % 2 ? QStringLiteral("Send") : QStringLiteral("Receive"));
        setText(r, 1, QStringLiteral("/home/user/Actions/action%1.qor").arg(bytes));
        setText(r, 2, QString::number(bytes));
        setText(r, 3, QStringLiteral("%1kB/s").arg(bytes % 977));
        setText(r, 4, QStringLiteral("Waiting"));
    }
}

void prepare(ListModel& model)
{
    for (int c = 0; c < 5; ++c)
        model.insertColumn(c, QStringLiteral("c%1").arg(c), LVCFMT_CENTER);
    std::mt19937 random(7);
    for (int r = 0; r < kRows; ++r)
        model.insertItem(r, QString());
    fillRows([&](int r, int c, const QString& t) { model.setItemText(r, c, t); }, random);
    model.cells().setColumnKind(0, kCellCheckBox);
    model.cells().setColumnKind(2, kCellProgress);
    for (int r = 0; r < kRows; ++r)
        model.cellInfo(r, 2).progressMax = DWORD(r);
    model.setOptions(kOptionShowPercent | kOptionSortOnHeaderClick);
    model.cells().sortSettings()[2] = SortInfo{kSortNumeric, 0};
}

void BM_ModelSortByText(benchmark::State& state)
{
    ListModel model;
    prepare(model);
    for (auto _ : state)
        model.columnClicked(1); // each click flips the order
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ModelSortByText)->Unit(benchmark::kMillisecond);

void BM_ModelSortByNumber(benchmark::State& state)
{
    ListModel model;
    prepare(model);
    for (auto _ : state)
        model.columnClicked(2);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ModelSortByNumber)->Unit(benchmark::kMillisecond);

void BM_ShownListHeaderClick(benchmark::State& state)
{
    CListCtrlEx list;
    list.resize(800, 600);
    prepare(*list.GetListModel());
    list.selectRow(kRows / 2);
    list.show();
    QApplication::processEvents();
    for (auto _ : state) {
        list.GetListModel()->columnClicked(1);
        list.viewport()->repaint();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ShownListHeaderClick)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
