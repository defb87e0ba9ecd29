// Save and Open of an action document with 100 MB of music in 40 files: Save copies "Music"
// into the side folder, Open empties the working folders and fills "Music" from it. The
// component is the real one over fake editors; the program folder is a temporary one.
// BM_OpenDocument opens a document without music into the component with its real editors: a
// chart of N boxes and both event handlers with a chart of N / 2 boxes each.
#include "app/frame_components.h"
#include "common/testing/program_folder.h"
#include "app/orvel_robot_doc.h"
#include "app/orvel_robot_view.h"
#include "platform/paths.h"
#include "robotaction/robot_action_host.h"
#include "robotaction/testing/fake_editors.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
constexpr int kFiles = 40;
constexpr qint64 kTotalBytes = 100LL * 1024 * 1024;

// The member order matters: the temporary folder is declared first and so is removed last, and the
// fake editors are in force before the constructor body creates the view.
struct Bench {
    QTemporaryDir dir;
    qor::testing::FakeEditorsInForce editors;
    std::unique_ptr<FrameComponents> components;
    std::unique_ptr<COrvelRobotView> view;
    COrvelRobotDoc doc;

    Bench()
    {
        // The program folder must be redirected before programPath is called, or "Music" would be
        // made under another folder.
        qor::setProgramDirForTesting(dir.path() + QStringLiteral("/bin"));
        QDir().mkpath(qor::programPath(QStringLiteral("Music")));
        components = std::make_unique<FrameComponents>(FrameFactories{});
        view = std::make_unique<COrvelRobotView>(nullptr, *components, CreateRobotAction);
        view->create();
        doc.setView(view.get());
        // The casts hold only because the fake editors were in force when the view was created.
        // The chart of 20 boxes gives Save something to write besides the music.
        static_cast<qor::testing::FakeFlowControl*>(
            static_cast<qor::RobotActionHost*>(view->action())->chartEditor())
            ->image = qor::testing::chartWithBoxes(20);
    }
    ~Bench()
    {
        // The view was built on a reference to the components, so it goes first. The program
        // folder is a process-wide setting and is cleared so that it does not point at a deleted
        // directory.
        view.reset();
        components.reset();
        qor::setProgramDirForTesting(QString());
    }
    void fillMusic()
    {
        // 104857600 / 40 is exactly 2621440 bytes per file, so the byte rate computed from
        // kTotalBytes is right. A kFiles that does not divide the total would make it slightly too
        // high.
        const QByteArray block(int(kTotalBytes / kFiles), '\x5a');
        for (int i = 0; i < kFiles; ++i) {
            QFile f(qor::programPath(QStringLiteral("Music/track%1.mp3").arg(i)));
            if (!f.open(QIODevice::WriteOnly) || f.write(block) != block.size()) std::abort();
        }
    }
    QString document() const { return dir.path() + QStringLiteral("/acts/walk.qor"); }
};

void BM_SaveWithSideFolder(benchmark::State& state)
{
    Bench b;
    QDir().mkpath(b.dir.path() + QStringLiteral("/acts"));
    b.fillMusic();
    for (auto _ : state) {
        if (!b.doc.OnSaveDocument(b.document())) state.SkipWithError("save failed");
        state.PauseTiming();
        // The side folder is named after the document without its extension. It is removed with
        // the clock stopped, so each save copies all 40 files into a new folder. The document file
        // itself stays and is written over from the second save on.
        QDir(b.dir.path() + QStringLiteral("/acts/walk")).removeRecursively();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kTotalBytes);
}

void BM_OpenWithSideFolder(benchmark::State& state)
{
    Bench b;
    QDir().mkpath(b.dir.path() + QStringLiteral("/acts"));
    b.fillMusic();
    // One untimed save makes the document and its side folder, which all the opens then read.
    // "Music" is still full at this point, so even the first open has files to clear away.
    if (!b.doc.OnSaveDocument(b.document())) std::abort();
    for (auto _ : state) {
        if (b.doc.OnOpenDocument(b.document()) != COrvelRobotDoc::OpenResult::Opened)
            state.SkipWithError("open failed");
    }
    state.SetBytesProcessed(state.iterations() * kTotalBytes);
}

void BM_OpenDocument(benchmark::State& state)
{
    qor::setProgramDirForTesting(QStringLiteral(QOR_BENCH_PROGRAM_DIR));
    qor::testing::ProgramFolder folder;
    const int boxes = int(state.range(0));
    {
        FrameComponents components{FrameFactories{}};
        COrvelRobotView view(nullptr, components, CreateRobotAction);
        view.resize(1200, 800);
        view.create();
        COrvelRobotDoc doc;
        doc.setView(&view);
        // With boxes = 500 the main chart has 500 boxes and the two handlers 250 each, 1000 in
        // all. This is why the items processed are boxes * 2.
        const QByteArray bytes =
            qor::actiondoc::write(qor::testing::chartWithBoxes(boxes),
                                  qor::testing::eventsWith({0, 1}, qor::testing::chartWithBoxes(boxes / 2)));
        const QString path = folder.scratchPath(QStringLiteral("walk.qor"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) std::abort();
        // Closing flushes what QFile still buffers; without it the first open could read a short
        // file.
        f.close();
        for (auto _ : state) {
            if (doc.OnOpenDocument(path) != COrvelRobotDoc::OpenResult::Opened)
                state.SkipWithError("open failed");
        }
        // Asks the editors for their content, since the result of the open alone does not show
        // that they hold a document.
        if (view.documentBytes().isEmpty()) state.SkipWithError("no document after the open");
        view.releaseAction();
    }
    state.SetItemsProcessed(state.iterations() * boxes * 2);
}

BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMillisecond)->Arg(20)->Arg(500)->MinTime(2.0);
BENCHMARK(BM_SaveWithSideFolder)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OpenWithSideFolder)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform when the application object is constructed, so the variable must be
    // set before that. A value from the environment wins, which lets the benchmark run on a real
    // display.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
