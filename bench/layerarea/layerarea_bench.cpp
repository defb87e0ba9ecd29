// The layer area with a five-layer timeline of 2 000 groups (500 on each data layer, motion
// groups of five 20-motor poses): loading the image, the first full paint of a 1920 x 200 area,
// and one repaint per step while it scrolls. BM_LoadTimeline loads the same kind of timeline at
// two sizes (items: the groups of all four data layers), so the growth of the cost shows.
//   build/bench/layerarea_bench
#include "motioneditor/layerarea/layer_manager.h"
#include "motioneditor/records/extension_records.h"
#include "common/motor_angle_frame_io.h"
#include "motioneditor/records/timeline_image.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

using namespace qor::motion;
using namespace qor::records;

namespace
{

constexpr int kGroupsPerLayer = 500;
constexpr int kGroupTicks = 10;

QByteArray extensionOf(LayerType type)
{
    switch (type) {
    case LayerType::Motion: {
        MotorAngleFrame pose;
        for (uint32_t id = 1; id <= uint32_t(kRobotMotorCount); ++id)
            pose.pairs.push_back({id, int32_t(90 + id)});
        return writeMotorAngleFrame(pose);
    }
    case LayerType::EyesLed:
        return EyesLedRecord{0x0F, 0xF0, 5, 3, 2, 2}.toBytes();
    case LayerType::EarsLed:
        return EarsLedRecord{0xFF, 0xFF, 9, 1, 1}.toBytes();
    default:
        return MusicPathRecord{QStringLiteral("/home/user/Music/song.mp3")}.toBytes();
    }
}

QByteArray fiveLayerImage(int groupsPerLayer = kGroupsPerLayer)
{
    TimelineImage t;
    t.clear();
    t.addLayer(LayerType::TimeRuler);
    t.timeScale = {50, groupsPerLayer * kGroupTicks + 5};
    for (LayerType type : {LayerType::Motion, LayerType::EyesLed, LayerType::EarsLed, LayerType::Music}) {
        t.addLayer(type);
        const QByteArray ext = extensionOf(type);
        const int blocks = type == LayerType::Motion ? 5 : 1;
        for (int g = 1; g <= groupsPerLayer; ++g) {
            auto* group = new CActionBlockGroupManager;
            group->id = g;
            group->startTime = (g - 1) * kGroupTicks;
            group->setName(QStringLiteral("group %1").arg(g));
            for (int b = 1; b <= blocks; ++b) {
                auto* block = new CActionBlockData;
                block->id = b;
                block->runTime = kGroupTicks / blocks;
                block->SetExtData(ext.constData(), int(ext.size()));
                group->AddBlock(block);
            }
            group->RecalcEndTime();
            t.layer(type)->groups->AddGroup(group);
        }
    }
    return t.toBytes();
}

// A layer manager in a window of the given size.
struct Area {
    QWidget parent;
    CUILayerManager* manager = new CUILayerManager;
    QImage target;

    Area(int width, int height) : target(width, height, QImage::Format_RGB32)
    {
        parent.resize(width, height);
        manager->Create(&parent, nullptr);
        manager->GetCWnd()->setGeometry(0, 0, width, height);
    }
    ~Area() { manager->Release(); }
    // One paint of the window: every layer into the back buffer, then onto the target.
    void paint() { manager->GetCWnd()->render(&target); }
};

void BM_LoadFiveLayers2000Groups(benchmark::State& state)
{
    const QByteArray image = fiveLayerImage();
    Area area(1920, 200);
    for (auto _ : state) {
        area.manager->SetData(image.constData(), int(image.size()));
        benchmark::DoNotOptimize(area.manager->GetLayerCount());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * image.size());
    state.counters["image_bytes"] = double(image.size());
}
BENCHMARK(BM_LoadFiveLayers2000Groups)->Unit(benchmark::kMillisecond);

void BM_LoadTimeline(benchmark::State& state)
{
    const int items = int(state.range(0));
    const QByteArray image = fiveLayerImage(items / 4);
    Area area(1920, 200);
    for (auto _ : state) {
        area.manager->SetData(image.constData(), int(image.size()));
        benchmark::DoNotOptimize(area.manager->GetLayerCount());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * items);
    state.counters["image_bytes"] = double(image.size());
}
BENCHMARK(BM_LoadTimeline)->ArgName("items")->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_LoadAndFirstPaint1920x200(benchmark::State& state)
{
    const QByteArray image = fiveLayerImage();
    Area area(1920, 200);
    for (auto _ : state) {
        area.manager->SetData(image.constData(), int(image.size()));
        area.paint();
        benchmark::DoNotOptimize(area.target.constBits());
    }
}
BENCHMARK(BM_LoadAndFirstPaint1920x200)->Unit(benchmark::kMillisecond);

void BM_RepaintWhileScrolling1920x200(benchmark::State& state)
{
    const QByteArray image = fiveLayerImage();
    Area area(1920, 200);
    area.manager->SetData(image.constData(), int(image.size()));
    area.paint();
    int first = 0;
    const int span = kGroupsPerLayer * kGroupTicks - 1920 / 9;
    for (auto _ : state) {
        first = (first + 7) % span; // a play position leaving the window scrolls by a column or more
        area.manager->ScrollToCell(first);
        area.paint();
        benchmark::DoNotOptimize(area.target.constBits());
    }
    state.counters["repaints_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RepaintWhileScrolling1920x200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
