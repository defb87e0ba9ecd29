// The event editor switching between its two handlers, each with a chart of 500 boxes and 499
// connections: the chart left is stored, a flow-chart editor is made and the other chart loaded.
// "component" uses the flow-chart editor component; "canvas" a stand-in that reads the chart into
// a chart model and builds only the canvas's scene.
#include "flowchart/eventeditor/main_dialog.h"
#include "flowchart/eventeditor/tests/canvas_flow_control.h"

#include "platform/paths.h"
#include "uibase/language.h"
#include "flowchart/eventeditor/tools_dialog.h"
#include "common/byte_io.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>

#include <cstdlib>
#include <memory>

using namespace qor::events;

namespace
{

constexpr int kBoxes = 500;

// The prefix goes into the box names, so the two handlers' charts differ in content and not just
// in the handler that owns them.
QByteArray largeChart(const QString& prefix)
{
    qor::flow::ChartModel model;
    std::vector<int32_t> ids;
    for (int i = 0; i < kBoxes; ++i) {
        auto box = std::make_unique<qor::records::CBaseBlock>();
        box->x = 160 + (i % 25) * 170;
        box->y = 40 + (i / 25) * 100;
        box->setNameText(QStringLiteral("%1 %2").arg(prefix).arg(i));
        ids.push_back(model.addBox(std::move(box)));
    }
    // Gives the id of the node's first point of the wanted type, or 0 if it has none.
    auto point = [&](int32_t n, int type) {
        for (const auto& p : model.activePage()->findNode(n)->points())
            if (p.type == type) return p.id;
        return 0;
    };
    for (int i = 0; i + 1 < kBoxes; ++i)
        model.connectPoints(0, {ids[i], point(ids[i], qor::flow::kPointOut), ids[i + 1],
                                point(ids[i + 1], qor::flow::kPointIn)});
    return model.writeImage();
}

// The leading size counts itself: five four-byte fields make 20, so a chart of 1000 bytes gives a
// record that starts with 1020.
QByteArray handlerRecord(int32_t distance, const QByteArray& chart)
{
    qor::records::ByteWriter w;
    w.u32(uint32_t(20 + chart.size()));
    w.u32(8);
    w.u32(8);
    w.i32(distance);
    w.u32(uint32_t(chart.size()));
    w.bytes(chart);
    return w.take();
}

void switchHandlers(benchmark::State& state, FlowControlFactory factory)
{
    // The host is declared before the editor is made and outlives it, as the editor is released by
    // hand on both ways out of this function.
    QWidget host;
    host.resize(1024, 700);
    auto* editor = new CEventEditorMainDialog(std::move(factory));
    if (!editor->Create(&host)) {
        state.SkipWithError("the editor's window was not made");
        editor->Release();
        return;
    }
    editor->setGeometry(host.rect());
    editor->show();
    qor::records::ByteWriter w;
    const QByteArray a = handlerRecord(100, largeChart(QStringLiteral("ir")));
    const QByteArray b = handlerRecord(200, largeChart(QStringLiteral("sonar")));
    // The total counts its own four bytes and the handler count, which make 8. The 16 is eight
    // bytes ahead of each of the two records: four for the handler type and, by this sum, four
    // that nested() adds. A third handler would need eight more, plus its record, and a count of
    // 3.
    w.u32(uint32_t(8 + 16 + a.size() + b.size()));
    w.u32(2);
    w.u32(Infrared);
    w.nested(a);
    w.u32(Sonar);
    w.nested(b);
    const QByteArray image = w.take();
    editor->SetData(image.constData(), int(image.size()));
    QComboBox* selector = editor->toolsRow()->selector();
    // The index runs 1, 0, 1, 0, so each step asks for the other handler than the step before.
    // Asking for the same one twice would not measure a switch.
    int next = 1;
    for (auto _ : state) {
        // Calls the handler directly instead of moving the combo box, so the time holds the switch
        // without the selector's own work.
        editor->toolsRow()->OnSelectionChange(next);
        next = 1 - next;
        // Inside the timed loop on purpose: work the switch leaves to the event loop counts
        // towards its cost and does not pile up over the iterations.
        QApplication::processEvents();
    }
    if (editor->GetFlowControl() == nullptr) state.SkipWithError("no flow-chart editor was made");
    benchmark::DoNotOptimize(selector->count());
    editor->Release();
}

void BM_SwitchWithCanvasStandIn(benchmark::State& state)
{
    switchHandlers(state, &qor::events::testing::CanvasFlowControl::make);
}
BENCHMARK(BM_SwitchWithCanvasStandIn)->Unit(benchmark::kMillisecond);

void BM_SwitchWithComponent(benchmark::State& state)
{
    switchHandlers(state, defaultFlowControlFactory());
}
BENCHMARK(BM_SwitchWithComponent)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The program folder and the language strings must both be in place before a benchmark makes
    // an editor, which takes its templates and texts from them.
    qor::setProgramDirForTesting(QStringLiteral(QOR_BENCH_PROGRAM_DIR));
    QApplication app(argc, argv);
    InitLanguageStrings(qor::kLanguageEnglish); // the editor's templates and texts
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
