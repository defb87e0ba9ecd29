// Reading and building, and writing, a large chart: 2 000 boxes and 2 500 connections over 40
// pages (a sub-chart tree), with motion, sub-chart and logic boxes.
#include "flowchart/chartmodel/chart_model.h"
#include "flowchart/chartmodel/testing/fake_block_windows.h"
#include "flowchart/records/logic_payloads.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

using namespace qor::flow;
using namespace qor::records;

namespace
{

// Builds the chart in three steps: the page tree, then the remaining boxes, then the connections.
// Pages must come first because the other two steps hand out their work by page. Nothing here is
// random, so each run measures the same bytes.
QByteArray largeChart()
{
    constexpr int kPages = 40, kBoxes = 2000, kConnections = 2500;
    FlowChartRecords chart;
    // 39 sub-chart boxes: page p's box opens page p + 1 or a sibling, making a tree of 40 pages.
    std::vector<int32_t> pages{0};
    int boxes = 0;
    for (int p = 1; p < kPages; ++p) {
        auto box = std::make_unique<CBaseBlock>();
        box->type = FlowChart;
        box->setNameText(QStringLiteral("sub %1").arg(p));
        // The parent is the page at (p - 1) / 2, which gives each page at most two children: pages
        // 1 and 2 hang under page 0, pages 3 and 4 under page 1. addBox makes the sub-page, so its
        // id can be read back only after the call.
        int32_t id = chart.addBox(pages[size_t((p - 1) / 2)], std::move(box));
        pages.push_back(chart.findBox(id)->subPageId);
        ++boxes;
    }
    QByteArray timeline(600, 'x');
    // The 39 sub-chart boxes already count towards kBoxes, so this loop adds 1961 more. i numbers
    // only these and deals them to the pages in turn.
    for (int i = 0; boxes < kBoxes; ++i, ++boxes) {
        auto box = std::make_unique<CBaseBlock>();
        box->x = (i * 37) % 900;
        box->y = (i * 53) % 600;
        box->setNameText(QStringLiteral("box %1").arg(i));
        // One box in five is a logic box. The payload kind runs through 1 to 3: i = 4 gives 2, i =
        // 9 gives 1, i = 14 gives 3.
        if (i % 5 == 4) {
            box->type = Logic;
            box->SetBoxData(emptyPayload(i % 3 + 1));
            settleLogicBox(*box);
        } else {
            box->SetBoxData(timeline);
        }
        chart.addBox(pages[size_t(i % kPages)], std::move(box));
    }
    // Connections from the OnStart point of each page's entry and between boxes (point 0 is
    // every box's OnStart input, and each box has an output of id 2 or above).
    int made = 0;
    // Each round joins boxes that lie `round` places apart, so no round repeats a pair from an
    // earlier one. A round adds only a few connections per page, hence several rounds. The loop
    // ends only if the pages hold enough boxes: raising kConnections or lowering kBoxes a lot
    // could leave it running forever.
    for (int round = 1; made < kConnections; ++round) {
        for (const auto& page : chart.pages()) {
            auto& b = page->boxes;
            for (size_t i = 0; i + size_t(round) < b.size() && made < kConnections; i += 7, ++made) {
                const CBaseBlock& from = *b[i];
                int32_t out = 2;
                for (const auto& port : from.ports.ports())
                    if (port.direction == Out) {
                        out = port.id;
                        break;
                    }
                page->connections.emplace_back(from.nodeId, out, b[i + size_t(round)]->nodeId, 0);
            }
        }
    }
    return chart.writeImage();
}

const QByteArray& image()
{
    // Built on the first call and kept until exit, so both benchmarks work on the same bytes and
    // the pointers taken from it stay valid.
    static const QByteArray bytes = largeChart();
    return bytes;
}

void BM_ReadAndBuild(benchmark::State& state)
{
    testing::FakeBlockWindows windows;
    ChartModel model(&windows);
    for (auto _ : state) {
        // The model is reused, so from the second pass on it already holds a chart when the read
        // starts.
        bool ok = model.readImage(image().constData(), int(image().size()));
        benchmark::DoNotOptimize(ok);
    }
    size_t connections = 0, nodes = 0;
    for (const auto& p : model.pages()) {
        connections += p->connections().size();
        // A built page has two nodes besides its boxes, so they are taken off to make the counter
        // comparable with kBoxes.
        nodes += p->nodes().size() - 2;
    }
    state.counters["pages"] = double(model.pages().size());
    state.counters["boxes"] = double(nodes);
    state.counters["connections"] = double(connections);
    state.counters["bytes"] = double(image().size());
}
BENCHMARK(BM_ReadAndBuild)->Unit(benchmark::kMillisecond);

void BM_Write(benchmark::State& state)
{
    testing::FakeBlockWindows windows;
    ChartModel model(&windows);
    // Read once before the loop, so that only the writing is timed.
    model.readImage(image().constData(), int(image().size()));
    for (auto _ : state) {
        QByteArray out = model.writeImage();
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_Write)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
