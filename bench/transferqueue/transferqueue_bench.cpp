// Progress reports into a shown transfer queue of 1 000 rows: four file-session threads each
// report on its own 250 rows while the user-interface thread performs the updates; and, for
// comparison, the same reports made on the user-interface thread itself.
#include "app/listctrlex/list_ctrl_ex.h"
#include "app/transferqueue/download_list_dlg.h"
#include "platform/message.h"
#include "platform/paths.h"
#include "platform/uibase/language.h"

#include <QApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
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

TransferRow report(int r, int round)
{
    TransferRow t;
    t.fileName = nameOf(r);
    t.fileSize = 1 << 20;
    t.bytesDone = (round * 4096) % t.fileSize;
    t.rateKbps = float(800 + round % 100);
    t.state = 1;
    return t;
}

struct Queue {
    CDownloadListDlg dlg;
    Queue()
    {
        for (int r = 0; r < kRows; ++r) {
            TransferRow t;
            t.fileName = nameOf(r);
            t.fileSize = 1 << 20;
            dlg.AddRow(t);
        }
        dlg.show();
        QApplication::processEvents();
    }
};

void BM_UpdatesFromFourThreads(benchmark::State& state)
{
    Queue q;
    int round = 0;
    for (auto _ : state) {
        std::atomic<int> done{0};
        QEventLoop loop; // the user-interface thread in its ordinary loop, as in the program
        std::vector<std::thread> workers;
        const int first = round;
        for (int t = 0; t < kThreads; ++t) {
            workers.emplace_back([&, t] {
                for (int i = 0; i < kRounds; ++i)
                    for (int r = t; r < kRows; r += kThreads)
                        q.dlg.UpdateRow(report(r, first + i));
                if (++done == kThreads) QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
            });
        }
        loop.exec();
        for (std::thread& w : workers)
            w.join();
        round += kRounds;
    }
    state.SetItemsProcessed(state.iterations() * kRows * kRounds);
    state.counters["rows"] = q.dlg.list()->GetItemCount();
}
BENCHMARK(BM_UpdatesFromFourThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UpdatesOnTheWindowThread(benchmark::State& state)
{
    Queue q;
    int round = 0;
    for (auto _ : state) {
        for (int i = 0; i < kRounds; ++i)
            for (int r = 0; r < kRows; ++r)
                q.dlg.UpdateRow(report(r, round + i));
        QApplication::processEvents(); // the repaints the updates asked for
        round += kRounds;
    }
    state.SetItemsProcessed(state.iterations() * kRows * kRounds);
}
BENCHMARK(BM_UpdatesOnTheWindowThread)->Unit(benchmark::kMillisecond)->UseRealTime();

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
