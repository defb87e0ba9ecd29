// How long a file transfer takes beyond its pacing. A push sends 102400 bytes, then pauses
// 100 ms; a receive takes 10240 bytes, then pauses 100 ms. From Start to the final event a
// transfer of n chunks holds n - 1 pauses; everything else (connect, thread start, reads,
// sends, writes, the sleeps' own lateness) is the time beyond the pacing.
//
//   build/bench/filetransfer_bench
#include "common/robot_file_transfer.h"
#include "robotsim_driver.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>

namespace
{

// A loopback address, used both for the robot double to listen on and for the transfers to connect
// to, so no traffic leaves the machine.
constexpr auto kHost = "127.0.0.73";

// Turns the callbacks of a transfer into one blocking wait. m_done is never set back, so an object
// serves a single transfer and each iteration makes a new one.
class FinalEvent : public IQORFileTransferEvent
{
public:
    void OnSendProgress(QString, int bytes, float, int, int state) override { note(bytes, state); }
    void OnReceiveProgress(QString, int bytes, float, int, int state) override { note(bytes, state); }
    void OnTransferText(QString) override {}

    // Waits for the final event; its time (steady clock) and state.
    std::chrono::steady_clock::time_point wait(int* state, int* bytes)
    {
        std::unique_lock lock(m_mutex);
        // The predicate covers a final event that arrives before the wait begins, as well as
        // spurious wake-ups.
        m_cv.wait(lock, [&] { return m_done; });
        *state = m_state;
        *bytes = m_bytes;
        return m_at;
    }

private:
    void note(int bytes, int state)
    {
        // Progress events are dropped before the lock is taken, so they cost the transfer next to
        // nothing.
        if (state != TRANSFER_DONE && state != TRANSFER_FAILED) return;
        std::lock_guard lock(m_mutex);
        // The time is taken where the event arrives, so the delay until the waiting thread wakes
        // is not counted as transfer time.
        m_at = std::chrono::steady_clock::now();
        m_state = state;
        m_bytes = bytes;
        m_done = true;
        // Notifying with the lock held keeps the waiter from returning, and its stack object from
        // being destroyed, while the condition variable is still in use here.
        m_cv.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_done = false;
    int m_state = 0;
    int m_bytes = 0;
    std::chrono::steady_clock::time_point m_at;
};

// The double is started once, on the first call, and shared by both benchmarks. A failed start is
// only printed; the transfers after it then report their own errors.
RobotSim& sim()
{
    static RobotSim s;
    static bool started = [] {
        RobotSim::Options o;
        o.host = kHost;
        if (!s.start(o)) std::fprintf(stderr, "robot double: %s\n", qPrintable(s.lastError()));
        return true;
    }();
    (void)started;
    return s;
}

// Per iteration the transfer time; averaged over the iterations the time beyond the pacing.
struct Beyond {
    double pacing;
    double sumSec = 0;
    double worstPct = 0;
    int runs = 0;
    void add(benchmark::State& state, double totalSec)
    {
        // The benchmarks use manual time, so this call is what the library reports as the duration
        // of the iteration.
        state.SetIterationTime(totalSec);
        sumSec += totalSec - pacing;
        // With a pacing of 5.1 s, a transfer of 5.355 s is 0.255 s or 5 % beyond it. The pacing is
        // a divisor, so a transfer needs at least two chunks.
        worstPct = std::max(worstPct, 100.0 * (totalSec - pacing) / pacing);
        ++runs;
    }
    void report(benchmark::State& state, int chunks) const
    {
        state.counters["chunks"] = chunks;
        state.counters["pacing_s"] = pacing;
        state.counters["beyond_s"] = runs ? sumSec / runs : 0;
        state.counters["beyond_pct"] = runs ? 100.0 * sumSec / runs / pacing : 0;
        state.counters["worst_pct"] = worstPct;
    }
};

void BM_Push5MB(benchmark::State& state)
{
    const int size = 5 * 1024 * 1024;
    // Rounds up: 5242880 / 102400 is 51.2, so 52 chunks with 51 pauses between them, a pacing of
    // 5.1 s.
    const int chunks = (size + 102399) / 102400;
    const double pacing = (chunks - 1) * 0.1;
    QTemporaryDir dir;
    const QString file = dir.filePath("push.bin");
    {
        // The block closes the file, so all its bytes are written before a push opens it.
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(size, 'p'));
    }
    Beyond beyond{pacing};
    for (auto _ : state) {
        // The double must expect the file before Start, since the push may connect at once.
        sim().command({{"cmd", "expect_push"}, {"name", "push.bin"}, {"size", size}});
        FinalEvent events;
        CIQORFileDownloadSession* push = nullptr;
        CreateQORSendFileSocket(&push);
        const auto start = std::chrono::steady_clock::now();
        push->Start(kHost, sim().pushPort(), 5, &events, nullptr, file.toUtf8().constData());
        int final = 0, bytes = 0;
        const auto end = events.wait(&final, &bytes);
        // The session was given a pointer to `events`, so it is released before that object goes
        // out of scope at the end of the iteration.
        push->Release();
        if (final != TRANSFER_DONE || bytes != size) state.SkipWithError("the push did not finish");
        beyond.add(state, std::chrono::duration<double>(end - start).count());
    }
    beyond.report(state, chunks);
}

void BM_Receive1MB(benchmark::State& state)
{
    const int size = 1024 * 1024;
    // 1048576 / 10240 is 102.4, so 103 chunks and a pacing of 10.2 s.
    const int chunks = (size + 10239) / 10240;
    const double pacing = (chunks - 1) * 0.1;
    QTemporaryDir dir;
    const QString local = dir.filePath("fetch.bin");
    // The file is described to the double once, while the offer inside the loop is made anew for
    // each receive.
    sim().set({{"files", QJsonObject{{"fetch.bin", QJsonObject{{"size", size}}}}}});
    Beyond beyond{pacing};
    for (auto _ : state) {
        sim().command({{"cmd", "offer_fetch"}, {"name", "fetch.bin"}});
        FinalEvent events;
        CIQORFileUpLoadSession* receive = nullptr;
        CreateQORFileUpLoadSocket(&receive);
        const auto start = std::chrono::steady_clock::now();
        receive->Start(kHost, sim().fetchPort(), 50, &events, nullptr, local.toUtf8().constData(), size);
        int final = 0, bytes = 0;
        const auto end = events.wait(&final, &bytes);
        receive->Release();
        if (final != TRANSFER_DONE || bytes != size) state.SkipWithError("the receive did not finish");
        beyond.add(state, std::chrono::duration<double>(end - start).count());
    }
    beyond.report(state, chunks);
}

// The iterations are fixed because the pacing alone makes three pushes last over 15 s and three
// receives over 30 s; the library would otherwise choose the count itself.
BENCHMARK(BM_Push5MB)->UseManualTime()->Iterations(3)->Unit(benchmark::kSecond);
BENCHMARK(BM_Receive1MB)->UseManualTime()->Iterations(3)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv); // the double's process is driven through Qt
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
