// The motion panel showing a group of 500 frames of 20 motors: SetData rebuilding the group list
// and filling the frame grid, in grid mode (the grid shown) and in image mode (the grid filled
// while hidden). BM_SetDataGridMode does the same in grid mode at two sizes (items: the frames of
// the group), so the growth of the cost shows.
//   build/bench/motionpanel_bench
#include "motioneditor/motionpanel/motion_frame_grid.h"
#include "motioneditor/motionpanel/options_motion_dlg.h"
#include "common/motor_angle_frame_io.h"
#include "platform/paths.h"
#include "uibase/language.h"

#include <QApplication>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace qor::motion;
using namespace qor::records;

namespace
{

constexpr int kFrames = 500;

void fillData(CActionBlockDataManager& data, int frames = kFrames)
{
    auto* group = new CActionBlockGroupManager;
    group->id = 1;
    group->setName(QStringLiteral("long group"));
    for (int f = 1; f <= frames; ++f) {
        MotorAngleFrame pose;
        for (uint32_t id = 1; id <= uint32_t(kRobotMotorCount); ++id)
            pose.pairs.push_back({id, int32_t((f + id) % 241)});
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

void runSetData(benchmark::State& state, bool gridMode, int frames = kFrames)
{
    CActionBlockDataManager data(LayerType::Motion);
    fillData(data, frames);
    QWidget host;
    host.resize(1200, 320);
    auto* panel = new COptionsMotionDlg;
    if (!panel->Create(&host, nullptr)) {
        state.SkipWithError("template 18016 not found");
        delete panel;
        return;
    }
    panel->GetCWnd()->setGeometry(0, 0, 1200, 320);
    if (gridMode) panel->Button(COptionsMotionDlg::IDC_BTN_VIEW)->click();
    host.show();
    for (auto _ : state) {
        panel->ForgetShownGroup();
        panel->SetData(&data, 1);
        QCoreApplication::processEvents(); // the repaint the user waits for
        benchmark::DoNotOptimize(panel->FrameGrid()->rowCount());
    }
    if (panel->FrameGrid()->rowCount() != frames) state.SkipWithError("the grid lacks rows");
    state.counters["frames"] = frames;
    panel->Release();
}

void BM_SetData500FramesGridMode(benchmark::State& state)
{
    runSetData(state, true);
}
BENCHMARK(BM_SetData500FramesGridMode)->Unit(benchmark::kMillisecond);

void BM_SetData500FramesImageMode(benchmark::State& state)
{
    runSetData(state, false);
}
BENCHMARK(BM_SetData500FramesImageMode)->Unit(benchmark::kMillisecond);

void BM_SetDataGridMode(benchmark::State& state)
{
    runSetData(state, true, int(state.range(0)));
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_SetDataGridMode)->ArgName("items")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qor::setProgramDirForTesting(QStringLiteral(QOR_BENCH_PROGRAM_DIR));
    QApplication app(argc, argv);
    InitLanguageStrings(qor::kLanguageEnglish); // the panel's template and texts
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
