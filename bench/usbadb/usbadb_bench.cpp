// Device-state queries per second against a running adb server (Debian's adb on a free port
// of 127.0.0.1, in a program folder of the benchmark's own), and a forward for scale: every
// forward runs adb as a child process.
//
//   build/bench/usbadb_bench
#include "common/testing/loopback_ports.h"
#include "common/usb_detection.h"
#include "platform/paths.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace
{

// A program folder whose adb server runs for the whole benchmark.
struct AdbServer {
    QTemporaryDir dir;
    int port = qor::testing::freeLoopbackPort();
    IQORUsbDetection* usb = nullptr;
    bool ok = false;

    AdbServer()
    {
        // The build's program folder links Debian's adb.
        const QString adb =
            QFileInfo(QStringLiteral(QOR_PROGRAM_DIR "/fastbootfile/adb")).canonicalFilePath();
        QDir(dir.path()).mkpath(QStringLiteral("Robot"));
        QDir(dir.path()).mkpath(QStringLiteral("fastbootfile"));
        QFile ini(dir.filePath(QStringLiteral("Robot/Config.ini")));
        if (!ini.open(QIODevice::WriteOnly) || adb.isEmpty() ||
            !QFile::link(adb, dir.filePath(QStringLiteral("fastbootfile/adb"))))
            return;
        ini.write(QStringLiteral("[Adb]\nServerPort=%1\n").arg(port).toUtf8());
        ini.close();
        qor::setProgramDirForTesting(dir.path());
        ok = CreateIQORUsbDetection(&usb) && usb && usb->RestartAdbServer() == kUsbResultOk;
    }
    ~AdbServer()
    {
        if (usb) usb->FreeAdbPort(); // asks the server to leave
        if (usb) usb->Release();
    }
};

AdbServer& server()
{
    static AdbServer s;
    return s;
}

void BM_GetDeviceState(benchmark::State& state)
{
    if (!server().ok) {
        state.SkipWithError("no adb server could be started");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(server().usb->GetDeviceState());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetDeviceState)->UseRealTime();

void BM_ForwardWithoutDevice(benchmark::State& state)
{
    if (!server().ok) {
        state.SkipWithError("no adb server could be started");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(server().usb->Forward(6100, 6100));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ForwardWithoutDevice)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
