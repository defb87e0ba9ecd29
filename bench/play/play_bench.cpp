// The play engine's tick period on the real clock: a motion layer of 1 000 one-tick blocks played
// through the layer area at 10 ms per cell, each block's pose timed as it reaches the 3D view on
// the tick thread. The tick sleeps a whole period before it works, so the play drifts by the work
// of each tick; reported: the mean period, the mean drift per tick and over the play, and the
// 99th percentile of a period's distance from the nominal 10 ms.
//   build/bench/play_bench
#include "common/testing/fake_robot3d_view.h"
#include "motioneditor/layerarea/layer_manager.h"
#include "motioneditor/records/motor_angle_frame_io.h"
#include "platform/message.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <vector>

using namespace qor::motion;
using namespace qor::records;

namespace
{

constexpr int kTicks = 1000;
constexpr int kMsPerCell = 10;

// Times every pose the tick thread hands over.
class TimingView : public qor::testing::FakeRobot3dView
{
public:
    using Clock = std::chrono::steady_clock;
    void PlayMotorAngles(const char*, int, int) override
    {
        std::lock_guard lock(m_mutex);
        m_times.push_back(Clock::now());
    }
    std::vector<Clock::time_point> times() const
    {
        std::lock_guard lock(m_mutex);
        return m_times;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Clock::time_point> m_times;
};

void fillMotionLayer(CActionBlockDataManager* groups)
{
    MotorAngleFrame pose;
    for (uint32_t id = 1; id <= uint32_t(kRobotMotorCount); ++id)
        pose.pairs.push_back({id, int32_t(100 + id)});
    const QByteArray bytes = writeMotorAngleFrame(pose);
    auto* group = new CActionBlockGroupManager;
    group->id = 1;
    for (int b = 1; b <= kTicks + 1; ++b) {
        auto* block = new CActionBlockData;
        block->id = b;
        block->runTime = 1;
        block->SetExtData(bytes.constData(), int(bytes.size()));
        group->AddBlock(block);
    }
    group->RecalcEndTime();
    groups->AddGroup(group);
}

void BM_TickPeriod10ms(benchmark::State& state)
{
    for (auto _ : state) {
        QWidget parent;
        parent.resize(900, 100);
        auto* manager = new CUILayerManager;
        manager->Create(&parent, nullptr);
        manager->GetCWnd()->setGeometry(0, 0, 900, 100);
        manager->AddLayer(0);
        manager->AddLayer(1);
        fillMotionLayer(manager->GetLayerByType(1)->GetBlockDataManager());
        manager->SetMsPerCell(kMsPerCell);
        TimingView view;
        manager->SetRobot3dView(&view);
        manager->StartPlay(1, nullptr);
        // The window thread handles the positions meanwhile, as in the editor.
        const bool done = qor::pumpingWait([&] { return view.times().size() > size_t(kTicks); }, 60000);
        manager->StopPlay();
        manager->Release();
        if (!done) {
            state.SkipWithError("the play did not reach its last tick");
            break;
        }
        const auto times = view.times();
        std::vector<double> periods;
        for (size_t i = 1; i <= size_t(kTicks); ++i)
            periods.push_back(std::chrono::duration<double, std::milli>(times[i] - times[i - 1]).count());
        double sum = 0;
        for (double p : periods)
            sum += p;
        const double mean = sum / periods.size();
        std::vector<double> jitter;
        for (double p : periods)
            jitter.push_back(std::abs(p - kMsPerCell));
        std::sort(jitter.begin(), jitter.end());
        const double total = std::chrono::duration<double, std::milli>(times[kTicks] - times[0]).count();
        state.SetIterationTime(total / 1000.0);
        state.counters["mean_period_ms"] = mean;
        state.counters["mean_drift_ms_per_tick"] = mean - kMsPerCell;
        state.counters["drift_over_1000_ticks_ms"] = total - double(kTicks) * kMsPerCell;
        state.counters["p99_jitter_ms"] = jitter[size_t(std::ceil(0.99 * jitter.size())) - 1];
        state.counters["max_jitter_ms"] = jitter.back();
    }
}
BENCHMARK(BM_TickPeriod10ms)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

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
