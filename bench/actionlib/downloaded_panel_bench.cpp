// The downloaded-actions panel over a "downloadedinfo.xml" of 1000 actions: made, laid out and
// painted until shown; and scrolled a page at a time from the top to its end, each step painted.
//
//   build/bench/downloaded_panel_bench
#include "actionlib/download/downloaded_panel.h"
#include "actionlib/lib/act_list.h"
#include "actionlib/lib/act_update_mangr.h"
#include "actionlib/widgets/scroll_steps.h"
#include "platform/paths.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace
{

constexpr int kItems = 1000;

// The list file alone, for comparison.
void BM_ReadList(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<ActItemData> items;
        ReadActList(items);
        benchmark::DoNotOptimize(items.data());
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_ReadList)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadUntilShown(benchmark::State& state)
{
    for (auto _ : state) {
        QWidget window;
        window.resize(1000, 700);
        auto* panel = new CDlgActDownloadedPanel;
        panel->Create(QRect(0, 0, 1000, 700), &window, 1);
        window.show();
        window.repaint();
        QApplication::processEvents();
        if (panel->GetTiles().size() != size_t(kItems)) state.SkipWithError("list not loaded");
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_LoadUntilShown)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScrollToEnd(benchmark::State& state)
{
    QWidget window;
    window.resize(1000, 700);
    auto* panel = new CDlgActDownloadedPanel;
    panel->Create(QRect(0, 0, 1000, 700), &window, 1);
    window.show();
    QApplication::processEvents();
    const int end = panel->GetDisplaySize().height() - panel->height();
    int steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        panel->ScrollVertical(SB_TOP);
        QApplication::processEvents();
        state.ResumeTiming();
        while (panel->GetScrollPos().y() < end) {
            panel->ScrollVertical(SB_PAGEDOWN);
            panel->repaint();
            ++steps;
        }
    }
    state.counters["pages"] = double(steps) / double(state.iterations());
}
BENCHMARK(BM_ScrollToEnd)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("bin"));
    QDir().mkpath(program + QStringLiteral("/Robot/images"));
    for (const QString& name : QDir(QStringLiteral(QOR_PICTURES_DIR)).entryList(QDir::Files))
        QFile::copy(QStringLiteral(QOR_PICTURES_DIR "/") + name, program + QStringLiteral("/Robot/images/") + name);
    qor::setProgramDirForTesting(program);
    QApplication app(argc, argv);
    SetActPath(dir.filePath(QStringLiteral("acts/")));
    QDir().mkpath(dir.filePath(QStringLiteral("acts")));
    for (int i = 0; i < kItems; ++i) {
        ActItemData item;
        item.nItemId = uint32_t(i + 1);
        item.sName = QStringLiteral("Action %1").arg(i);
        item.sDesc = QStringLiteral("A dance in %1 steps").arg(i % 17 + 3);
        item.nType = 1 + i % 3;
        if (!AddDownloadedItem(item)) {
            std::fprintf(stderr, "cannot write the list file\n");
            return 1;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
