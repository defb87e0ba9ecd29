// The user page refills its whole tree after every save; this times that fill over a large set:
// 5 000 templates in 200 folders (25 each), half of them one level deeper, on its own and as the
// whole save (the file written, the tree refilled with its item images and expanded).
// BM_FillOneFolder fills a tree whose one folder holds many templates, at two sizes (items: the
// templates), so the growth of the cost shows.
#include "app/templatetree/template_files.h"
#include "app/templatetree/tree_dialogs.h"
#include "platform/paths.h"
#include "uibase/language.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace qor::templatetree;

namespace
{

constexpr int kFolders = 200;
constexpr int kPerFolder = 25;

// Writes the large set into folder set.
void writeTemplateSet(const QString& set)
{
    for (int f = 0; f < kFolders; ++f) {
        // Odd folders sit in a folder of their own that holds no file (flattened away).
        const QString folder =
            f % 2 ? QString("%1/outer%2/set%2").arg(set).arg(f) : QString("%1/set%2").arg(set).arg(f);
        QDir().mkpath(folder);
        for (int t = 0; t < kPerFolder; ++t) {
            QFile file(QString("%1/template%2.abc").arg(folder).arg(t));
            if (!file.open(QIODevice::WriteOnly) || file.write("bytes") != 5) std::abort();
        }
    }
}

// Builds the layout once per process.
const QString& templateSet()
{
    static QTemporaryDir dir;
    static const QString root = [] {
        const QString set = dir.path() + "/newFlow";
        writeTemplateSet(set);
        return set;
    }();
    return root;
}

int countItems(QTreeWidgetItem* item)
{
    int n = 1;
    for (int i = 0; i < item->childCount(); ++i)
        n += countItems(item->child(i));
    return n;
}

void BM_Fill5000TemplatesIn200Folders(benchmark::State& state)
{
    const QString& set = templateSet();
    QTreeWidget tree;
    int items = 0;
    for (auto _ : state) {
        tree.clear();
        FillState fill;
        FillTemplateTree(&tree, set, "newFlow", fill);
        if (fill.root) fill.root->setExpanded(true);
        items = fill.root ? countItems(fill.root) : 0;
    }
    // Root, one item per folder, one per template.
    if (items != 1 + kFolders + kFolders * kPerFolder) state.SkipWithError("the tree lacks items");
    state.counters["items"] = items;
}
BENCHMARK(BM_Fill5000TemplatesIn200Folders)->Unit(benchmark::kMillisecond);

// A set whose one folder "motion" holds `count` templates; made once per size and process.
QString oneFolderSet(int count)
{
    static QTemporaryDir dir;
    const QString set = QString("%1/set%2/newFlow").arg(dir.path()).arg(count);
    const QString folder = set + "/motion";
    if (!QDir(folder).exists()) {
        QDir().mkpath(folder);
        for (int t = 0; t < count; ++t) {
            QFile file(QString("%1/template%2.abc").arg(folder).arg(t));
            if (!file.open(QIODevice::WriteOnly) || file.write("bytes") != 5) std::abort();
        }
    }
    return set;
}

void BM_FillOneFolder(benchmark::State& state)
{
    const int count = int(state.range(0));
    const QString set = oneFolderSet(count);
    QTreeWidget tree;
    int items = 0;
    for (auto _ : state) {
        tree.clear();
        FillState fill;
        FillTemplateTree(&tree, set, "newFlow", fill);
        if (fill.root) fill.root->setExpanded(true);
        if (fill.folderItem) fill.folderItem->setExpanded(true);
        items = fill.root ? countItems(fill.root) : 0;
    }
    if (items != 2 + count) state.SkipWithError("the tree lacks items");
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
}
BENCHMARK(BM_FillOneFolder)->ArgName("items")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The whole save of a command box through the pane, in a program folder whose user flow set
// holds the large set.
void BM_SaveCommandBoxAndReload(benchmark::State& state)
{
    QTemporaryDir programDir;
    const QString real = qor::programDir();
    writeTemplateSet(programDir.path() + "/" + kNewFlowDir);
    qor::setProgramDirForTesting(programDir.path());
    ITreeNavigation* nav = nullptr;
    if (!CreateTreeNavigation(&nav)) std::abort();
    auto* pane = static_cast<CQORTreeCtrlDialog*>(nav);
    for (auto _ : state) {
        if (!nav->SaveCommandBoxFile(new char[5]{'b', 'y', 't', 'e', 's'}, 5, u"wave"))
            state.SkipWithError("the save failed");
    }
    QTreeWidgetItem* root = pane->newPage()->tree()->topLevelItem(0);
    const int items = root ? countItems(root) : 0;
    // The large set plus the "motion" folder item and the saved template.
    if (items != 3 + kFolders + kFolders * kPerFolder) state.SkipWithError("the tree lacks items");
    if (root && root->icon(0).isNull()) state.SkipWithError("the items have no image");
    state.counters["items"] = items;
    nav->Release();
    qor::setProgramDirForTesting(real);
}
BENCHMARK(BM_SaveCommandBoxAndReload)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qor::setProgramDirForTesting(QStringLiteral(QOR_BENCH_PROGRAM_DIR));
    QApplication app(argc, argv);
    InitLanguageStrings(qor::kLanguageEnglish); // the pane's templates, item images and texts
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
