// A picture run of the motion panel with the real 3D view: every frame shown in the view, read
// back and saved as a 128 x 128 BMP, while the progress window counts. Reports the time per
// frame. Needs an X display with OpenGL; run under Xvfb for the software renderer:
//   xvfb-run -a -s "-screen 0 1280x800x24 -noreset" build/bench/frame_pictures_bench
#include "common/robot3d_view.h"
#include "common/testing/program_folder.h"
#include "motioneditor/motionpanel/options_motion_dlg.h"
#include "common/motor_angle_frame_io.h"
#include "motioneditor/records/picture_folders.h"
#include "platform/message.h"
#include "platform/paths.h"
#include "view3d/fbxrender/fbxrender.h"

#include <QApplication>
#include <QFile>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace qor::motion;
using namespace qor::records;

namespace
{

constexpr int kFrames = 20;

void fillData(CActionBlockDataManager& data)
{
    auto* group = new CActionBlockGroupManager;
    group->id = 1;
    for (int f = 1; f <= kFrames; ++f) {
        MotorAngleFrame pose;
        for (uint32_t id = 1; id <= uint32_t(kRobotMotorCount); ++id)
            pose.pairs.push_back({id, int32_t(60 + (f * 7 + int(id) * 3) % 120)});
        const QByteArray bytes = writeMotorAngleFrame(pose);
        auto* block = new CActionBlockData;
        block->id = f;
        block->runTime = 10;
        block->SetExtData(bytes.constData(), int(bytes.size()));
        group->AddBlock(block);
    }
    group->RecalcEndTime();
    data.AddGroup(group);
}

void BM_PictureRunPerFrame(benchmark::State& state)
{
    // A program folder of the benchmark's own: the run writes pictures there.
    qor::testing::ProgramFolder folder;
    for (const char* f : {"orvel2.fbx", "orvel2.xml", "orvel2_shell.tga", "orvel2_face.tga"})
        QFile::copy(folder.realProgramDir() + "/Robot/" + f, folder.path(QString("Robot/") + f));

    QWidget host;
    host.resize(1100, 640);
    IQORRobot3dView* view = nullptr;
    if (!CreateQORRobot3dView(&view) || !view->Create(&host, nullptr)) {
        state.SkipWithError("no 3D view");
        return;
    }
    view->GetCWnd()->setGeometry(0, 0, 420, 300);
    auto* panel = new COptionsMotionDlg;
    if (!panel->Create(&host, nullptr)) {
        state.SkipWithError("template 18016 not found");
        delete panel;
        view->Release();
        return;
    }
    panel->GetCWnd()->setGeometry(0, 300, 1100, 340);
    panel->SetRobot3dView(view);
    host.show();
    int w = 0, h = 0;
    const bool ready = qor::pumpingWait(
        [&] {
            if (!GetFileLoadStatus()) return false;
            delete[] view->GetViewportPixels(&w, &h);
            return w > 0 && h > 0;
        },
        30000);
    if (!ready) {
        state.SkipWithError("the model did not load");
    } else {
        CActionBlockDataManager data(LayerType::Motion);
        data.SetMotionBox({1, QStringLiteral("Motion1")});
        fillData(data);
        for (auto _ : state) {
            state.PauseTiming();
            DeleteFolder(GetExeFolder() + "/Robot/ActionList");
            panel->ForgetShownGroup();
            state.ResumeTiming();
            panel->SetData(&data, 1); // the run, then the picture list from the files
        }
        // Seconds per frame ("9.8m" is 9.8 ms).
        state.counters["s_per_frame"] = benchmark::Counter(
            double(state.iterations()) * kFrames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["viewport"] = w * 10000 + h;
    }
    panel->Release();
    view->Release();
}
BENCHMARK(BM_PictureRunPerFrame)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qor::setProgramDirForTesting(QStringLiteral(QOR_BENCH_PROGRAM_DIR));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
