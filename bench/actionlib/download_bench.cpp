// What unpacking adds to a download: a 50 MB action package (one stored entry of random bytes,
// so nothing compresses) fetched from the web double over loopback, once as the bare request
// and once through DownloadAndUnpack into an item folder (progress to a task, the archive read
// from memory, the entries written and moved into place).
//
//   build/bench/download_bench
#include "actionlib/lib/act_tasks.h"
#include "actionlib/lib/act_update_mangr.h"
#include "actionlib/lib/library_web_api.h"
#include "actionlib/web/http_oper.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "tools/websim/websim_process.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{

// Times two ways of getting the same package, so that their difference is the cost of unpacking.
// main builds one Setup, which writes the configuration and catalogue, starts the web double and
// asks it for the package address; both benchmarks then reach it through g_setup. Each runs a
// fixed eight iterations and adds up bytes, so the report gives a throughput beside the time.
constexpr int kPackageKb = 50 * 1024;

// Members are destroyed in reverse order, so the double's process object goes before dir removes
// the folder holding the ini and catalogue.
struct Setup {
    QTemporaryDir dir;
    std::unique_ptr<qor::testing::WebSimProcess> sim;
    QString url;
    QString actPath;
};
Setup* g_setup = nullptr;

bool makeSetup(Setup& s)
{
    const QString program = s.dir.filePath(QStringLiteral("bin"));
    const QString ini = program + QStringLiteral("/Robot/Config.ini");
    QDir().mkpath(program + QStringLiteral("/Robot"));
    qor::WritePrivateProfileString(QStringLiteral("ActionLibrary"), QStringLiteral("SignKey"),
                                   QStringLiteral("bench-only-key-1"), ini);
    qor::WritePrivateProfileString(QStringLiteral("UserService"), QStringLiteral("SignKey"),
                                   QStringLiteral("bench-only-key-2"), ini);
    qor::setProgramDirForTesting(program);

    QFile catalogue(s.dir.filePath(QStringLiteral("catalogue.json")));
    if (!catalogue.open(QIODevice::WriteOnly)) return false;
    catalogue.write(QStringLiteral(R"({"actions": [{"id": 1, "slug": "big", "name": "big", "name_en": "big",
        "desc": "", "type": 1, "time": 1, "date": 1490000000000, "media": "image", "praise": 0,
        "comments": 0, "package_kb": %1}], "apps": [], "users": []})")
                        .arg(kPackageKb)
                        .toUtf8());
    // Writes to a QFile are buffered; closing it hands over the whole catalogue before the double
    // is started with its name.
    catalogue.close();

    qor::testing::WebSimOptions options;
    options.configIni = ini;
    options.extraArgs = {QStringLiteral("--catalogue"), catalogue.fileName(), QStringLiteral("--max-skew"),
                         QStringLiteral("0")};
    s.sim = std::make_unique<qor::testing::WebSimProcess>(options);
    QString error;
    if (!s.sim->start(&error)) {
        std::fprintf(stderr, "web double: %s\n", qPrintable(error));
        return false;
    }
    s.url = QString::fromStdString(s.sim->catalogue()["actions"][0]["package_url"].asString());
    // The closing slash matters: FetchAndUnpack appends big/big.zip straight to this path.
    s.actPath = s.dir.filePath(QStringLiteral("acts/"));
    return QDir().mkpath(s.actPath);
}

void BareFetch(benchmark::State& state)
{
    CHttpOper oper;
    const std::string body = DownloadRequestBody();
    for (auto _ : state) {
        char* reply = nullptr;
        uint32_t size = 0;
        if (!CHttpOper::HttpRequest(g_setup->url, &reply, &oper, CHttpOper::VerbGet, body.c_str(), &size,
                                    nullptr))
            state.SkipWithError("fetch failed");
        // SkipWithError does not leave the loop body, so this also runs after a failed fetch;
        // reply starts as null, which free accepts.
        std::free(reply);
        state.SetBytesProcessed(state.bytes_processed() + size);
    }
}

void FetchAndUnpack(benchmark::State& state)
{
    CActUpdateMangr subject; // no observers: the progress reports cost only their arithmetic
    ActItemData item;
    item.sDownloadUrl = g_setup->url;
    CActDownloadTask task(&subject, item);
    const QString target = g_setup->actPath + QStringLiteral("big/big.zip");
    for (auto _ : state) {
        if (DownloadAndUnpack(subject.HttpOper(), g_setup->url, &task, target) != 1)
            state.SkipWithError("download failed");
        state.PauseTiming();
        // Each pass starts without the item folder, as the first did, and the deletion stays off
        // the clock.
        QDir(g_setup->actPath + QStringLiteral("big")).removeRecursively();
        state.ResumeTiming();
        // Counts the nominal 51200 * 1024 = 52428800 bytes, whereas BareFetch adds the size it
        // received.
        state.SetBytesProcessed(state.bytes_processed() + qint64(kPackageKb) * 1024);
    }
}

// Wall time includes the waiting for the double, which CPU time would miss.
BENCHMARK(BareFetch)->Unit(benchmark::kMillisecond)->Iterations(8)->UseRealTime();
BENCHMARK(FetchAndUnpack)->Unit(benchmark::kMillisecond)->Iterations(8)->UseRealTime();

} // namespace

// The setup is made before the flags are read, so even a run that only lists the benchmarks starts
// the double first; if that fails, nothing is measured and the exit code is 1.
int main(int argc, char** argv)
{
    // No application object: the library's load-time set-up stays out of the measurement.
    Setup setup;
    if (!makeSetup(setup)) return 1;
    g_setup = &setup;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_setup = nullptr;
    return 0;
}
