// The library window from exec() until the action home panel shows the double's first reply
// (offscreen, the double on 8080/8081 of a loopback address of the bench's own):
//   Cold: a new window over an empty action folder (no cached tile pictures);
//   Warm: the same window opened again, the pictures cached by the run before.
//
//   build/bench/library_window_bench
#include "actionlib/download/containers.h"
#include "actionlib/home/dlg_lib_panel.h"
#include "actionlib/home/dlg_unit.h"
#include "actionlib/lib/act_update_mangr.h"
#include "actionlib/lib/library_web_api.h"
#include "actionlib/window/dlg_act_oper.h"
#include "common/testing/loopback.h"
#include "common/testing/program_folder.h"
#include "platform/ini.h"
#include "platform/message.h"
#include "uibase/thread_pool.h"
#include "tools/websim/websim_process.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{

qor::testing::ProgramFolder* g_folder = nullptr;

QString actPath()
{
    return g_folder->scratchPath(QStringLiteral("acts/"));
}

bool homeFilled(const CDlgActOper& dlg)
{
    auto* home = dynamic_cast<CActLibPanelContainer*>(dlg.GetTopContainer());
    if (!home || !home->GetPanel()) return false;
    const auto tiles = home->GetPanel()->GetAllTiles();
    return !tiles.empty() && !tiles.front()->isHidden();
}

// Seconds from exec() until the home panel is filled; negative when it never fills.
double openUntilFilled(CDlgActOper& dlg)
{
    QElapsedTimer clock;
    double seconds = -1;
    QTimer::singleShot(0, &dlg, [&] {
        if (qor::pumpingWait([&] { return homeFilled(dlg); }, 20000))
            seconds = double(clock.nsecsElapsed()) / 1e9;
        dlg.OnCancel();
    });
    clock.start();
    dlg.exec();
    // What the run left running (picture fetches) ends before the next one starts.
    qor::pumpingWait([] { return g_threadpool.GetTaskCount() == 0; }, 20000);
    QApplication::processEvents();
    return seconds;
}

void emptyActionFolder()
{
    QDir(actPath()).removeRecursively();
    QDir().mkpath(actPath());
}

void BM_OpenCold(benchmark::State& state)
{
    for (auto _ : state) {
        emptyActionFolder();
        CDlgActOper dlg;
        const double s = openUntilFilled(dlg);
        if (s < 0) state.SkipWithError("the home panel never filled");
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_OpenCold)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_OpenWarm(benchmark::State& state)
{
    emptyActionFolder();
    CDlgActOper dlg;
    openUntilFilled(dlg); // fills the picture cache
    for (auto _ : state) {
        const double s = openUntilFilled(dlg);
        if (s < 0) state.SkipWithError("the home panel never filled");
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_OpenWarm)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("no_proxy", "*", 1);
    QApplication app(argc, argv);
    qor::testing::ProgramFolder folder;
    g_folder = &folder;
    const QString address = qor::testing::freshLoopbackAddress();
    const QString ini = folder.path(QStringLiteral("Robot/Config.ini"));
    qor::WritePrivateProfileString(QStringLiteral("ActionLibrary"), QStringLiteral("Host"), address, ini);
    SetActPath(actPath());

    qor::testing::WebSimOptions options;
    options.host = address;
    options.libraryPort = kLibraryActionPort;
    options.appPort = kLibraryAppPort;
    options.configIni = ini;
    options.extraArgs = {QStringLiteral("--max-skew"), QStringLiteral("0")};
    qor::testing::WebSimProcess sim(options);
    QString error;
    if (!sim.start(&error)) {
        std::fprintf(stderr, "web double: %s\n", qPrintable(error));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_folder = nullptr;
    return 0;
}
