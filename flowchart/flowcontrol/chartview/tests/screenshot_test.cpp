// Under Xvfb with the xcb platform: the chart dialog under the breadcrumb bar, three levels deep in
// sub-charts, and a motion box open in the real motion editor, in Chinese and English, written to
// build/screenshots/flowchartview/ for a person to look at.
#include "flowchart/flowcontrol/chartview/tests/chart_view_support.h"

#include "common/motion_editor.h"
#include "common/testing/when_modal.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

using namespace qor::flow;
using namespace qor::flow::testing;
using namespace qor::records;

namespace
{

class ChartViewScreenshot : public ChartViewTest
{
protected:
    // Skipping here returns before the base set-up. The framework then leaves out the test body
    // but still calls TearDown.
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs the xcb platform (run under Xvfb)";
        ChartViewTest::SetUp();
    }
    // Any language other than Chinese counts as English.
    static const char* suffix(int language) { return language == qor::kLanguageChinese ? "chs" : "eng"; }
    // A failed assertion returns from this method only; the calling test goes on with its next
    // step and is still reported as failed.
    void save(const QString& name)
    {
        const QString dir = QStringLiteral(CHARTVIEW_SCREENSHOT_DIR);
        ASSERT_TRUE(QDir().mkpath(dir));
        // The editor lays its layers out on posted messages; the picture is the window's own, so
        // the windows of tests running beside this one never get into it.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const QPixmap shot = top.grab();
        ASSERT_FALSE(shot.isNull());
        ASSERT_TRUE(shot.save(dir + "/" + name));
        std::printf("screenshot: %s\n", qPrintable(dir + "/" + name));
    }
    // Every breadcrumb caption fits its button.
    void expectCrumbsFit()
    {
        // Four pixels of the button are kept free and the comparison is strict: on a button 100
        // wide, a caption of 95 passes and one of 96 fails.
        for (QORNavigationButton* b : bar->strip()->buttons())
            EXPECT_LT(b->fontMetrics().horizontalAdvance(b->text()), b->width() - 4)
                << b->text().toStdString();
    }
};

TEST_F(ChartViewScreenshot, ThreeLevelsOfSubChartsUnderTheBreadcrumbs)
{
    for (int language : {qor::kLanguageChinese, qor::kLanguageEnglish}) {
        // Each language gets a fresh fixture. The base set-up is called directly, as the platform
        // was already checked before the test body began.
        TearDown();
        ChartViewTest::SetUp();
        // Chosen before make(), so that the dialog is built with its texts in this language.
        folder.useLanguage(language);
        const bool chs = language == qor::kLanguageChinese;
        make();
        const int32_t a =
            addAt(newBox(FlowChart, chs ? QStringLiteral("迎宾") : QStringLiteral("Welcome")), 180, 120);
        addAt(newBox(Motion, chs ? QStringLiteral("挥手") : QStringLiteral("Wave")), 420, 120);
        // Opening the box makes its sub-chart the active page, and the boxes added next land
        // there. The order of adding and opening therefore decides the level of each box.
        doubleClick(a);
        const int32_t b =
            addAt(newBox(FlowChart, chs ? QStringLiteral("问候") : QStringLiteral("Greet")), 160, 100);
        doubleClick(b);
        const int32_t walk =
            addAt(newBox(Motion, chs ? QStringLiteral("行走") : QStringLiteral("Walk")), 160, 90);
        const int32_t turn =
            addAt(newBox(Motion, chs ? QStringLiteral("转身") : QStringLiteral("Turn")), 400, 220);
        addAt(templateBox(Voice, Input), 420, 60);
        // A connection names the source node and its point, then the target node and its point.
        // The entry leads to the walk box, whose point 2 leads to the turn box, all on the third
        // level.
        model().connectPoints(model().activePageId(), {kEntryTerminalId, 0, walk, 0});
        model().connectPoints(model().activePageId(), {walk, 2, turn, 0});
        // One crumb for the outermost chart and one for each of the two boxes opened.
        ASSERT_EQ(crumbs().size(), 3u);
        expectCrumbsFit();
        save(QStringLiteral("breadcrumbs_three_deep_%1.png").arg(suffix(language)));
    }
}

TEST_F(ChartViewScreenshot, ContextMenuOfAnEmptyChartWithNothingToPasteOrDelete)
{
    folder.useLanguage(qor::kLanguageEnglish);
    make();
    // The clipboard is the real one and may still hold a box from an earlier test, which would
    // give the menu something to paste.
    QGuiApplication::clipboard()->clear();
    bool grabbed = false;
    // Registered before the event is sent, because the menu may hold up sendEvent until it closes.
    // The handler closes it even if it never became visible, so the test cannot hang on an open
    // menu.
    qor::testing::whenPopupMenuOpens([&](QMenu* menu) {
        if (QTest::qWaitForWindowExposed(menu)) {
            QTest::qWait(200);
            const QString dir = QStringLiteral(CHARTVIEW_SCREENSHOT_DIR);
            QDir().mkpath(dir);
            grabbed = menu->grab().save(dir + "/chart_menu_empty_eng.png");
        }
        menu->close();
    });
    const QPoint at(400, 300);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, canvas().viewport()->mapToGlobal(at));
    QApplication::sendEvent(canvas().viewport(), &event);
    // Stays false if no menu opened, if it was never exposed, or if the picture could not be
    // written.
    EXPECT_TRUE(grabbed);
}

TEST_F(ChartViewScreenshot, MotionBoxOpenInTheRealMotionEditor)
{
    for (int language : {qor::kLanguageChinese, qor::kLanguageEnglish}) {
        TearDown();
        ChartViewTest::SetUp();
        folder.useLanguage(language);
        // Set again in each round, after the set-up and before make() builds the dialog.
        realEditor = true;
        make();
        QFile stored(QStringLiteral(MOTION_TIMELINE_CORPUS_DIR "/five_layers"));
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
        auto box = newBox(Motion, language == qor::kLanguageChinese ? QStringLiteral("挥手")
                                                                    : QStringLiteral("Wave"));
        // The stored timeline goes into the box before it joins the chart, so the double click
        // opens the editor on these layers and not on an empty motion.
        box->SetBoxData(stored.readAll());
        const int32_t motion = addAt(std::move(box), 200, 150);
        doubleClick(motion);
        ASSERT_TRUE(dialog->IsMotionEditorShown());
        expectCrumbsFit();
        save(QStringLiteral("motion_box_in_editor_%1.png").arg(suffix(language)));
    }
}

} // namespace
