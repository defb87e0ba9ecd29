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
#include "common/testing/x11_input.h"
#include "flowchart/records/flow_chart_records.h"
#include "motioneditor/records/timeline_image.h"
#include "frame_fakes.h"
#include "platform/robotaction/editor_factories.h"
#include "platform/uibase/resources.h"
#include "startup_fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QDockWidget>
#include <QGraphicsView>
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
    const std::unique_ptr<char[]> owned(data);
    qor::records::FlowChartRecords records;
    if (!data || !records.readImage(data, length) || records.pages().empty()) return {QStringLiteral("<unreadable>")};
    QStringList names;
    for (const auto& box : records.pages().front()->boxes)
        names << box->nameText();
    return names;
}

class TemplateDrop : public StartupFixture
{
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the xcb platform";
        std::string why;
        ASSERT_TRUE(input.usable(&why)) << why;
        factories = fakes.factories();
        factories.tree = CreateTreeNavigation;
        factories.robotAction = CreateRobotAction;
        qor::setRobotActionEditorsForTesting({CreateFlowControl, {}});
    }
    void TearDown() override
    {
        if (m_held) input.release(Button::Left);
        StartupFixture::TearDown();
        qor::setRobotActionEditorsForTesting(qor::defaultRobotActionEditors());
        g_sServer.clear();
    }

    QByteArray shippedTemplate() const { return readFile(m_realProgramDir + "/Layer/FlowLayer/basic/Wave.abc"); }

    void pressOn(CXTreeCtrl* tree, QTreeWidgetItem* item)
    {
        ASSERT_NE(item, nullptr);
        tree->scrollToItem(item);
        const QRect r = tree->visualItemRect(item);
        input.moveTo(tree->viewport()->mapToGlobal(QPoint(r.left() + 20, r.center().y())));
        input.press(Button::Left);
        m_held = true;
        // The press selects the item once the tree has read it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return tree->currentItem() == item; })) << "the press never came";
    }

    qor::testing::X11Input input;
    qor::testing::ManualClock clock;
    FakeComponents fakes;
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

    auto* pane = dynamic_cast<CQORTreeCtrlDialog*>(frame->pane(qor::kPaneTemplateTree)->widget());
    ASSERT_NE(pane, nullptr);
    const QByteArray wave = shippedTemplate();
    ASSERT_FALSE(wave.isEmpty());
    auto* bytes = new char[size_t(wave.size())];
    std::memcpy(bytes, wave.constData(), size_t(wave.size()));
    ASSERT_TRUE(pane->SaveCommandBoxFile(bytes, int32_t(wave.size()), u"my wave"));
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
    QWidget* canvas = qor::GetDlgItem(chart->GetCWnd(), 100);
    ASSERT_NE(canvas, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(canvas->window()));
    const QStringList before = boxNames(chart);
    const QPoint target = canvas->mapToGlobal(canvas->rect().center());

    ASSERT_NO_FATAL_FAILURE(pressOn(tree, item));
    clock.advance(qor::templatetree::kDragDelayMs);
    input.moveTo(target);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree->isDragging() && tree->dragCursor() == Qt::CrossCursor; }))
        << "the drag never reached the chart";
    input.release(Button::Left);
    m_held = false;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tree->isDragging(); }));

    // The template's box ("Wave", as the build wrote it) joins the boxes that were there.
    QStringList after = before;
    after << QStringLiteral("Wave");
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
    const qor::records::CBaseBlock* box = data && records.readImage(data, length) ? records.findBox(nodeId) : nullptr;
    if (!box) return {QStringLiteral("<no box>")};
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

class TemplateDropOnMotion : public TemplateDrop, public ::testing::WithParamInterface<int>
{
};

TEST_P(TemplateDropOnMotion, TheTreeShowsTheBlockGroupsForAnOpenMotionBoxAndOneDraggedOntoItsLayerLandsThere)
{
    const int language = GetParam();
    // A document with one motion box "walk" (node 7), opened from the command line.
    qor::records::FlowChartRecords chart;
    auto walk = std::make_unique<qor::records::CBaseBlock>();
    walk->nodeId = 7;
    walk->x = 160;
    walk->y = 120;
    walk->type = qor::records::Motion;
    walk->setNameText(QStringLiteral("walk"));
    chart.addBox(0, std::move(walk));
    ASSERT_TRUE(QDir().mkpath(path("work")));
    QFile doc(path("work/walk.qor"));
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.write(qor::actiondoc::write(chart.writeImage(), qor::actiondoc::emptyEventsImage()));
    doc.close();

    // The templates the program is shipped with.
    for (const QString set : {QStringLiteral("Layer/FlowLayer"), QStringLiteral("Layer/motionLayer")}) {
        QDirIterator it(m_realProgramDir + "/" + set, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString to = m_folder.path(QDir(m_realProgramDir).relativeFilePath(from));
            ASSERT_TRUE(QDir().mkpath(QFileInfo(to).path()));
            ASSERT_TRUE(QFile::copy(from, to)) << qPrintable(to);
        }
    }
    writeConfig("[Config]\nLanguage=" + QByteArray::number(language) + "\n");
    ASSERT_TRUE(start({path("work/walk.qor")}));
    CMainFrame* frame = app->mainFrame();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    clock.advance(1000); // the view's hand-over of the components

    auto* pane = dynamic_cast<CQORTreeCtrlDialog*>(frame->pane(qor::kPaneTemplateTree)->widget());
    ASSERT_NE(pane, nullptr);
    CXTreeCtrl* builtIn = pane->defPage()->tree();
    ASSERT_EQ(pane->GetModeFlag(), 0);
    ASSERT_EQ(qor::templatetree::templateItemName(builtIn->topLevelItem(0)), "FlowLayer");

    // The user opens the motion box: both trees show the block groups.
    IRobotAction* action = frame->view()->action();
    ASSERT_NE(action, nullptr);
    IQORFlowControl* flow = action->GetFlowControl();
    auto* canvas = qobject_cast<QGraphicsView*>(qor::GetDlgItem(flow->GetCWnd(), 100));
    ASSERT_NE(canvas, nullptr);
    const QPoint onWalk = canvas->mapFromScene(QPointF(160 + 20, 120 + 6));
    QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, onWalk);
    QTest::mouseDClick(canvas->viewport(), Qt::LeftButton, {}, onWalk);
    EXPECT_EQ(pane->GetModeFlag(), 1);
    EXPECT_EQ(qor::templatetree::templateItemName(builtIn->topLevelItem(0)), "motionLayer");
    EXPECT_EQ(qor::templatetree::templateItemName(pane->newPage()->tree()->topLevelItem(0)), "newMotion");
    EXPECT_EQ(motionGroups(flow, 7), QStringList());

    // The built-in tab, as the user clicks it; "Salute" of the action set (shown under its text).
    pane->tabs()->setCurrentWidget(pane->defPage());
    builtIn->expandAll();
    QTreeWidgetItem* salute = nullptr;
    for (QTreeWidgetItemIterator it(builtIn); *it && !salute; ++it)
        if (qor::templatetree::templateItemName(*it) == QLatin1String("Salute") && (*it)->parent() &&
            qor::templatetree::templateItemName((*it)->parent()) == QLatin1String("action"))
            salute = *it;
    ASSERT_NE(salute, nullptr);
    QWidget* layers = nullptr;
    for (auto* w : flow->GetCWnd()->findChildren<QWidget*>(QStringLiteral("layerArea")))
        if (w->isVisible()) layers = w;
    ASSERT_NE(layers, nullptr);
    // Cell 12 of the motion layer, below the time scale.
    const QPoint target = layers->mapToGlobal(QPoint(1 + 11 * 9 + 4, 30));

    QTest::qWait(50); // the window repaints the tree before the picture
    const QString dir = QStringLiteral(QOR_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(dir));
    EXPECT_TRUE(frame->screen()->grabWindow(0).save(
        dir + QStringLiteral("/main-window-motion-box-open-%1.png").arg(language == 1 ? "zh" : "en")));

    ASSERT_NO_FATAL_FAILURE(pressOn(builtIn, salute));
    clock.advance(qor::templatetree::kDragDelayMs);
    input.moveTo(target);
    ASSERT_TRUE(QTest::qWaitFor([&] { return builtIn->isDragging() && builtIn->dragCursor() == Qt::CrossCursor; }))
        << "the drag never reached the motion layer";
    input.release(Button::Left);
    m_held = false;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !builtIn->isDragging(); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !motionGroups(flow, 7).isEmpty(); }));
    EXPECT_EQ(motionGroups(flow, 7), QStringList{"Salute"});
    EXPECT_TRUE(flow->IsModified());
}

INSTANTIATE_TEST_SUITE_P(Languages, TemplateDropOnMotion, ::testing::Values(2, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == 1 ? "Chinese" : "English");
                         });

} // namespace
