// Under Xvfb with the xcb platform: a page with every box kind, connections, a selection and the
// terminal bars, at 100 % and 50 %, in Chinese and English, written to build/screenshots/flowcanvas/
// for a person to look at.
#include "flowchart/canvas/tests/canvas_test_support.h"

#include <QDir>
#include <QGuiApplication>

using namespace qor::flow;
using namespace qor::flow::testing;
using namespace qor::records;

namespace
{

// Builds the same page of seven linked boxes in two languages, saves a picture of it at two zoom
// levels, and checks that the boxes stay visible and clear of the terminals. The test runs only on
// the xcb platform; elsewhere SetUp skips before the canvas is shown, and the test body does not
// run. Each language pass starts from a new chart, so the ids of boxes and points are valid only
// within their pass.
class CanvasScreenshot : public CanvasTest
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs the xcb platform (run under Xvfb)";
        CanvasTest::SetUp();
    }
};

TEST_F(CanvasScreenshot, PageWithEveryBoxKind)
{
    // The language is set before newChart and the boxes, so everything built in a pass is built
    // under that language.
    for (int language : {qor::kLanguageEnglish, qor::kLanguageChinese}) {
        folder.useLanguage(language);
        model.newChart();
        canvas.resize(1000, 640);
        const int32_t walk = addAt(newBox(Motion, QStringLiteral("Wave hand")), 150, 60);
        const int32_t inner = addAt(newBox(FlowChart, QStringLiteral("Greeting")), 150, 260);
        const int32_t cond = addAt(templateBox(Logic, If), 360, 40);
        const int32_t loop = addAt(templateBox(Logic, For), 360, 230);
        const int32_t sw = addAt(templateBox(Logic, Switch), 600, 40);
        const int32_t voice = addAt(templateBox(Voice, Input), 600, 330);
        const int32_t discern = addAt(templateBox(Voice, Discern), 360, 420);
        const ChartPage* page = model.activePage();
        // skip picks a later output of the same node: out(cond) is the first output of the If box
        // and out(cond, 1) its second.
        auto out = [&](int32_t n, int skip = 0) { return pointOf(n, kPointOut, skip); };
        auto in = [&](int32_t n) { return pointOf(n, kPointIn); };
        ASSERT_TRUE(model.connectPoints(0, {kEntryTerminalId, out(kEntryTerminalId), walk, in(walk)}));
        ASSERT_TRUE(model.connectPoints(0, {walk, out(walk), cond, in(cond)}));
        ASSERT_TRUE(model.connectPoints(0, {cond, out(cond), sw, in(sw)}));
        ASSERT_TRUE(model.connectPoints(0, {cond, out(cond, 1), loop, in(loop)}));
        ASSERT_TRUE(model.connectPoints(0, {loop, out(loop), inner, in(inner)}));
        ASSERT_TRUE(model.connectPoints(0, {sw, out(sw), kExitTerminalId, in(kExitTerminalId)}));
        ASSERT_TRUE(model.connectPoints(0, {voice, out(voice), discern, in(discern)}));
        // Selects one node and one connection, so that both selected looks show in the pictures.
        model.setSelection(0, {ChartElement::node(loop), ChartElement::link(page->connections()[1])});

        const char* suffix = language == qor::kLanguageChinese ? "chs" : "eng";
        const QString dir = QStringLiteral(CANVAS_SCREENSHOT_DIR);
        ASSERT_TRUE(QDir().mkpath(dir));
        for (int zoom : {100, 50}) {
            model.setZoomPercent(0, zoom);
            // Lets pending layout and paint events run after the zoom change before the picture is
            // taken.
            QApplication::processEvents();
            const QImage image = canvas.grab().toImage();
            // Gives one file per zoom and language, such as chart_page_50_eng.png, so no pass
            // overwrites another.
            ASSERT_TRUE(image.save(QStringLiteral("%1/chart_page_%2_%3.png").arg(dir).arg(zoom).arg(suffix)));
            // Every box is on the visible part, clear of the terminals.
            for (int32_t n : {walk, inner, cond, loop, sw, voice, discern}) {
                // Read again at each zoom, since the view rectangles of boxes and terminals change
                // with it.
                const QRect r = viewRect(n);
                EXPECT_TRUE(canvas.viewport()->rect().contains(r)) << n << " at " << zoom;
                EXPECT_FALSE(r.intersects(viewRect(kEntryTerminalId))) << n << " at " << zoom;
                EXPECT_FALSE(r.intersects(viewRect(kExitTerminalId))) << n << " at " << zoom;
            }
        }
    }
}

} // namespace
