// Under Xvfb with the xcb platform: the component with a nested chart under its breadcrumb bar, in
// Chinese and English, written to build/screenshots/flowcontrol/ for a person to look at.
#include "common/flowchart.h"
#include "common/testing/fake_flowchart_host.h"
#include "common/testing/program_folder.h"
#include "flowchart/records/flow_chart_records.h"

#include <QCoreApplication>
#include <QDir>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace qor::records;

namespace
{

// Skipping in SetUp keeps the test body from running, so on other platforms no picture is written.
class FlowControlScreenshot : public qor::testing::UiTest
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs the xcb platform (run under Xvfb)";
    }
};

// Leaves the node id as constructed. The chart takes ownership in addBox, and the id it returns is
// the one to use afterwards.
std::unique_ptr<CBaseBlock> box(int32_t type, const QString& name, int x, int y)
{
    auto b = std::make_unique<CBaseBlock>();
    b->type = type;
    b->x = x;
    b->y = y;
    b->setNameText(name);
    return b;
}

TEST_F(FlowControlScreenshot, NestedChartUnderItsBreadcrumbs)
{
    // One round and one picture per language. The language is switched before the chart and the
    // component are made, so both are built under it.
    for (int language : {qor::kLanguageChinese, qor::kLanguageEnglish}) {
        folder.useLanguage(language);
        const bool chs = language == qor::kLanguageChinese;
        FlowChartRecords chart;
        chart.newChart();
        const int32_t outer = chart.addBox(
            0, box(FlowChart, chs ? QStringLiteral("巡逻") : QStringLiteral("Patrol"), 150, 120));
        chart.addBox(0, box(Motion, chs ? QStringLiteral("鞠躬") : QStringLiteral("Bow"), 400, 220));
        // Adding a flow-chart box also gives it a page of its own; its id is where the inner boxes
        // go.
        const int32_t inner = chart.findBox(outer)->subPageId;
        const int32_t step = chart.addBox(
            inner, box(Motion, chs ? QStringLiteral("前进") : QStringLiteral("Forward"), 180, 100));
        const int32_t look =
            chart.addBox(inner, box(Motion, chs ? QStringLiteral("张望") : QStringLiteral("Look"), 420, 240));
        (void)step;
        (void)look;
        const QByteArray image = chart.writeImage();

        QWidget top;
        top.resize(900, 600);
        IQORFlowControl* control = nullptr;
        ASSERT_TRUE(CreateFlowControl(&control));
        ASSERT_TRUE(control->Create(&top, 0));
        control->GetCWnd()->setGeometry(top.rect());
        // The host and the top window live only for this round, so the Release at its end has to
        // come before they go out of scope.
        qor::testing::FakeFlowChartHost host;
        control->SetHost(&host);
        ASSERT_TRUE(control->SetData(image.constData(), int(image.size())));
        top.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));

        // The user opens the sub-chart.
        auto* view = control->GetCWnd()->findChild<QGraphicsView*>();
        ASSERT_NE(view, nullptr);
        // The outer box has its corner at (150, 120), so this point lies 15 right of it and 6
        // below, near the top edge of the box. mapFromScene answers in viewport coordinates, which
        // is why the events go to the viewport.
        const QPoint at = view->mapFromScene(QPointF(165, 126));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        // Press, double click and release follow a first full click, the order in which a user's
        // double click arrives.
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);

        const QString dir = QStringLiteral(FLOWCONTROL_SCREENSHOT_DIR);
        ASSERT_TRUE(QDir().mkpath(dir));
        // The window's own picture: the windows of tests running beside this one never get in.
        QCoreApplication::sendPostedEvents();
        // Handles what the double click left pending, so the picture shows the opened sub-chart
        // after its layout and repaint.
        QCoreApplication::processEvents();
        const QPixmap shot = top.grab();
        // The two rounds write component_nested_chs.png and component_nested_eng.png, so neither
        // overwrites the other.
        const QString name = dir + QStringLiteral("/component_nested_%1.png").arg(chs ? "chs" : "eng");
        ASSERT_TRUE(shot.save(name));
        std::printf("screenshot: %s\n", qPrintable(name));
        control->Release();
    }
}

} // namespace
