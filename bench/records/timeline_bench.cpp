// Writing and reading a timeline image of 10 000 motion blocks (100 groups of 100 frames, each a
// 20-motor pose): the size of a long action.
#include "common/motor_angle_frame_io.h"
#include "motioneditor/records/timeline_image.h"

#include <benchmark/benchmark.h>

using namespace qor::records;

namespace
{

// The two counts multiply to the 10 000 blocks that the benchmark names promise, so a change to
// either one makes those names false.
constexpr int kGroups = 100;
constexpr int kBlocksPerGroup = 100;

TimelineImage makeTimeline()
{
    TimelineImage t; // ruler + motion
    MotorAngleFrame pose;
    for (uint32_t id = 1; id <= uint32_t(kRobotMotorCount); ++id)
        pose.pairs.push_back({id, int32_t(90 + id)});
    QByteArray ext = writeMotorAngleFrame(pose);
    // A default-constructed timeline already has its motion layer, so the result is used without a
    // check; the pointer is borrowed from the layer.
    CActionBlockDataManager* motion = t.layer(LayerType::Motion)->groups.get();
    for (int g = 1; g <= kGroups; ++g) {
        auto* group = new CActionBlockGroupManager;
        group->id = g;
        // Starts lie 1000 apart, while a group's blocks add up to 100 x (5 + 1) = 600, so
        // neighbouring groups do not overlap.
        group->startTime = g * 1000;
        group->setName(QStringLiteral("name %1").arg(g));
        for (int b = 1; b <= kBlocksPerGroup; ++b) {
            auto* block = new CActionBlockData;
            block->id = b;
            block->runTime = 5;
            block->stopTime = 1;
            block->setName(QStringLiteral("1111"));
            block->SetExtData(ext.constData(), int(ext.size()));
            group->AddBlock(block);
        }
        // The end time depends on the blocks, so it is worked out once the last one is in.
        group->RecalcEndTime();
        motion->AddGroup(group);
    }
    return t;
}

void BM_WriteTimeline10kBlocks(benchmark::State& state)
{
    // Built before the loop, so that only toBytes is timed.
    TimelineImage t = makeTimeline();
    qsizetype bytes = 0;
    for (auto _ : state) {
        QByteArray image = t.toBytes();
        bytes = image.size();
        benchmark::DoNotOptimize(image.constData());
    }
    // The timeline does not change between passes, so the last image's size holds for each of
    // them.
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    state.counters["image_bytes"] = double(bytes);
}
BENCHMARK(BM_WriteTimeline10kBlocks)->Unit(benchmark::kMillisecond);

void BM_ReadTimeline10kBlocks(benchmark::State& state)
{
    QByteArray image = makeTimeline().toBytes();
    for (auto _ : state) {
        // A fresh object per pass keeps earlier layers out of the read; its construction and
        // destruction are timed too.
        TimelineImage t;
        if (t.read(image.constData(), int(image.size())) != TimelineImage::ReadResult::Read)
            state.SkipWithError("image refused");
        benchmark::DoNotOptimize(t.layers().data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * image.size());
}
BENCHMARK(BM_ReadTimeline10kBlocks)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
