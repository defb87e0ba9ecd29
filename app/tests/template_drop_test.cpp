// A template dragged out of the user's tree onto the flow chart of the main window with the X
// server's own pointer (XTest), as a user drags it: the frame hands it to the chart, which adds
// its command box. The frame's components are the real tree and action component with the real
// flow-chart editor; discovery, detection and session are fakes (no UDP port is bound).
#include "app/pane_layout.h"
#include "app/orvel_robot_view.h"
#include "app/templatetree/tree_dialogs.h"
#include "app/templatetree/x_tree_ctrl.h"
#include "common/flowchart.h"
#include "common/testing/manual_clock.h"
#include "common/testing/when_modal.h"
#include "common/testing/x11_input.h"
#include "flowchart/records/flow_chart_records.h"
#include "motioneditor/records/timeline_image.h"
#include "flowchart/canvas/chart_items.h"
#include "flowchart/records/logic_payloads.h"
#include "frame_fakes.h"
#include "robotaction/editor_factories.h"
#include "uibase/resources.h"
#include "startup_fixture.h"
#include "common/testing/window_shot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QDockWidget>
#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QLineEdit>
#include <QMenu>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

#include <cstring>

namespace
{

using namespace frametest;
using Button = qor::testing::X11Input;

// The boxes of a chart's first page, by name.
QStringList boxNames(IQORFlowControl* chart)
{
    char* data = nullptr;
    int length = 0;
    chart->GetData(&data, &length);
    // GetData hands over a new[] buffer that the caller must free. Taking it here covers the early
    // return below as well.
    const std::unique_ptr<char[]> owned(data);
    qor::records::FlowChartRecords records;
    // An unreadable image gives a marker name instead of an empty list, which would look like a
    // chart without boxes.
    if (!data || !records.readImage(data, length) || records.pages().empty())
        return {QStringLiteral("<unreadable>")};
    QStringList names;
    // The names keep the order stored in the page, so the tests also check that a dropped box
    // comes last.
    for (const auto& box : records.pages().front()->boxes)
        names << box->nameText();
    return names;
}

class TemplateDrop : public StartupFixture
{
protected:
    void SetUp() override
    {
        // The base set-up runs first: it prepares the folders that start() uses later and removes
        // the config file, which each test then writes itself.
        StartupFixture::SetUp();
        // XTest moves the pointer of a real X server, which other Qt platforms don't have. A skip
        // in SetUp leaves out the test body, but TearDown still runs.
        if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the xcb platform";
        std::string why;
        ASSERT_TRUE(input.usable(&why)) << why;
        // The fakes fill the whole set first and the two real components then replace their
        // entries. In the other order this assignment would undo them.
        factories = fakes.factories();
        factories.tree = CreateTreeNavigation;
        factories.robotAction = CreateRobotAction;
        // This setting is global to the process, so it has to be in place before start() and is
        // put back in TearDown. Only the flow-chart editor is given here; the second entry stays
        // empty.
        qor::setRobotActionEditorsForTesting({CreateFlowControl, {}});
    }
    void TearDown() override
    {
        // After a failed assertion in mid-drag the button would stay pressed in the X server and
        // disturb the next test, so it is released while the windows still exist.
        if (m_held) input.release(Button::Left);
        // The app ends before the editor factories and the server string are reset, so it doesn't
        // see them change while it is still running.
        StartupFixture::TearDown();
        qor::setRobotActionEditorsForTesting(qor::defaultRobotActionEditors());
        // A global string that would otherwise carry over into the next test in the same process.
        g_sServer.clear();
    }

    QByteArray shippedTemplate() const
    {
        // Read from the real program folder, not the test's own. A missing file gives empty bytes,
        // which the caller checks for.
        return readFile(m_realProgramDir + "/Layer/FlowLayer/basic/Wave.abc");
    }

    // Leaves the left button down for the caller to finish the drag. A failed assertion returns
    // only from this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void pressOn(CXTreeCtrl* tree, QTreeWidgetItem* item)
    {
        ASSERT_NE(item, nullptr);
        // The row has to be scrolled into view first, or its rectangle could lie outside the
        // visible part and the press would hit something else.
        tree->scrollToItem(item);
        const QRect r = tree->visualItemRect(item);
        // visualItemRect gives viewport coordinates, so the viewport, not the tree widget, maps
        // them to the screen.
        input.moveTo(tree->viewport()->mapToGlobal(QPoint(r.left() + 20, r.center().y())));
        input.press(Button::Left);
        // Set before the wait, so that TearDown releases the button even if the press never
        // arrives.
        m_held = true;
        // The press selects the item once the tree has read it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return tree->currentItem() == item; })) << "the press never came";
    }

    qor::testing::X11Input input;
    // Timed steps wait for advance() on this clock: the hand-over of the components and the drag
    // delay don't come by real waiting.
    qor::testing::ManualClock clock;
    FakeComponents fakes;
    // True from pressOn until the test releases the button. TearDown relies on it to know whether
    // a press is still open.
    bool m_held = false;
};

TEST_F(TemplateDrop, AUserTemplateDraggedOntoTheChartAddsItsCommandBox)
{
    writeConfig("[Config]\nLanguage=2\n");
    ASSERT_TRUE(start());
    CMainFrame* frame = app->mainFrame();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    clock.advance(1000); // the view's hand-over of the components

    // The cast gives null if the pane holds a widget of another type, which the next line catches.
    auto* pane = dynamic_cast<CQORTreeCtrlDialog*>(frame->pane(qor::kPaneTemplateTree)->widget());
    ASSERT_NE(pane, nullptr);
    const QByteArray wave = shippedTemplate();
    ASSERT_FALSE(wave.isEmpty());
    auto* bytes = new char[size_t(wave.size())];
    std::memcpy(bytes, wave.constData(), size_t(wave.size()));
    ASSERT_TRUE(pane->SaveCommandBoxFile(bytes, int32_t(wave.size()), u"my wave"));
    // The saved template appears on the user's page. Its tab must be in front and its folders
    // open, because a real pointer can only press a visible row.
    pane->tabs()->setCurrentWidget(pane->newPage());
    CXTreeCtrl* tree = pane->newPage()->tree();
    tree->expandAll();
    QTreeWidgetItem* item = nullptr;
    for (QTreeWidgetItemIterator it(tree); *it && !item; ++it)
        if ((*it)->text(0) == QLatin1String("my wave")) item = *it;
    ASSERT_NE(item, nullptr);

    IRobotAction* action = frame->view()->action();
    ASSERT_NE(action, nullptr);
    IQORFlowControl* chart = action->GetFlowControl();
    ASSERT_NE(chart, nullptr);
    // Control 100 of the editor window is the chart's canvas.
    QWidget* canvas = qor::GetDlgItem(chart->GetCWnd(), 100);
    ASSERT_NE(canvas, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(canvas->window()));
    // Taken before the drop, because the expected list is these names plus one; the chart needn't
    // start out empty.
    const QStringList before = boxNames(chart);
    const QPoint target = canvas->mapToGlobal(canvas->rect().center());

    ASSERT_NO_FATAL_FAILURE(pressOn(tree, item));
    // The drag begins only once its delay has passed on the manual clock. Without this step the
    // move below would start nothing.
    clock.advance(qor::templatetree::kDragDelayMs);
    input.moveTo(target);
    // The cross cursor shows that the chart under the pointer accepts the drop. Pointer events
    // arrive through the X server with a delay, so releasing without this wait could end the drag
    // too early.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree->isDragging() && tree->dragCursor() == Qt::CrossCursor; }))
        << "the drag never reached the chart";
    input.release(Button::Left);
    m_held = false;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tree->isDragging(); }));

    // The template's box ("Wave", as the build wrote it) joins the boxes that were there.
    QStringList after = before;
    after << QStringLiteral("Wave");
    // Waits for the count only and compares the names afterwards, so a box with a wrong name shows
    // up as a difference and not as a time-out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxNames(chart).size() == after.size(); }));
    EXPECT_EQ(boxNames(chart), after);
    EXPECT_TRUE(chart->IsModified());
}

// The names of the motion layer's groups in the timeline of a chart's box.
QStringList motionGroups(IQORFlowControl* chart, int32_t nodeId)
{
    char* data = nullptr;
    int length = 0;
    chart->GetData(&data, &length);
    const std::unique_ptr<char[]> owned(data);
    qor::records::FlowChartRecords records;
    // The pointer leads into records, so it may be used only while records lives. A failed read
    // and an unknown node both end as null.
    const qor::records::CBaseBlock* box =
        data && records.readImage(data, length) ? records.findBox(nodeId) : nullptr;
    if (!box) return {QStringLiteral("<no box>")};
    // A box without a motion layer or groups gives an empty list, while a missing box gives the
    // marker above, so the two can be told apart.
    const QByteArray timeline = box->boxData();
    qor::records::TimelineImage image;
    image.read(timeline.constData(), int(timeline.size()));
    const auto* motion = image.layer(qor::records::LayerType::Motion);
    QStringList names;
    if (motion && motion->groups)
        for (int g = 0; g < motion->groups->GroupCount(); ++g)
            names << motion->groups->GroupAt(g)->name();
    return names;
}

// The program with the templates it is shipped with, the tree's drags and its built-in items.
class ShippedTemplateDrop : public TemplateDrop
{
protected:
    // The tests call this before start(), so that the templates are in place when the program
    // builds its tree.
    void copyShippedTemplates()
    {
        for (const char* set : {"Layer/FlowLayer", "Layer/motionLayer"}) {
            QDirIterator it(m_realProgramDir + "/" + QLatin1String(set), QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString from = it.next();
                // The path relative to the program folder is kept, so
                // "Layer/FlowLayer/basic/Wave.abc" lands under the same name in the test's folder.
                const QString to = m_folder.path(QDir(m_realProgramDir).relativeFilePath(from));
                ASSERT_TRUE(QDir().mkpath(QFileInfo(to).path()));
                // QFile::copy doesn't overwrite, so a template that is already there fails the
                // test.
                ASSERT_TRUE(QFile::copy(from, to)) << qPrintable(to);
            }
        }
    }
    // The program shown and active, the components handed over to the view.
    void showProgram()
    {
        CMainFrame* frame = app->mainFrame();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        // Lets the delayed hand-over run. Callers use view()->action() only after this.
        clock.advance(1000);
    }
    CQORTreeCtrlDialog* pane() const
    {
        return dynamic_cast<CQORTreeCtrlDialog*>(app->mainFrame()->pane(qor::kPaneTemplateTree)->widget());
    }
    // The built-in template folder/name (shown under its language text), its tab shown.
    QTreeWidgetItem* builtInItem(const QString& folder, const QString& name) const
    {
        // dragTo needs the row on the screen, so the lookup also brings the built-in tab to the
        // front and opens the folders.
        pane()->tabs()->setCurrentWidget(pane()->defPage());
        CXTreeCtrl* tree = pane()->defPage()->tree();
        tree->expandAll();
        // Items are matched by their stored names, not by the text shown, so the same lookup works
        // in both languages. The parent's name tells apart equal names in different folders.
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if (qor::templatetree::templateItemName(*it) == name && (*it)->parent() &&
                qor::templatetree::templateItemName((*it)->parent()) == folder)
                return *it;
        // Null when no item matches; callers check this before dragging.
        return nullptr;
    }
    // Drags an item of the built-in tree to a screen point with the X server's pointer.
    void dragTo(QTreeWidgetItem* item, QPoint target)
    {
        // Works on the built-in tree only and expects its tab in front, as builtInItem leaves it.
        CXTreeCtrl* tree = pane()->defPage()->tree();
        ASSERT_NO_FATAL_FAILURE(pressOn(tree, item));
        clock.advance(qor::templatetree::kDragDelayMs);
        input.moveTo(target);
        // The release must wait until the drag runs and the place under the pointer accepts it.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return tree->isDragging() && tree->dragCursor() == Qt::CrossCursor;
        })) << "the drag never reached a place that takes it";
        input.release(Button::Left);
        m_held = false;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !tree->isDragging(); }));
    }
    // The visible motion layer area of a chart editor, and a screen point of its cell 12.
    static QPoint motionLayerCell(IQORFlowControl* flow)
    {
        QWidget* layers = nullptr;
        // Several widgets may bear this name, so the visible one is taken; with more than one
        // visible, the last wins.
        for (auto* w : flow->GetCWnd()->findChildren<QWidget*>(QStringLiteral("layerArea")))
            if (w->isVisible()) layers = w;
        // 1 + 11 * 9 + 4 = 104: a margin of 1, eleven cells 9 pixels wide, then 4 pixels into the
        // twelfth. (-1, -1) means that no layer area is visible.
        return layers ? layers->mapToGlobal(QPoint(1 + 11 * 9 + 4, 30)) : QPoint(-1, -1);
    }
};

// The parameter is the language number written to the config file, so each test of this class runs
// once in English and once in Chinese.
class TemplateDropOnMotion : public ShippedTemplateDrop, public ::testing::WithParamInterface<int>
{
};

TEST_P(TemplateDropOnMotion,
       MendedTheTreeShowsTheBlockGroupsForAnOpenMotionBoxAndOneDraggedOntoItsLayerLandsThereAsShown)
{
    const int language = GetParam();
    // A document with one motion box "walk" (node 7), opened from the command line.
    qor::records::FlowChartRecords chart;
    auto walk = std::make_unique<qor::records::CBaseBlock>();
    // motionGroups looks the box up by this number below.
    walk->nodeId = 7;
    // The position is fixed because the click that opens the box is computed from it.
    walk->x = 160;
    walk->y = 120;
    walk->type = qor::records::Motion;
    walk->setNameText(QStringLiteral("walk"));
    chart.addBox(0, std::move(walk));
    ASSERT_TRUE(QDir().mkpath(path("work")));
    QFile doc(path("work/walk.qor"));
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.write(qor::actiondoc::write(chart.writeImage(), qor::actiondoc::emptyEventsImage()));
    // Closed before start(), so the program finds the complete document on the disk.
    doc.close();

    ASSERT_NO_FATAL_FAILURE(copyShippedTemplates());
    writeConfig("[Config]\nLanguage=" + QByteArray::number(language) + "\n");
    ASSERT_TRUE(start({path("work/walk.qor")}));
    CMainFrame* frame = app->mainFrame();
    ASSERT_NO_FATAL_FAILURE(showProgram());
    CQORTreeCtrlDialog* pane = this->pane();
    ASSERT_NE(pane, nullptr);
    CXTreeCtrl* builtIn = pane->defPage()->tree();
    // Mode 0 goes with the flow-chart templates. Opening a motion box has to switch it to 1 and
    // change the root of both trees.
    ASSERT_EQ(pane->GetModeFlag(), 0);
    ASSERT_EQ(qor::templatetree::templateItemName(builtIn->topLevelItem(0)), "FlowLayer");

    // The user opens the motion box: both trees show the block groups.
    IRobotAction* action = frame->view()->action();
    ASSERT_NE(action, nullptr);
    IQORFlowControl* flow = action->GetFlowControl();
    auto* canvas = qobject_cast<QGraphicsView*>(qor::GetDlgItem(flow->GetCWnd(), 100));
    ASSERT_NE(canvas, nullptr);
    // Scene point (180, 126), which is 20 right of and 6 below the box's corner at (160, 120),
    // converted to the viewport coordinates that the clicks need.
    const QPoint onWalk = canvas->mapFromScene(QPointF(160 + 20, 120 + 6));
    QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, onWalk);
    QTest::mouseDClick(canvas->viewport(), Qt::LeftButton, {}, onWalk);
    EXPECT_EQ(pane->GetModeFlag(), 1);
    EXPECT_EQ(qor::templatetree::templateItemName(builtIn->topLevelItem(0)), "motionLayer");
    EXPECT_EQ(qor::templatetree::templateItemName(pane->newPage()->tree()->topLevelItem(0)), "newMotion");
    // The box starts without groups, so a group found after the drop can only come from the drag.
    EXPECT_EQ(motionGroups(flow, 7), QStringList());

    // The built-in tab, as the user clicks it; "Salute" of the action set (shown under its text).
    QTreeWidgetItem* salute = builtInItem("action", "Salute");
    ASSERT_NE(salute, nullptr);
    const QPoint target = motionLayerCell(flow);
    ASSERT_NE(target, QPoint(-1, -1));

    QTest::qWait(50); // the window repaints the tree before the picture
    const QString dir = QStringLiteral(QOR_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(dir));
    // Only an EXPECT: a picture that can't be saved is reported, but the drag is still tested.
    EXPECT_TRUE(qor::testing::windowShot(frame).save(
        dir + QStringLiteral("/main-window-motion-box-open-%1.png").arg(language == 1 ? "zh" : "en")));

    // The group takes the name the tree shows ("敬礼" in the Chinese program).
    const QString shown = salute->text(0);
    // Checks that the tree shows the text of the chosen language before that text serves as the
    // expected group name.
    EXPECT_EQ(shown, language_loadstringa("IDS_TEMPLATE_MOTIONLAYER_ACTION_SALUTE"));
    ASSERT_NO_FATAL_FAILURE(dragTo(salute, target));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !motionGroups(flow, 7).isEmpty(); }));
    EXPECT_EQ(motionGroups(flow, 7), QStringList{shown});
    EXPECT_TRUE(flow->IsModified());
}

TEST_P(TemplateDropOnMotion, MendedABuiltInMotionBoxDroppedOnTheChartIsNamedAsTheTreeShowsIt)
{
    const int language = GetParam();
    ASSERT_NO_FATAL_FAILURE(copyShippedTemplates());
    writeConfig("[Config]\nLanguage=" + QByteArray::number(language) + "\n");
    ASSERT_TRUE(start());
    ASSERT_NO_FATAL_FAILURE(showProgram());
    IQORFlowControl* chart = app->mainFrame()->view()->action()->GetFlowControl();
    ASSERT_NE(chart, nullptr);
    QWidget* canvas = qor::GetDlgItem(chart->GetCWnd(), 100);
    ASSERT_NE(canvas, nullptr);
    // The expected list grows from here with both drops: first the shown name of Wave, then "If
    // logic".
    const QStringList before = boxNames(chart);

    // "Wave" of the basic set, shown under its text ("挥手" in the Chinese program).
    QTreeWidgetItem* wave = builtInItem("basic", "Wave");
    ASSERT_NE(wave, nullptr);
    const QString shown = wave->text(0);
    EXPECT_EQ(shown, language_loadstringa("IDS_TEMPLATE_FLOWLAYER_BASIC_WAVE"));
    ASSERT_NO_FATAL_FAILURE(dragTo(wave, canvas->mapToGlobal(canvas->rect().center())));
    QStringList after = before;
    after << shown;
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxNames(chart).size() == after.size(); }));
    EXPECT_EQ(boxNames(chart), after);

    // A built-in If still becomes a box of its kind under the kind's own name.
    QTreeWidgetItem* ifItem = builtInItem("logic", "If");
    ASSERT_NE(ifItem, nullptr);
    // 120 pixels below the middle, away from the Wave box dropped there before.
    ASSERT_NO_FATAL_FAILURE(dragTo(ifItem, canvas->mapToGlobal(canvas->rect().center() + QPoint(0, 120))));
    // The same English name is expected in both languages, unlike the Wave box, which takes the
    // translated text.
    after << QStringLiteral("If logic");
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxNames(chart).size() == after.size(); }));
    EXPECT_EQ(boxNames(chart), after);
}

// The function turns the parameter into the test's suffix, so a run is listed as ".../English" or
// ".../Chinese" and not by index. GoogleTest requires these names to be unique.
INSTANTIATE_TEST_SUITE_P(Languages, TemplateDropOnMotion, ::testing::Values(2, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == 1 ? "Chinese" : "English");
                         });

// A chart image's records, read for a look.
std::unique_ptr<qor::records::FlowChartRecords> recordsOf(IQORFlowControl* flow)
{
    char* data = nullptr;
    int length = 0;
    flow->GetData(&data, &length);
    // The buffer is freed on return; the caller owns the records, and box pointers taken from them
    // last only as long as they do.
    const std::unique_ptr<char[]> owned(data);
    auto records = std::make_unique<qor::records::FlowChartRecords>();
    // An EXPECT because GoogleTest's fatal assertions work only in functions returning void. After
    // a failed read the caller still gets an object, never null.
    EXPECT_TRUE(data && records->readImage(data, length));
    return records;
}

// The first box of page 0 of that type, or null.
const qor::records::CBaseBlock* boxOfType(const qor::records::FlowChartRecords& records, int32_t type)
{
    // A chart without page 0 gives null, the same as a page without a box of this type.
    const auto* page = records.findPage(0);
    if (page)
        for (const auto& box : page->boxes)
            if (box->type == type) return box.get();
    return nullptr;
}

int32_t portId(const qor::records::CBaseBlock& box, const QString& name, uint32_t role)
{
    // With the role Named the name decides; with another role the name is ignored. So ("True",
    // Named) finds the If's output, and an empty name with OnStart finds the input of "walk".
    for (const auto& port : box.ports.ports())
        if (role == qor::records::Named ? port.nameText() == name : port.role == role) return port.id;
    // Stands for "no such port".
    return -1000;
}

// The viewport point of a connection point's marker, found through the scene the canvas shows.
QPoint markerOf(QGraphicsView* canvas, int32_t nodeId, int32_t pointId)
{
    using qor::flow::ChartNodeItem;
    using qor::flow::ChartPointItem;
    // A connection point is a child of its node's item, so the node number is read from the
    // parent. The type() checks have to come before the static casts, which check nothing
    // themselves.
    for (QGraphicsItem* item : canvas->scene()->items()) {
        if (item->type() != ChartPointItem::Type) continue;
        auto* point = static_cast<ChartPointItem*>(item);
        auto* node = item->parentItem();
        if (node && node->type() == ChartNodeItem::Type &&
            static_cast<ChartNodeItem*>(node)->nodeId() == nodeId && point->pointId() == pointId)
            return canvas->mapFromScene(item->sceneBoundingRect().center());
    }
    // No marker found; the test checks for this value before it drags.
    return QPoint(-1, -1);
}

// A left-button drag in the canvas's viewport, with moves on the way.
void dragInCanvas(QGraphicsView* canvas, QPoint from, QPoint to)
{
    QWidget* vp = canvas->viewport();
    QTest::mousePress(vp, Qt::LeftButton, {}, from);
    // Moves in quarters up to the end point: a drag of 100 pixels passes 25, 50, 75 and 100, so
    // the last move already lies on the target.
    for (int i = 1; i <= 4; ++i) {
        const QPoint at = from + (to - from) * i / 4;
        // A move has no button of its own, but the left one is given as held, which lets the
        // canvas read the event as part of a drag. These events go straight to the widget and
        // leave the X pointer alone.
        QMouseEvent move(QEvent::MouseMove, at, vp->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(vp, &move);
    }
    QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
}

// The "Setting" button of the embedded window of a node.
QAbstractButton* settingButton(QGraphicsView* canvas)
{
    // Returns the first button found in a visible embedded window, so it names a certain box only
    // while the chart has a single one with such a window.
    for (QGraphicsItem* item : canvas->scene()->items())
        if (auto* proxy = qgraphicsitem_cast<QGraphicsProxyWidget*>(item))
            if (proxy->widget() && proxy->isVisible())
                if (auto* button = proxy->widget()->findChild<QAbstractButton*>()) return button;
    return nullptr;
}

TEST_F(ShippedTemplateDrop, AnIfFromTheTreeSetConnectedAndASaluteInAMotionBoxAreSavedAndOpenedAsTheSameBytes)
{
    // Replaces the reduced set from SetUp with the program's full default editors. It has to
    // happen before start().
    qor::setRobotActionEditorsForTesting(qor::defaultRobotActionEditors());
    ASSERT_NO_FATAL_FAILURE(copyShippedTemplates());
    writeConfig("[Config]\nLanguage=2\n");
    ASSERT_TRUE(start());
    ASSERT_NO_FATAL_FAILURE(showProgram());
    IQORFlowControl* flow = app->mainFrame()->view()->action()->GetFlowControl();
    ASSERT_NE(flow, nullptr);
    auto* canvas = qobject_cast<QGraphicsView*>(qor::GetDlgItem(flow->GetCWnd(), 100));
    ASSERT_NE(canvas, nullptr);

    // A motion box "walk", added from the chart's menu.
    const QPoint walkAt(460, 140);
    bool added = false;
    // Both handlers are registered before the event is sent, because the menu and the dialog hold
    // up the sending call until they close.
    qor::testing::whenPopupMenuOpens([&](QMenu* menu) {
        QAction* add = qor::findMenuCommand(menu, 32776);
        // Without the command the menu is closed, so the test goes on and fails at the check of
        // `added` instead of hanging.
        if (!add) {
            menu->close();
            return;
        }
        menu->setActiveAction(add);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    qor::testing::whenModalOpens<QDialog>([&](QDialog* dialog) {
        auto* name = qobject_cast<QLineEdit*>(qor::GetDlgItem(dialog, 10000));
        if (!name) return dialog->reject();
        // Set only when the name field was found, so the check below proves that the dialog really
        // opened.
        added = true;
        QTest::keyClicks(name, "walk");
        qobject_cast<QAbstractButton*>(qor::GetDlgItem(dialog, 10003))->click();
    });
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, walkAt, canvas->viewport()->mapToGlobal(walkAt));
    QApplication::sendEvent(canvas->viewport(), &menuEvent);
    ASSERT_TRUE(added);

    // The shipped If, dragged from the tree onto the chart.
    QTreeWidgetItem* ifItem = builtInItem("logic", "If");
    ASSERT_NE(ifItem, nullptr);
    ASSERT_NO_FATAL_FAILURE(dragTo(ifItem, canvas->viewport()->mapToGlobal(QPoint(200, 140))));
    // A snapshot: walk and ifBox point into it, so it must live as long as they are used, and
    // later changes to the chart don't show in it.
    auto records = recordsOf(flow);
    const qor::records::CBaseBlock* walk = boxOfType(*records, qor::records::Motion);
    const qor::records::CBaseBlock* ifBox = boxOfType(*records, qor::records::Logic);
    ASSERT_NE(walk, nullptr);
    ASSERT_NE(ifBox, nullptr);
    // Copied as plain numbers because they are also compared after the program has been closed and
    // the document reopened.
    const int32_t walkId = walk->nodeId, ifId = ifBox->nodeId;
    const int32_t truePort = portId(*ifBox, "True", qor::records::Named);
    const int32_t walkIn = portId(*walk, {}, qor::records::OnStart);

    // "> 30" in the if dialog.
    QAbstractButton* setting = settingButton(canvas);
    ASSERT_NE(setting, nullptr);
    bool set = false;
    qor::testing::whenModalOpens<QDialog>([&](QDialog* dialog) {
        auto* op = qobject_cast<QComboBox*>(qor::GetDlgItem(dialog, 10019));
        auto* value = qobject_cast<QLineEdit*>(qor::GetDlgItem(dialog, 10020));
        if (!op || !value) return dialog->reject();
        set = true;
        // Chosen by its text; the saved box holds the position in the list, which is checked as
        // "5" further down.
        op->setCurrentIndex(op->findText(">"));
        // Selects the old value so that typing replaces it instead of adding to it.
        value->selectAll();
        QTest::keyClicks(value, "30");
        qobject_cast<QAbstractButton*>(qor::GetDlgItem(dialog, IDOK))->click();
    });
    QTest::mouseClick(setting, Qt::LeftButton);
    // The click returns only after the dialog has closed, so the flag can be checked at once.
    ASSERT_TRUE(set);

    // "True" of the If to the input of "walk".
    const QPoint from = markerOf(canvas, ifId, truePort), to = markerOf(canvas, walkId, walkIn);
    ASSERT_NE(from, QPoint(-1, -1));
    ASSERT_NE(to, QPoint(-1, -1));
    dragInCanvas(canvas, from, to);

    // "walk" opened, the shipped Salute dragged onto its motion layer.
    const QPoint onWalk = canvas->mapFromScene(QPointF(walk->x + 20, walk->y + 6));
    QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, onWalk);
    QTest::mouseDClick(canvas->viewport(), Qt::LeftButton, {}, onWalk);
    QTreeWidgetItem* salute = builtInItem("action", "Salute");
    ASSERT_NE(salute, nullptr);
    ASSERT_NO_FATAL_FAILURE(dragTo(salute, motionLayerCell(flow)));

    // What the chart holds, then saved and opened in a new program.
    auto expectTheUsersAction = [&](IQORFlowControl* chart) {
        // Read afresh from the given chart, so the same check serves the edited chart and the
        // reopened one. box and links point into these records.
        auto now = recordsOf(chart);
        const qor::records::CBaseBlock* box = now->findBox(ifId);
        ASSERT_NE(box, nullptr);
        qor::records::IfPayload payload;
        const QByteArray data = box->boxData();
        ASSERT_TRUE(payload.read(data.constData(), int(data.size())));
        EXPECT_EQ(payload.value, "30");
        EXPECT_EQ(payload.operatorIndex, "5");
        const auto& links = now->findPage(0)->connections;
        // Has to stop here if the count is wrong, as links[0] is read next.
        ASSERT_EQ(links.size(), 1u);
        EXPECT_EQ(links[0].outNode, ifId);
        EXPECT_EQ(links[0].outPort, truePort);
        EXPECT_EQ(links[0].inNode, walkId);
        EXPECT_EQ(links[0].inPort, walkIn);
        EXPECT_EQ(motionGroups(chart, walkId), QStringList{"Salute"});
    };
    expectTheUsersAction(flow);
    // Taken before saving, as the yardstick for both the saved file and the reopened document.
    const QByteArray made = app->mainFrame()->view()->documentBytes();
    ASSERT_TRUE(QDir().mkpath(path("acts")));
    // The answer must be ready before Save As runs, because the scripted dialog takes its path
    // from it.
    fileDialogs.answer({path("acts/salute.qor")});
    ASSERT_TRUE(app->OnFileSaveAs());
    // Compared as hex so that a difference in the binary data can be read in the failure message.
    EXPECT_EQ(readFile(path("acts/salute.qor")).toHex(), made.toHex());
    EXPECT_EQ(app->mainFrame()->view()->action()->IsModified(), 0);
    ASSERT_TRUE(app->mainFrame()->close());
    app->ExitInstance();
    // The old app has to be gone before start() is called again: start() builds the new object
    // first, and only its assignment would destroy the old one. TearDown then ends the second app.
    app.reset();

    ASSERT_TRUE(start({path("acts/salute.qor")}));
    ASSERT_NO_FATAL_FAILURE(showProgram());
    IRobotAction* opened = app->mainFrame()->view()->action();
    // Opening must neither lose nor rewrite anything: the document gives back exactly the bytes
    // that were saved.
    EXPECT_EQ(app->mainFrame()->view()->documentBytes().toHex(), made.toHex());
    EXPECT_EQ(opened->IsModified(), 0);
    // flow and canvas belonged to the closed program, so the chart is fetched anew from the opened
    // document.
    expectTheUsersAction(opened->GetFlowControl());
}

} // namespace
