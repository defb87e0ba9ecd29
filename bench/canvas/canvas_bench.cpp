// The chart canvas on a large page: 500 motion and sub-chart boxes in a grid with 600
// connections, painted into an image at 100 % (a part visible) and 25 % (all of it), and one
// wheel step with the repaint that follows.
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
            connections += model.connectPoints(0, {ids[i], out(ids[i]), ids[i + kColumns], in(ids[i + kColumns])});
    }
    void paint()
    {
        QPainter p(&image);
        canvas.viewport()->render(&p);
    }
};

LargePage& page()
{
    static LargePage p;
    return p;
}

void BM_PaintPage(benchmark::State& state)
{
    LargePage& p = page();
    p.model.setZoomPercent(0, int(state.range(0)));
    for (auto _ : state)
        p.paint();
    state.counters["connections"] = double(p.model.activePage()->connections().size());
    state.counters["frames_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PaintPage)->Arg(100)->Arg(25)->Unit(benchmark::kMillisecond);

void BM_WheelStep(benchmark::State& state)
{
    LargePage& p = page();
    p.model.setZoomPercent(0, 50);
    int delta = 120;
    for (auto _ : state) {
        QWheelEvent wheel(QPointF(600, 400), QPointF(600, 400), {}, {0, delta}, Qt::NoButton, {}, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(p.canvas.viewport(), &wheel);
        p.paint();
        delta = -delta; // 50 % and 60 % in turn
    }
}
BENCHMARK(BM_WheelStep)->Unit(benchmark::kMillisecond);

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
