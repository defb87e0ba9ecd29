// The chart canvas drawn offscreen and driven with the mouse: node colours, cut corners, terminal
// bars, connecting points, rubber-band selection, wheel zoom, pinned terminals, embedded windows.
#include "flowchart/canvas/tests/canvas_test_support.h"
#include "flowchart/flowcontrol/boxdialogs/edit_list_box.h"
#include "flowchart/flowcontrol/boxdialogs/if_logic_dlg.h"
#include "flowchart/flowcontrol/boxdialogs/logic_blocks.h"
#include "common/testing/when_modal.h"
#include "uibase/resources.h"

#include <QGraphicsProxyWidget>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>

using namespace qor::flow;
using namespace qor::flow::testing;
using namespace qor::records;

namespace
{

// Checks the canvas from the outside: the tests send mouse, wheel and key events to the viewport,
// or change the model, and then compare the model's state, the canvas's rectangles or single
// pixels. The fixture gives each test its own windows, model and canvas, already shown at 800 by
// 600. Positions start out as page points and go through viewRect or toView before they are used
// as mouse positions, because scrolling and zoom shift them. This helper turns a model colour into
// the form that QImage::pixel returns, so the two compare directly.
QRgb rgb(COLORREF c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

TEST_F(CanvasTest, ViewAndViewportAreTheChartControl)
{
    EXPECT_EQ(qor::GetDlgCtrlID(&canvas), 100);
    // widgetAt returns the innermost widget, here the viewport and not the view, so the id has to
    // answer on both.
    EXPECT_EQ(qor::GetDlgCtrlID(QApplication::widgetAt(canvas.viewport()->mapToGlobal(QPoint(300, 300)))),
              100);
}

TEST_F(CanvasTest, PaintsNodeColoursCutCornersAndTerminalBars)
{
    const int32_t motion = addAt(newBox(Motion, QStringLiteral("walk")), 200, 150);
    const int32_t sub = addAt(newBox(FlowChart, QStringLiteral("inner")), 420, 300);
    // One picture serves all the pixel checks below, so both boxes have to be added before it is
    // taken.
    const QImage image = grab();
    const QRgb background = canvas.backgroundBrush().color().rgb();

    struct Body {
        int32_t node;
        COLORREF colour;
    };
    for (const Body& b :
         {Body{motion, kMotionNodeColour}, Body{sub, kBoxNodeColour},
          Body{kEntryTerminalId, kTerminalNodeColour}, Body{kExitTerminalId, kTerminalNodeColour}}) {
        SCOPED_TRACE(b.node);
        const QRect r = viewRect(b.node);
        ASSERT_TRUE(image.rect().contains(r.center()))
            << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
        // Below the last point row, clear of every text.
        EXPECT_EQ(image.pixel(r.center().x(), r.bottom() - 2), rgb(b.colour));
        // Boxes have positive ids and the terminals negative ones. On a box the 4-unit cut must
        // leave the outermost pixels showing the background.
        if (b.node > 0) {
            EXPECT_EQ(image.pixel(r.topLeft()), background);
            EXPECT_EQ(image.pixel(r.left(), r.bottom()), background);
        }
    }

    // The bars: 2 pixels, at entry width - 2 and at client width - exit width - 2, full height.
    const QColor bar = QColor::fromRgb(rgb(kTerminalBarColour));
    // These widths are in scene units but serve as pixel columns below, which holds only at 100 %.
    const int entryW = qRound(canvas.nodeRect(kEntryTerminalId).width());
    const int exitW = qRound(canvas.nodeRect(kExitTerminalId).width());
    const int w = canvas.viewport()->width();
    // Near the top, in the middle and on the last row, to show that the bars run the full height.
    for (int y : {1, canvas.viewport()->height() / 2, canvas.viewport()->height() - 1}) {
        SCOPED_TRACE(y);
        // With an entry width of 100 the bar fills columns 98 and 99; with an exit width of 100 in
        // a viewport 800 wide it fills 698 and 699.
        for (int x : {entryW - 2, entryW - 1, w - exitW - 2, w - exitW - 1})
            EXPECT_EQ(image.pixelColor(x, y), bar) << x;
    }
    // The columns on either side of each bar are read 20 pixels beneath the entry terminal, to
    // show that the bars are no wider than two pixels.
    const int below = viewRect(kEntryTerminalId).bottom() + 20;
    for (int x : {entryW - 3, entryW, w - exitW - 3, w - exitW})
        EXPECT_NE(image.pixelColor(x, below), bar) << x;
}

TEST_F(CanvasTest, DraggingFromAnOutputPointToAnInputPointConnects)
{
    // An If box is used because the test needs two outputs on one node.
    const int32_t a = addAt(templateBox(Logic, If), 150, 100);
    const int32_t b = addAt(newBox(Motion), 450, 100);
    QSignalSpy notified(&canvas, &ChartCanvas::notified);
    const int32_t out1 = pointOf(a, kPointOut), out2 = pointOf(a, kPointOut, 1), in = pointOf(b, kPointIn);
    // pointOf returns -1000 when there is no such point, so this makes sure the second output
    // exists.
    ASSERT_GT(out2, -1000);

    drag(toView(canvas.pointCentre(a, out1)), toView(canvas.pointCentre(b, in)));
    ASSERT_EQ(model.activePage()->connections().size(), 1u);
    EXPECT_EQ(model.activePage()->connections()[0], (ChartConnection{a, out1, b, in}));
    // Exactly one notification may come from the whole drag, despite the moves sent on the way.
    ASSERT_EQ(notified.count(), 1);
    EXPECT_EQ(notified[0][0].toInt(), ChartCanvas::kNotifyConnectionMade);

    // A second connection from the same node to the same node goes at once.
    drag(toView(canvas.pointCentre(a, out2)), toView(canvas.pointCentre(b, in)));
    EXPECT_EQ(model.activePage()->connections().size(), 1u);

    // Released over empty space: nothing.
    drag(toView(canvas.pointCentre(b, pointOf(b, kPointOut))), QPoint(700, 500));
    EXPECT_EQ(model.activePage()->connections().size(), 1u);
    expectConsistent(model, "after the drags");
}

TEST_F(CanvasTest, RubberBandSelectsTheNodesInsideIt)
{
    // a and b lie side by side near the top; c starts at y 380, below the band.
    const int32_t a = addAt(newBox(Motion), 200, 100);
    const int32_t b = addAt(newBox(Motion), 380, 120);
    const int32_t c = addAt(newBox(Motion), 200, 380);
    const QRect around = viewRect(a) | viewRect(b);
    // Starts 15 pixels outside the boxes, so the press lands on empty space and opens a band
    // instead of moving a node.
    drag(around.topLeft() - QPoint(15, 15), around.bottomRight() + QPoint(15, 15));
    const auto& sel = model.activePage()->selection();
    EXPECT_EQ(sel.size(), 2u);
    // Asked one by one, so the test does not depend on the order of the selection.
    EXPECT_TRUE(model.activePage()->isSelected(ChartElement::node(a)));
    EXPECT_TRUE(model.activePage()->isSelected(ChartElement::node(b)));
    EXPECT_FALSE(model.activePage()->isSelected(ChartElement::node(c)));

    // A click on c selects it alone, Ctrl+click adds a.
    QTest::mouseClick(canvas.viewport(), Qt::LeftButton, {}, viewRect(c).center());
    EXPECT_EQ(model.activePage()->selection(), std::vector<ChartElement>{ChartElement::node(c)});
    QTest::mouseClick(canvas.viewport(), Qt::LeftButton, Qt::ControlModifier, viewRect(a).center());
    EXPECT_EQ(model.activePage()->selection().size(), 2u);
}

TEST_F(CanvasTest, DraggingANodeMovesItAndItsConnections)
{
    const int32_t a = addAt(newBox(Motion), 150, 100);
    const int32_t b = addAt(newBox(Motion), 450, 100);
    ASSERT_TRUE(model.connectPoints(0, {a, pointOf(a, kPointOut), b, pointOf(b, kPointIn)}));
    // Takes hold 8 pixels below the top edge, inside the 24-unit caption band and above the first
    // point row, so the drag moves the node and does not start a connection.
    const QPoint grab = viewRect(b).topLeft() + QPoint(viewRect(b).width() / 2, 8);
    drag(grab, grab + QPoint(40, 60));
    // From (450, 100), a drag by (40, 60) must end at (490, 160), both in the model and in the
    // canvas's own rectangle.
    EXPECT_EQ(model.activePage()->findNode(b)->location(), QPoint(490, 160));
    EXPECT_EQ(canvas.nodeRect(b).topLeft(), QPointF(490, 160));
}

TEST_F(CanvasTest, WheelStepsFollowTheZoomTable)
{
    struct Case {
        int from, delta, to;
    };
    // 100 goes down to 90 and up to 150. From 95, between two steps, up gives 100 but down gives
    // 80 and not the nearer 90. 10 and 400 are the limits and stay put.
    const Case cases[] = {{100, -120, 90}, {100, 120, 150}, {150, -120, 100}, {95, 120, 100},
                          {95, -120, 80},  {10, -120, 10},  {400, 120, 400}};
    QSignalSpy notified(&canvas, &ChartCanvas::notified);
    for (const Case& c : cases) {
        model.setZoomPercent(0, c.from);
        notified.clear();
        QWheelEvent wheel(QPointF(300, 300), canvas.viewport()->mapToGlobal(QPointF(300, 300)), {},
                          {0, c.delta}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas.viewport(), &wheel);
        EXPECT_EQ(model.activePage()->zoomPercent(), c.to) << c.from << " " << c.delta;
        // The view's scale has to follow the model, so 90 % means a horizontal factor of 0.9.
        EXPECT_DOUBLE_EQ(canvas.transform().m11(), c.to / 100.0) << c.from << " " << c.delta;
    }
}

TEST_F(CanvasTest, TerminalsStayAtTheEdgesAfterResizeScrollAndZoom)
{
    // A box far outside the 800 by 600 view gives the page room to scroll.
    addAt(newBox(Motion), 1800, 1400);
    auto expectPinned = [this](const char* step) {
        SCOPED_TRACE(step);
        const QRect entry = viewRect(kEntryTerminalId), exit = viewRect(kExitTerminalId);
        EXPECT_NEAR(entry.left(), 0, 1) << entry.x() << "," << entry.y() << " " << exit.x() << "," << exit.y()
                                        << " " << exit.width() << " vp " << canvas.viewport()->width();
        // The distance of 4 is in viewport pixels and must hold at every zoom, so it does not
        // scale with the page.
        EXPECT_NEAR(entry.top(), 4, 1);
        // QRect::right() is the last column inside the rectangle, hence the + 1 to compare it with
        // a width.
        EXPECT_NEAR(exit.right() + 1, canvas.viewport()->width(), 1);
        EXPECT_NEAR(exit.top(), 4, 1);
    };
    expectPinned("shown");
    canvas.resize(640, 420);
    expectPinned("resized");
    canvas.horizontalScrollBar()->setValue(canvas.horizontalScrollBar()->maximum() / 2);
    canvas.verticalScrollBar()->setValue(canvas.verticalScrollBar()->maximum() / 2);
    // Without a real scroll offset the next check would only repeat the previous one.
    ASSERT_GT(canvas.horizontalScrollBar()->value(), 0);
    expectPinned("scrolled");
    model.setZoomPercent(0, 50);
    expectPinned("zoomed out");
    model.setZoomPercent(0, 200);
    expectPinned("zoomed in");
}

TEST_F(CanvasTest, EmbeddedSwitchWindowAtHalfZoomIsHalfSizeAndEditsItsCases)
{
    const int32_t sw = addAt(templateBox(Logic, Switch), 150, 100);
    model.setZoomPercent(0, 50);
    QGraphicsProxyWidget* proxy = canvas.windowProxy(sw);
    ASSERT_NE(proxy, nullptr);
    QWidget* window = proxy->widget();
    ASSERT_NE(window, nullptr);
    // Goes through the view's transform, so it gives the size on screen, while window->width()
    // stays the unscaled size. The 1.5 pixels allow for rounding out to whole pixels.
    const QRect shown = canvas.mapFromScene(proxy->sceneBoundingRect()).boundingRect();
    EXPECT_NEAR(shown.width(), window->width() / 2.0, 1.5);
    EXPECT_NEAR(shown.height(), window->height() / 2.0, 1.5);

    // A double click on the list's empty part, a name and Enter: a new case and its point.
    auto* block = dynamic_cast<CQORSwitchLogicDlg*>(model.activePage()->findNode(sw)->logicBlock());
    ASSERT_NE(block, nullptr);
    CQOREditListBox* list = block->list();
    // Counted before the edit, so the new case can be checked as exactly one more point.
    const int before = int(model.activePage()->findNode(sw)->points().size());
    // The click position climbs through each coordinate system in turn: row to list viewport,
    // list, embedded window, proxy, scene and at last the canvas viewport. Leaving out a step
    // would miss the row at half zoom.
    const QPoint inList =
        list->viewport()->mapTo(list, list->visualItemRect(list->item(list->newItemRow())).center());
    const QPoint at = canvas.mapFromScene(proxy->mapToScene(QPointF(list->mapTo(window, inList))));
    // As the platform delivers a double click: press, release, press, double click, release.
    QTest::mouseClick(canvas.viewport(), Qt::LeftButton, {}, at);
    QTest::mousePress(canvas.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(canvas.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(canvas.viewport(), Qt::LeftButton, {}, at);
    // A QPointer, because the field is destroyed once the edit ends; the wait below takes its
    // turning null as the sign that the case has been entered.
    QPointer<QLineEdit> edit = list->findChild<QLineEdit*>();
    ASSERT_TRUE(edit) << "no field opened";
    // The field opened inside the scene, drawn at half size too.
    EXPECT_NE(edit->window()->graphicsProxyWidget(), nullptr);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, QStringLiteral("left"));
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit.isNull(); }, 20000));
    // Fetched after the edit, so the checks read the node as the model now has it.
    const ChartNode* node = model.activePage()->findNode(sw);
    ASSERT_EQ(int(node->points().size()), before + 1);
    EXPECT_NE(node->findPointByCaption(QStringLiteral("left")), nullptr);
    // A default point would mean that the canvas has no place for the new point, so this shows
    // that the node item was laid out again.
    EXPECT_NE(canvas.pointCentre(sw, node->findPointByCaption(QStringLiteral("left"))->id), QPointF());
}

TEST_F(CanvasTest, IfSettingDialogOpensTopLevelOverTheChart)
{
    const int32_t node = addAt(templateBox(Logic, If), 150, 100);
    QGraphicsProxyWidget* proxy = canvas.windowProxy(node);
    ASSERT_NE(proxy, nullptr);
    QWidget* window = proxy->widget();
    auto* button =
        qobject_cast<QPushButton*>(qor::GetDlgItem(window, CQORIfLogicDlgContainer::IDC_BTN_SETTING));
    ASSERT_NE(button, nullptr);
    bool seen = false;
    // Set up before the click, since the dialog is modal. The callback closes the dialog itself,
    // and seen makes the test fail if none ever opened.
    qor::testing::whenModalOpens<CQORIfLogicDlg>([&](CQORIfLogicDlg* dialog) {
        seen = true;
        EXPECT_TRUE(dialog->isWindow());
        // A dialog embedded in the scene would have a proxy and be scaled with the page; this one
        // has to be a window of its own.
        EXPECT_EQ(dialog->graphicsProxyWidget(), nullptr);
        EXPECT_TRUE(dialog->isVisible());
        dialog->reject();
    });
    const QPointF at = proxy->mapToScene(QPointF(button->mapTo(window, button->rect().center())));
    QTest::mouseClick(canvas.viewport(), Qt::LeftButton, {}, canvas.mapFromScene(at));
    EXPECT_TRUE(seen);
}

TEST_F(CanvasTest, WindowsGoWithTheirNodesAndPagesFollowTheModel)
{
    const int32_t sub = addAt(newBox(FlowChart, QStringLiteral("inner")), 200, 200);
    const int32_t voice = addAt(templateBox(Voice, Input), 400, 200);
    ASSERT_NE(canvas.windowProxy(voice), nullptr);
    // Read while the box still exists, as the node that holds this id is about to be deleted.
    const int32_t subPage = model.activePage()->findNode(sub)->subPageId();
    ASSERT_NE(canvas.pageScene(subPage), nullptr);
    // The QPointer turns null when the widget is destroyed, so the check after deletion shows that
    // the window is really gone and not just hidden.
    QPointer<QWidget> window = canvas.windowProxy(voice)->widget();

    model.setSelection(0, {ChartElement::node(sub), ChartElement::node(voice)});
    model.deleteSelection(0);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(canvas.pageScene(subPage), nullptr);
    // An empty rectangle is the canvas's answer for a node it no longer has.
    EXPECT_EQ(canvas.nodeRect(voice), QRectF());

    // A chart read rebuilds every page's scene.
    const int32_t again = addAt(newBox(FlowChart), 100, 100);
    // Written before the click, so the read below replaces a page on which an item is selected.
    const QByteArray image = model.writeImage();
    // Selected items go with their scenes without telling the model.
    QTest::mouseClick(canvas.viewport(), Qt::LeftButton, {}, viewRect(again).center());
    ASSERT_EQ(model.activePage()->selection().size(), 1u);
    ASSERT_TRUE(model.readImage(image.constData(), int(image.size())));
    // The id is still valid after the read, because the image brings the node back under the same
    // id.
    EXPECT_NE(canvas.nodeRect(again), QRectF());
    EXPECT_NE(canvas.pageScene(model.activePage()->findNode(again)->subPageId()), nullptr);
}

} // namespace
