// The play engine's tick period on the real clock: a motion layer of one-tick blocks played
// through the layer area at 10 ms per cell, each block's pose timed as it reaches the 3D view on
// the tick thread. Reported: the mean period, the mean drift per tick and over the play, the 99th
// percentile of a period's distance from the nominal 10 ms, and each tick's lateness behind its
// place on the schedule (the first pose's time plus k x 10 ms): its 99th percentile and maximum.
// BM_TickPeriod10ms plays 1 000 ticks, BM_Play60s 6 000 (a minute's play; its end's overrun).
//   build/bench/play_bench
#include "common/testing/fake_robot3d_view.h"
#include "motioneditor/layerarea/layer_manager.h"
#include "common/motor_angle_frame_io.h"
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

void fillMotionLayer(CActionBlockDataManager* groups, int ticks)
{
    MotorAngleFrame pose;
    for (uint32_t id = 1; id <= uint32_t(kRobotMotorCount); ++id)
        pose.pairs.push_back({id, int32_t(100 + id)});
    const QByteArray bytes = writeMotorAngleFrame(pose);
    auto* group = new CActionBlockGroupManager;
    group->id = 1;
    for (int b = 1; b <= ticks + 1; ++b) {
        auto* block = new CActionBlockData;
        block->id = b;
        block->runTime = 1;
        block->SetExtData(bytes.constData(), int(bytes.size()));
        group->AddBlock(block);
    }
    group->RecalcEndTime();
    groups->AddGroup(group);
}

double percentile99(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[size_t(std::ceil(0.99 * values.size())) - 1];
}

void playTicks(benchmark::State& state, int ticks)
{
    for (auto _ : state) {
        QWidget parent;
        parent.resize(900, 100);
        auto* manager = new CUILayerManager;
        manager->Create(&parent, nullptr);
        manager->GetCWnd()->setGeometry(0, 0, 900, 100);
        manager->AddLayer(0);
        manager->AddLayer(1);
        fillMotionLayer(manager->GetLayerByType(1)->GetBlockDataManager(), ticks);
        manager->SetMsPerCell(kMsPerCell);
        TimingView view;
        manager->SetRobot3dView(&view);
        manager->StartPlay(1, nullptr);
        // The window thread handles the positions meanwhile, as in the editor.
        const bool done = qor::pumpingWait([&] { return view.times().size() > size_t(ticks); },
                                           DWORD(ticks) * kMsPerCell + 60000);
        manager->StopPlay();
        manager->Release();
        if (!done) {
            state.SkipWithError("the play did not reach its last tick");
            break;
        }
        const auto times = view.times();
        std::vector<double> periods;
        for (size_t i = 1; i <= size_t(ticks); ++i)
            periods.push_back(std::chrono::duration<double, std::milli>(times[i] - times[i - 1]).count());
        double sum = 0;
        for (double p : periods)
            sum += p;
        const double mean = sum / periods.size();
        std::vector<double> jitter;
        for (double p : periods)
            jitter.push_back(std::abs(p - kMsPerCell));
        std::vector<double> lateness;
        for (size_t k = 1; k <= size_t(ticks); ++k)
            lateness.push_back(std::chrono::duration<double, std::milli>(times[k] - times[0]).count() -
                               double(k) * kMsPerCell);
        const double total = std::chrono::duration<double, std::milli>(times[ticks] - times[0]).count();
        state.SetIterationTime(total / 1000.0);
        state.counters["mean_period_ms"] = mean;
        state.counters["mean_drift_ms_per_tick"] = mean - kMsPerCell;
        state.counters["drift_over_play_ms"] = total - double(ticks) * kMsPerCell;
        state.counters["p99_jitter_ms"] = percentile99(jitter);
        state.counters["max_jitter_ms"] = *std::max_element(jitter.begin(), jitter.end());
        state.counters["p99_lateness_ms"] = percentile99(lateness);
        state.counters["max_lateness_ms"] = *std::max_element(lateness.begin(), lateness.end());
    }
}

void BM_TickPeriod10ms(benchmark::State& state)
{
    playTicks(state, 1000);
}
BENCHMARK(BM_TickPeriod10ms)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_Play60s(benchmark::State& state)
{
    playTicks(state, 6000);
}
BENCHMARK(BM_Play60s)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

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
