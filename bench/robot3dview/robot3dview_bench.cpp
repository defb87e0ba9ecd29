// The 3D view as the main program uses it: from Create to the model loaded (window adopted,
// model imported on the first display, panel reset), and the viewport's pixels at 640 x 480 (the
// frame pictures read one per frame; compare with fbxrender_bench's renderer alone). Run under
// Xvfb for the software renderer:
//   xvfb-run -a -s "-screen 0 1280x800x24 -noreset" build/bench/robot3dview_bench
#include "common/robot3d_view.h"
#include "platform/message.h"
#include "platform/paths.h"
#include "uibase/language.h"
#include "view3d/fbxrender/fbxrender.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{

// Runs the user-interface thread's events until the model has loaded (false after 30 s).
bool waitForModel()
{
    return qor::pumpingWait([] { return GetFileLoadStatus(); }, 30000);
}

struct ShownView {
    QWidget host;
    IQORRobot3dView* view = nullptr;

    bool open(int width, int height)
    {
        if (!CreateQORRobot3dView(&view) || !view->Create(&host, nullptr)) return false;
        view->GetCWnd()->setGeometry(0, 0, width, height);
        host.resize(width, height);
        host.show();
        return waitForModel();
    }
    ~ShownView()
    {
        if (view) view->Release();
    }
};

void BM_CreateToModelLoaded(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto shown = std::make_unique<ShownView>();
        if (!shown->open(640, 480)) {
            state.SkipWithError("the model did not load");
            break;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        shown.reset(); // Release is not timed
    }
}
BENCHMARK(BM_CreateToModelLoaded)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_ViewportPixels640x480(benchmark::State& state)
{
    ShownView shown;
    if (!shown.open(640, 480)) {
        state.SkipWithError("the model did not load");
        return;
    }
    // The renderer takes the window's size from its reshape, which comes through the pump.
    int w = 0, h = 0;
    qor::pumpingWait(
        [&] {
            delete[] shown.view->GetViewportPixels(&w, &h);
            return w == 640 && h == 480;
        },
        10000);
    for (auto _ : state) {
        std::unique_ptr<unsigned char[]> pixels(shown.view->GetViewportPixels(&w, &h));
        benchmark::DoNotOptimize(pixels.get());
    }
    if (w != 640 || h != 480) state.SkipWithError("the viewport is not 640 x 480");
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ViewportPixels640x480)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "robot3dview_bench needs an X display with OpenGL; run it under xvfb-run\n");
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication app(argc, argv);
    qor::setProgramDirForTesting(QStringLiteral(QOR_BENCH_PROGRAM_DIR));
    InitLanguageStrings(qor::kLanguageEnglish); // the panel's templates and texts
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
