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
#include "frame_fakes.h"
#include "platform/robotaction/editor_factories.h"
#include "platform/uibase/resources.h"
#include "startup_fixture.h"

#include <QDockWidget>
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

} // namespace
