// The user page refills its whole tree after every save; this times that fill over a large set:
// 5 000 templates in 200 folders (25 each), half of them one level deeper.
#include "app/templatetree/template_files.h"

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

// Builds the layout once per process.
const QString& templateSet()
{
    static QTemporaryDir dir;
    static const QString root = [] {
        const QString set = dir.path() + "/newFlow";
        for (int f = 0; f < kFolders; ++f) {
            // Odd folders sit in a folder of their own that holds no file (flattened away).
            const QString folder = f % 2 ? QString("%1/outer%2/set%2").arg(set).arg(f)
                                         : QString("%1/set%2").arg(set).arg(f);
            QDir().mkpath(folder);
            for (int t = 0; t < kPerFolder; ++t) {
                QFile file(QString("%1/template%2.abc").arg(folder).arg(t));
                if (!file.open(QIODevice::WriteOnly) || file.write("bytes") != 5) std::abort();
            }
        }
        return set;
    }();
    return root;
}

int countItems(QTreeWidgetItem* item)
{
    int n = 1;
    for (int i = 0; i < item->childCount(); ++i) n += countItems(item->child(i));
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
