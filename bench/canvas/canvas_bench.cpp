// The chart canvas on a large page: 500 motion and sub-chart boxes in a grid with 600
// connections, painted into an image at 100 % (a part visible) and 25 % (all of it), and one
// wheel step with the repaint that follows. BM_OpenChart opens a chart on the canvas (the image
// read, the last chart's scene gone, the pages and nodes built, the scene made and its events
// handled) at two sizes (items: the boxes of its page).
#include "flowchart/canvas/chart_canvas.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWheelEvent>

#include <cstdlib>
#include <memory>

using namespace qor::flow;
using namespace qor::records;

namespace
{

constexpr int kNodes = 500, kColumns = 25;

struct LargePage {
    ChartModel model;
    ChartCanvas canvas{&model};
    QImage image{1280, 800, QImage::Format_RGB32};

    LargePage()
    {
        canvas.resize(1280, 800);
        std::vector<int32_t> ids;
        for (int i = 0; i < kNodes; ++i) {
            auto box = std::make_unique<CBaseBlock>();
            box->type = i % 4 == 3 ? FlowChart : Motion;
            box->x = 160 + (i % kColumns) * 170;
            box->y = 40 + (i / kColumns) * 100;
            box->setNameText(QStringLiteral("box %1").arg(i));
            ids.push_back(model.addBox(std::move(box)));
        }
        auto out = [&](int32_t n) {
            for (const auto& p : model.activePage()->findNode(n)->points())
                if (p.type == kPointOut) return p.id;
            return 0;
        };
        auto in = [&](int32_t n) { return model.activePage()->findNode(n)->points().front().id; };
        int connections = 0;
        for (int i = 0; i + 1 < kNodes; ++i)
            connections += model.connectPoints(0, {ids[i], out(ids[i]), ids[i + 1], in(ids[i + 1])});
        for (int i = 0; connections < 600 && i + kColumns < kNodes; i += 3)
            connections +=
                model.connectPoints(0, {ids[i], out(ids[i]), ids[i + kColumns], in(ids[i + kColumns])});
    }
    void paint()
    {
        QPainter p(&image);
        canvas.viewport()->render(&p);
    }
};

// Made on first use and gone before the application object (a widget must not outlive it).
std::unique_ptr<LargePage>& largePage()
{
    static std::unique_ptr<LargePage> p;
    return p;
}

LargePage& page()
{
    if (!largePage()) largePage() = std::make_unique<LargePage>();
    return *largePage();
}

void BM_PaintPage(benchmark::State& state)
{
    LargePage& p = page();
    p.model.setZoomPercent(0, int(state.range(0)));
    for (auto _ : state)
        p.paint();
    state.counters["connections"] = double(p.model.activePage()->connections().size());
    state.counters["frames_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PaintPage)->Arg(100)->Arg(25)->Unit(benchmark::kMillisecond);

void BM_WheelStep(benchmark::State& state)
{
    LargePage& p = page();
    p.model.setZoomPercent(0, 50);
    int delta = 120;
    for (auto _ : state) {
        QWheelEvent wheel(QPointF(600, 400), QPointF(600, 400), {}, {0, delta}, Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(p.canvas.viewport(), &wheel);
        p.paint();
        delta = -delta; // 50 % and 60 % in turn
    }
}
BENCHMARK(BM_WheelStep)->Unit(benchmark::kMillisecond);

// A chart whose root page holds `boxes` motion boxes in rows of 25, each joined to the next.
QByteArray chartImage(int boxes)
{
    FlowChartRecords chart;
    FlowPageRecord* root = chart.findPage(0);
    for (int i = 0; i < boxes; ++i) {
        auto box = std::make_unique<CBaseBlock>();
        box->nodeId = i + 1;
        box->x = 160 + (i % kColumns) * 170;
        box->y = 40 + (i / kColumns) * 100;
        box->setNameText(QStringLiteral("box %1").arg(i));
        root->addBox(std::move(box));
    }
    // A new box's ports: OnStart in (0), OnCancel in (1), OnStop out (2).
    for (int i = 1; i < boxes; ++i)
        root->connections.emplace_back(i, 2, i + 1, 0);
    return chart.writeImage();
}

void BM_OpenChart(benchmark::State& state)
{
    const int items = int(state.range(0));
    const QByteArray image = chartImage(items);
    ChartModel model;
    ChartCanvas canvas(&model);
    canvas.resize(1280, 800);
    for (auto _ : state) {
        if (!model.readImage(image.constData(), int(image.size()))) state.SkipWithError("image refused");
        // What the event loop does before the user sees the chart (the items are polished).
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(canvas.pageScene(0));
    }
    const ChartPage* shown = model.activePage();
    if (!shown || int(shown->nodes().size()) != items + 2 || int(shown->connections().size()) != items - 1)
        state.SkipWithError("the page lacks nodes or connections");
    if (!canvas.pageScene(0) || canvas.nodeRect(items).isEmpty())
        state.SkipWithError("the scene lacks nodes");
    state.SetItemsProcessed(int64_t(state.iterations()) * items);
}
BENCHMARK(BM_OpenChart)->ArgName("items")->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    largePage().reset();
    return 0;
}
