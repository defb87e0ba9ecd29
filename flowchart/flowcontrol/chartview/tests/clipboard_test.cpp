// Copy and paste of boxes through the real X clipboard: the keys and the menu paste the same chart.
#include "flowchart/flowcontrol/chartview/tests/chart_view_support.h"

#include "flowchart/flowcontrol/chartview/chart_menu.h"

#include <QCursor>
#include <QGuiApplication>

using namespace qor::flow;
using namespace qor::flow::testing;
using namespace qor::records;

namespace
{

class ChartViewClipboard : public ChartViewTest
{
protected:
    QByteArray chart()
    {
        char* data = nullptr;
        int length = 0;
        view()->GetData(&data, &length);
        QByteArray bytes(data, length);
        delete[] data;
        return bytes;
    }
};

TEST_F(ChartViewClipboard, KeyboardAndMenuPasteOfOneClipboardGiveTheSameChart)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the xcb platform (run under Xvfb)";
    make();
    const int32_t sub = addAt(newBox(FlowChart, QStringLiteral("inner")), 150, 100);
    model().setSelection(0, {ChartElement::node(sub)});
    canvas().setFocus();
    QTest::keyClick(canvas().viewport(), Qt::Key_C, Qt::ControlModifier);
    const QByteArray before = chart();

    const QPoint at(420, 300);
    const QPoint global = canvas().viewport()->mapToGlobal(at);
    QCursor::setPos(global);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QCursor::pos() == global; }, 5000));
    canvas().setFocus();
    const QPoint pagePoint = canvas().mapToScene(at).toPoint();
    QTest::keyClick(canvas().viewport(), Qt::Key_V, Qt::ControlModifier);
    const QByteArray byKeys = chart();
    ASSERT_EQ(model().activePage()->nodes().size(), 4u) << "the keys pasted nothing";
    EXPECT_EQ(model().activePage()->nodes().back()->location(), pagePoint);

    ASSERT_TRUE(view()->SetData(before.constData(), int(before.size())));
    rightClick(at, ID_FLOWCHARTUI_CONEXT_PASTE);
    EXPECT_EQ(chart().toHex(), byKeys.toHex());
}

} // namespace
