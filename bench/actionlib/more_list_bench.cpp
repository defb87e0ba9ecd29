// The paged list taking a reply of many actions: the tiles made, laid out and painted until
// shown. A page is ten actions when the library asks, but a reply holds what the service sent;
// the family takes the number of actions as `items` to show how the cost grows with it.
//
//   build/bench/more_list_bench
#include "actionlib/detail/dlg_act_more_list.h"
#include "actionlib/home/list_reply.h"
#include "actionlib/lib/act_update_mangr.h"
#include "actionlib/lib/registered_names.h"
#include "platform/message.h"
#include "library_program_folder.h"
#include "platform/paths.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace
{

constexpr int kItems = 1000;
constexpr DWORD kToken = 7;

// The list as its container makes it, taking the bench's replies as its latest query's.
class BenchList : public CDlgActMoreListPanel
{
public:
    using CDlgActMoreListPanel::CDlgActMoreListPanel;
    bool IsLatestQuery(DWORD token) const override { return token == kToken; }
};

std::vector<ActItemData> actions(int count)
{
    std::vector<ActItemData> out;
    for (int i = 0; i < count; ++i) {
        ActItemData item;
        item.nItemId = uint32_t(i + 1);
        item.sGuid = QStringLiteral("guid-%1").arg(i);
        item.sName = QStringLiteral("Action %1").arg(i);
        item.sDesc = QStringLiteral("A dance in %1 steps").arg(i % 17 + 3);
        item.nType = 1 + i % 3;
        out.push_back(item);
    }
    return out;
}

void BM_MoreListReplyUntilShown(benchmark::State& state)
{
    const int count = int(state.range(0));
    const std::vector<ActItemData> items = actions(count);
    QWidget window;
    window.resize(1000, 700);
    auto* filter = new CDlgActMoreListOptionBar;
    filter->Create(QRect(0, 0, 1000, 80), &window, 1);
    auto* page = new CDlgActMoreListPageBar;
    page->Create(QRect(0, 650, 1000, 50), &window, 2);
    auto* list = new BenchList(filter, page);
    list->Create(QRect(0, 80, 1000, 570), &window, 3);
    filter->SetOwner(list);
    page->SetOwner(list);
    window.show();
    QApplication::processEvents();
    ListReplyParam reply;
    reply.requester = kToken;
    reply.items = &items;
    for (auto _ : state) {
        qor::SendMessage(qor::windowHandle(list), NOTIFY_MSG_ACTLIB_QUERYLIST_RECV, 1,
                         reinterpret_cast<LPARAM>(&reply));
        window.repaint();
        QApplication::processEvents();
    }
    if (list->GetItemCount() != size_t(count) || list->GetTiles().empty()) state.SkipWithError("no tiles");
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_MoreListReplyUntilShown)
    ->ArgName("items")
    ->Arg(kItems)
    ->Arg(10 * kItems)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    useLibraryProgramFolder(dir, QOR_PICTURES_DIR);
    QApplication app(argc, argv);
    // An action folder without a downloaded list: every tile offers its download.
    QDir().mkpath(dir.filePath(QStringLiteral("acts")));
    SetActPath(dir.filePath(QStringLiteral("acts/")));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
