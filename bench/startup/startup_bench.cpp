// Start to shown main window, with its toolbar, panes and components (robot session, USB/ADB
// detection, discovery, the 3D view in its pane).
//   cold: a fresh process each time (dynamic loading, Qt's platform, the resource library, the
//         texts, the window), measured from process start until the child reports the window
//         exposed. The child is this binary with --child, running the program's start-up.
//   warm: the start-up again inside one process whose libraries are loaded already.
// The program folder is the build's; the profile, the association files and the instance
// socket go to a temporary folder. Platform: QT_QPA_PLATFORM (offscreen when unset; run under
// xvfb-run with QT_QPA_PLATFORM=xcb for a real X server, where the 3D view draws). Discovery
// searches on loopback only.
#include "app/main_frame.h"
#include "app/orvel_robot_app.h"
#include "platform/paths.h"
#include "uibase/language.h"
#include "robotlink/socket/broadcast_adapters.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

AppEnvironment environmentIn(const QString& dir)
{
    AppEnvironment env;
    env.currentDir = dir;
    env.programPath = QStringLiteral(QOR_PROGRAM_DIR "/ActionStudio");
    env.instanceServerPath = dir + QStringLiteral("/ActionStudio.instance");
    env.profilePath = dir + QStringLiteral("/profile.ini");
    env.dataHome = dir + QStringLiteral("/data");
    env.refreshDesktopDatabases = false;
    env.systemLocale = QLocale(QStringLiteral("zh_CN"));
    return env;
}

// One start-up until the main window is exposed; false when it did not get there.
bool startOnce(const QString& dir, std::unique_ptr<COrvelRobotApp>& app)
{
    app = std::make_unique<COrvelRobotApp>(environmentIn(dir));
    return app->InitInstance() && QTest::qWaitForWindowExposed(app->mainFrame(), 10000);
}

void BM_StartupWarm(benchmark::State& state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<COrvelRobotApp> app;
        if (!startOnce(dir.path(), app)) {
            state.SkipWithError("start-up failed");
            break;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        app->ExitInstance();
        app.reset();
        QCoreApplication::processEvents();
    }
}

void BM_StartupCold(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString self = QCoreApplication::applicationFilePath();
    for (auto _ : state) {
        QProcess child;
        QElapsedTimer timer;
        timer.start();
        child.start(self, {QStringLiteral("--child"), dir.path()});
        // The child's libraries may print lines of their own before its answer.
        bool started = child.waitForStarted(10000), shown = false, answered = false;
        while (started && !answered) {
            while (!child.canReadLine() && child.state() != QProcess::NotRunning)
                child.waitForReadyRead(10000);
            if (!child.canReadLine()) break;
            const QByteArray line = child.readLine();
            shown = line.endsWith("shown\n");
            answered = shown || line.endsWith("failed\n");
        }
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        child.waitForFinished(10000);
        if (!shown) {
            state.SkipWithError("the child did not show its window");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

BENCHMARK(BM_StartupCold)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_StartupWarm)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

int runChild(int argc, char** argv)
{
    QApplication application(argc, argv);
    qor::setProgramDirForTesting(QStringLiteral(QOR_PROGRAM_DIR));
    qorsocket::SearchLoopbackOnlyForTesting();
    std::unique_ptr<COrvelRobotApp> app;
    const bool shown = startOnce(QString::fromLocal8Bit(argv[2]), app);
    std::printf(shown ? "shown\n" : "failed\n");
    std::fflush(stdout);
    app->ExitInstance();
    return shown ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0) return runChild(argc, argv);
    QApplication application(argc, argv);
    qor::setProgramDirForTesting(QStringLiteral(QOR_PROGRAM_DIR));
    qorsocket::SearchLoopbackOnlyForTesting();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
