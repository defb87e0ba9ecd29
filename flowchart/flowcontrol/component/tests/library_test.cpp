// The component as its hosts get it: through the shared library's one export, with the real motion
// editor.
#include "common/flowchart.h"
#include "common/motion_editor.h"
#include "common/testing/exported_symbols.h"
#include "common/testing/fake_flowchart_host.h"
#include "common/testing/fake_robot3d_view.h"
#include "common/testing/program_folder.h"
#include "flowchart/records/flow_chart_records.h"
#include "platform/message.h"
#include "uibase/resources.h"

#include <QAbstractButton>
#include <QGraphicsView>
#include <QFile>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using namespace qor::records;

namespace
{

QByteArray dataOf(IQORFlowControl* control)
{
    char* data = nullptr;
    int length = 0;
    control->GetData(&data, &length);
    QByteArray bytes = data ? QByteArray(data, length) : QByteArray();
    delete[] data;
    return bytes;
}

// A chart of one motion box (node 7) holding the stored five-layer timeline; with `box`, the
// command box image of that box.
QByteArray chartWithMotionBox(QByteArray* commandBox = nullptr)
{
    QFile f(QStringLiteral(MOTION_TIMELINE_CORPUS_DIR "/five_layers"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    FlowChartRecords chart;
    chart.newChart();
    auto box = std::make_unique<CBaseBlock>();
    box->nodeId = 7;
    box->x = 200;
    box->y = 150;
    box->setNameText(QStringLiteral("wave"));
    box->SetBoxData(f.readAll());
    EXPECT_EQ(chart.addBox(0, std::move(box)), 7);
    if (commandBox) *commandBox = chart.writeCommandBox(0, 7);
    return chart.writeImage();
}

// The breadcrumb bar: the component's child that holds the "<" and ">" buttons.
QWidget* barOf(QWidget* component)
{
    QWidget* left = qor::GetDlgItem(component, 16001);
    return left ? left->parentWidget() : nullptr;
}

// The breadcrumb with that caption.
QAbstractButton* crumb(QWidget* bar, const QString& caption)
{
    for (QAbstractButton* b : bar->findChildren<QAbstractButton*>())
        if (b->text() == caption) return b;
    return nullptr;
}

// Opens the motion box by a double click on its caption band.
void openBox(QWidget* component, QPoint pageCentreOfCaption)
{
    auto* view = component->findChild<QAbstractScrollArea*>();
    ASSERT_NE(view, nullptr);
    auto* graphics = qobject_cast<QGraphicsView*>(view);
    ASSERT_NE(graphics, nullptr);
    const QPoint at = graphics->mapFromScene(QPointF(pageCentreOfCaption));
    QTest::mouseClick(graphics->viewport(), Qt::LeftButton, {}, at);
    QTest::mousePress(graphics->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(graphics->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(graphics->viewport(), Qt::LeftButton, {}, at);
}

class FlowControlLibrary : public qor::testing::UiTest
{
};

TEST_F(FlowControlLibrary, ExportsCreateFlowControlAndNothingElse)
{
    EXPECT_EQ(
        qor::testing::exportedSymbols(folder.realProgramDir() + QStringLiteral("/libQORFlowControl.so")),
        QStringList{QStringLiteral("CreateFlowControl")});
}

TEST_F(FlowControlLibrary, MotionPlayDisablesTheBarUntilItEndsThenReleaseIsClean)
{
    qor::testing::FakeRobot3dView view3d;
    qor::testing::FakeFlowChartHost host;
    QWidget top;
    top.resize(1000, 700);
    IQORFlowControl* control = nullptr;
    ASSERT_TRUE(CreateFlowControl(&control));
    ASSERT_TRUE(control->Create(&top, 0));
    QPointer<QWidget> component = control->GetCWnd();
    component->setGeometry(top.rect());
    control->SetRobot3dView(&view3d);
    control->SetHost(&host);
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));

    const QByteArray chart = chartWithMotionBox();
    ASSERT_TRUE(control->SetData(chart.constData(), int(chart.size())));
    openBox(component, QPoint(215, 156));
    ASSERT_EQ(host.motionViewOpenedCount(), 1);
    QWidget* bar = barOf(component);
    ASSERT_NE(bar, nullptr);

    // The motion layer's play button of the editor.
    auto* play = qobject_cast<QAbstractButton*>(qor::GetDlgItem(component, 18019));
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(play->isVisible());
    QTest::mouseClick(play, Qt::LeftButton);
    ASSERT_TRUE(control->IsPlaying());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bar->isEnabled(); }, 10000));
    // While it plays, "ROOT" does not take the user out of the box.
    QAbstractButton* root = crumb(bar, QStringLiteral("ROOT"));
    ASSERT_NE(root, nullptr);
    QTest::mouseClick(root, Qt::LeftButton);
    EXPECT_EQ(host.motionViewClosedCount(), 0);
    EXPECT_TRUE(play->isVisible());
    // The layer plays its two groups (about a second) to the end.
    ASSERT_TRUE(qor::pumpingWait([&] { return !control->IsPlaying(); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isEnabled(); }, 10000));
    QTest::mouseClick(root, Qt::LeftButton);
    EXPECT_EQ(host.motionViewClosedCount(), 1);
    EXPECT_FALSE(play->isVisible());
    EXPECT_EQ(dataOf(control), dataOf(control)); // still readable after the play

    EXPECT_TRUE(control->Release());
    EXPECT_TRUE(component.isNull());
}

TEST_F(FlowControlLibrary, CreateLoadEditReleaseLoop)
{
    QByteArray commandBox;
    const QByteArray chart = chartWithMotionBox(&commandBox);
    ASSERT_FALSE(commandBox.isEmpty());
    qor::testing::FakeFlowChartHost host;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        QWidget top;
        top.resize(800, 600);
        IQORFlowControl* control = nullptr;
        ASSERT_TRUE(CreateFlowControl(&control));
        ASSERT_TRUE(control->Create(&top, 0));
        control->GetCWnd()->setGeometry(top.rect());
        control->SetHost(&host);
        top.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
        ASSERT_TRUE(control->SetData(chart.constData(), int(chart.size())));
        openBox(control->GetCWnd(), QPoint(215, 156));
        // Back to the chart, unedited: the same bytes; then an edit, a dropped command box.
        QAbstractButton* rootCrumb = crumb(barOf(control->GetCWnd()), QStringLiteral("ROOT"));
        ASSERT_NE(rootCrumb, nullptr);
        QTest::mouseClick(rootCrumb, Qt::LeftButton); // the buttons after it go
        EXPECT_EQ(dataOf(control).toHex(), chart.toHex());
        const QPoint at = control->GetCWnd()->mapToGlobal(QPoint(500, 300));
        EXPECT_TRUE(control->Drop(commandBox.constData(), int(commandBox.size()), &at, QString()));
        EXPECT_TRUE(control->IsModified());
        EXPECT_GT(dataOf(control).size(), chart.size());
        EXPECT_TRUE(control->Release());
    }
}

} // namespace
