// Progress reports into a shown transfer queue: four file-session threads each report on their
// own quarter of the rows while the user-interface thread performs the updates; the same reports
// made on the user-interface thread itself; and the rows added one by one as a side folder's
// files are queued. The one-size figures use 1 000 rows; the families that take the number of
// rows as `items` show how the cost grows with it.
#include "app/listctrlex/list_ctrl_ex.h"
#include "app/transferqueue/download_list_dlg.h"

#include "platform/message.h"
#include "platform/paths.h"
#include "uibase/language.h"

#include <QApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace
{

constexpr int kRows = 1000;
constexpr int kThreads = 4;
constexpr int kRounds = 5; // reports per row and iteration

QString nameOf(int r)
{
    return QStringLiteral("/home/user/Actions/action%1/music%2.mp3").arg(r / 10).arg(r);
}

TransferRow waiting(int r)
{
    TransferRow t;
    t.fileName = nameOf(r);
    t.fileSize = 1 << 20;
    return t;
}

TransferRow report(int r, int round)
{
    TransferRow t = waiting(r);
    t.bytesDone = (round * 4096) % t.fileSize;
    t.rateKbps = float(800 + round % 100);
    t.state = 1;
    return t;
}

struct Queue {
    CDownloadListDlg dlg;
    explicit Queue(int rows)
    {
        for (int r = 0; r < rows; ++r)
            dlg.AddRow(waiting(r));
        dlg.show();
        QApplication::processEvents();
    }
};

void updatesFromFourThreads(benchmark::State& state, int rows)
{
    Queue q(rows);
    int round = 0;
    for (auto _ : state) {
        std::atomic<int> done{0};
        QEventLoop loop; // the user-interface thread in its ordinary loop, as in the program
        std::vector<std::thread> workers;
        const int first = round;
        for (int t = 0; t < kThreads; ++t) {
            workers.emplace_back([&, t] {
                for (int i = 0; i < kRounds; ++i)
                    for (int r = t; r < rows; r += kThreads)
                        q.dlg.UpdateRow(report(r, first + i));
                if (++done == kThreads)
                    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
            });
        }
        loop.exec();
        for (std::thread& w : workers)
            w.join();
        round += kRounds;
    }
    state.SetItemsProcessed(state.iterations() * rows * kRounds);
    state.counters["rows"] = q.dlg.list()->GetItemCount();
}

void updatesOnTheWindowThread(benchmark::State& state, int rows)
{
    Queue q(rows);
    int round = 0;
    for (auto _ : state) {
        for (int i = 0; i < kRounds; ++i)
            for (int r = 0; r < rows; ++r)
                q.dlg.UpdateRow(report(r, round + i));
        QApplication::processEvents(); // the repaints the updates asked for
        round += kRounds;
    }
    state.SetItemsProcessed(state.iterations() * rows * kRounds);
}

void BM_UpdatesFromFourThreads(benchmark::State& state)
{
    updatesFromFourThreads(state, kRows);
}
BENCHMARK(BM_UpdatesFromFourThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UpdatesOnTheWindowThread(benchmark::State& state)
{
    updatesOnTheWindowThread(state, kRows);
}
BENCHMARK(BM_UpdatesOnTheWindowThread)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same at two sizes: the time per report should not grow with the rows.
void BM_QueueUpdatesFromFourThreads(benchmark::State& state)
{
    updatesFromFourThreads(state, int(state.range(0)));
}
BENCHMARK(BM_QueueUpdatesFromFourThreads)
    ->ArgName("items")
    ->Arg(kRows)
    ->Arg(10 * kRows)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_QueueUpdates(benchmark::State& state)
{
    updatesOnTheWindowThread(state, int(state.range(0)));
}
BENCHMARK(BM_QueueUpdates)
    ->ArgName("items")
    ->Arg(kRows)
    ->Arg(10 * kRows)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Files queued one by one into a shown queue, each looked up first as the add button does.
void BM_QueueAdds(benchmark::State& state)
{
    const int rows = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto q = std::make_unique<Queue>(0);
        state.ResumeTiming();
        for (int r = 0; r < rows; ++r) {
            const TransferRow t = waiting(r);
            if (!q->dlg.UpdateRow(t)) q->dlg.AddRow(t);
        }
        QApplication::processEvents();
        state.PauseTiming();
        q.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_QueueAdds)
    ->ArgName("items")
    ->Arg(kRows)
    ->Arg(10 * kRows)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qor::setProgramDirForTesting(QStringLiteral(QOR_BENCH_PROGRAM_DIR));
    QApplication app(argc, argv);
    InitLanguageStrings(qor::kLanguageEnglish); // the queue's template and texts
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
