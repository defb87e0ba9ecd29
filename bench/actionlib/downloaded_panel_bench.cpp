// The downloaded-actions panel over a "downloadedinfo.xml" of many actions: made, laid out and
// painted until shown; and scrolled a page at a time from the top to its end, each step painted.
// The one-size figures use 1 000 actions; the families that take the number of actions as
// `items` show how the cost grows with it (scrolling to the end takes ten times the pages at ten
// times the actions).
//
//   build/bench/downloaded_panel_bench
#include "actionlib/download/downloaded_panel.h"
#include "actionlib/lib/act_list.h"
#include "actionlib/lib/act_update_mangr.h"
#include "actionlib/widgets/scroll_steps.h"
#include "library_program_folder.h"
#include "platform/paths.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace
{

constexpr int kItems = 1000;

// The action folder whose list file holds that many actions.
std::map<int, QString> g_folders;

bool useList(benchmark::State& state, int items)
{
    const auto it = g_folders.find(items);
    if (it == g_folders.end() || !SetActPath(it->second)) {
        state.SkipWithError("no list file of that size");
        return false;
    }
    return true;
}

struct ShownPanel {
    QWidget window;
    CDlgActDownloadedPanel* panel = new CDlgActDownloadedPanel;
    ShownPanel()
    {
        window.resize(1000, 700);
        panel->Create(QRect(0, 0, 1000, 700), &window, 1);
        window.show();
        window.repaint();
        QApplication::processEvents();
    }
};

// The list file alone, for comparison.
void BM_ReadList(benchmark::State& state)
{
    if (!useList(state, kItems)) return;
    for (auto _ : state) {
        std::vector<ActItemData> items;
        ReadActList(items);
        benchmark::DoNotOptimize(items.data());
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_ReadList)->Unit(benchmark::kMillisecond)->UseRealTime();

void untilShown(benchmark::State& state, int items)
{
    if (!useList(state, items)) return;
    for (auto _ : state) {
        ShownPanel shown;
        state.PauseTiming();
        if (shown.panel->GetItemCount() != size_t(items)) state.SkipWithError("list not loaded");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * items);
}

// From the top to the end a page at a time, each step painted; the pages per run as a counter.
void scrollToEnd(benchmark::State& state, int items)
{
    if (!useList(state, items)) return;
    ShownPanel shown;
    CDlgActDownloadedPanel* panel = shown.panel;
    const int end = panel->GetDisplaySize().height() - panel->height();
    long steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Back to the top by the thumb (the bar's "top" request moves nothing).
        panel->GetVScrollBar()->setSliderPosition(0);
        panel->ScrollVertical(SB_THUMBTRACK);
        QApplication::processEvents();
        if (panel->GetScrollPos().y() != 0) state.SkipWithError("not back at the top");
        state.ResumeTiming();
        while (panel->GetScrollPos().y() < end) {
            panel->ScrollVertical(SB_PAGEDOWN);
            panel->repaint();
            ++steps;
        }
    }
    state.counters["pages"] = double(steps) / double(state.iterations());
}

void BM_LoadUntilShown(benchmark::State& state)
{
    untilShown(state, kItems);
}
BENCHMARK(BM_LoadUntilShown)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScrollToEnd(benchmark::State& state)
{
    scrollToEnd(state, kItems);
}
BENCHMARK(BM_ScrollToEnd)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DownloadedUntilShown(benchmark::State& state)
{
    untilShown(state, int(state.range(0)));
}
BENCHMARK(BM_DownloadedUntilShown)
    ->ArgName("items")
    ->Arg(kItems)
    ->Arg(10 * kItems)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_DownloadedScrollToEnd(benchmark::State& state)
{
    scrollToEnd(state, int(state.range(0)));
}
BENCHMARK(BM_DownloadedScrollToEnd)
    ->ArgName("items")
    ->Arg(kItems)
    ->Arg(10 * kItems)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// An action folder with a list of kItems actions written by the library, and one of ten times
// as many made by repeating its records.
bool makeFolders(const QTemporaryDir& dir)
{
    const QString small = dir.filePath(QStringLiteral("acts/"));
    QDir().mkpath(small);
    SetActPath(small);
    for (int i = 0; i < kItems; ++i) {
        ActItemData item;
        item.nItemId = uint32_t(i + 1);
        item.sName = QStringLiteral("Action %1").arg(i);
        item.sDesc = QStringLiteral("A dance in %1 steps").arg(i % 17 + 3);
        item.nType = 1 + i % 3;
        if (!AddDownloadedItem(item)) return false;
    }
    g_folders[kItems] = small;

    QFile in(CurrentActPaths().downloadedInfoPath);
    if (!in.open(QIODevice::ReadOnly)) return false;
    const QList<QByteArray> lines = in.readAll().split('\n');
    QByteArray records;
    for (const QByteArray& line : lines)
        if (line.trimmed().startsWith("<ACTINFO")) records += line + '\n';
    const QString large = dir.filePath(QStringLiteral("acts-large/"));
    QDir().mkpath(large);
    QFile out(large + QStringLiteral("downloadedinfo.xml"));
    if (!out.open(QIODevice::WriteOnly)) return false;
    out.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ACTLIST>\r\n");
    for (int i = 0; i < 10; ++i)
        out.write(records);
    out.write("</ACTLIST>\r\n");
    g_folders[10 * kItems] = large;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    useLibraryProgramFolder(dir, QOR_PICTURES_DIR);
    QApplication app(argc, argv);
    if (!makeFolders(dir)) {
        std::fprintf(stderr, "cannot write the list files\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
