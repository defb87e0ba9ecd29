// The motion panel under the real motion layer: the layer makes this panel with the editor's 3D
// view, hands its data over through the layer manager, and runs the panel's refresh cycle.
#include "motion_panel_fixture.h"

#include "common/testing/fake_robot3d_view.h"
#include "common/testing/when_modal.h"
#include "motioneditor/layers/layer_kinds.h"
#include "motioneditor/testing/fake_layer_manager.h"

#include <QApplication>
#include <QMenu>

using namespace qor::motion;
using namespace qor::motion::testing;

namespace
{

// Runs a real motion layer against a fake layer manager and a fake 3D view, and checks that the
// layer and its option panel stay in step. The tests put groups into the layer's own data manager,
// act through a click on the layer, the panel's event interface or the group menu, and then read
// both the panel's lists and the layer's data. The panel pointer comes from the layer, so the
// layer must be initialised before the panel is used and released after the last use.
class MotionPanelUnderItsLayer : public qor::testing::UiTest
{
protected:
    void SetUp() override
    {
        // The view and the event receiver are set before Init, so both are in place when the layer
        // sets itself up and its panel is fetched.
        manager.setRobot3dView(&view);
        layer.SetLayerUIEvent(&manager);
        ASSERT_TRUE(layer.Init(manager.GetCWnd()));
        manager.attach(&layer);
        // The cast gives null if the layer's handler is another class; the assertion then fails
        // SetUp and the test body does not run.
        panel = dynamic_cast<COptionsMotionDlg*>(layer.GetOptionHandler());
        ASSERT_NE(panel, nullptr);
        manager.showPanel(panel);
    }
    void TearDown() override
    {
        // The manager lets go of the layer before the layer is released. The panel gets no release
        // of its own here, because the layer does that.
        manager.detach(&layer);
        layer.Release();
    }

    // Group id at cells (start, start + 10], frames 1 and 2 of 5 ticks each.
    void addGroup(int id, int start)
    {
        auto group = std::make_unique<CActionBlockGroupManager>();
        group->id = id;
        group->setName(QStringLiteral("group %1").arg(id));
        group->startTime = start;
        for (int f = 1; f <= 2; ++f) {
            auto* frame = new CActionBlockData;
            frame->id = f;
            frame->runTime = 5;
            // The first angle tells the groups and frames apart: frame 1 of group 2 starts at 10 *
            // 2 + 1 = 21.
            const QByteArray p = pose(20, 10 * id + f);
            frame->SetExtData(p.constData(), int(p.size()));
            group->AddBlock(frame);
        }
        // The end follows from the frames, so this comes after the last AddBlock: a group starting
        // at 10 with two frames of 5 ends at 20.
        group->RecalcEndTime();
        layer.GetBlockDataManager()->AddGroup(group.release());
    }
    std::vector<int> gridFrameIds() const
    {
        std::vector<int> ids;
        // Row 0 is the heading row and holds no frame.
        for (int r = 1; r < panel->FrameGrid()->GetRowCount(); ++r)
            ids.push_back(panel->FrameGrid()->FrameIdOfRow(r));
        return ids;
    }

    // Members are destroyed in reverse order, so the layer goes before the manager and the view it
    // was given.
    qor::testing::FakeRobot3dView view;
    FakeLayerManager manager;
    CUIMotionLayer layer;
    COptionsMotionDlg* panel = nullptr;
};

TEST_F(MotionPanelUnderItsLayer, LayerMakesThisPanelWithTheEditorsView)
{
    ASSERT_NE(panel->GetCWnd(), nullptr);
    EXPECT_EQ(panel->GetCWnd()->parentWidget(), nullptr); // the option area adopts it
    EXPECT_EQ(panel->Robot3dView(), &view);
    EXPECT_EQ(panel->Events(), static_cast<ILayerOptionHandler_Event*>(&layer));
}

TEST_F(MotionPanelUnderItsLayer, ClickOnTheLayersGroupShowsItInThePanel)
{
    addGroup(1, 0);
    addGroup(2, 10);
    // Cell 15 lies in (10, 20], the span of group 2.
    layer.OnLButtonDown(15);
    EXPECT_EQ(panel->CurGroupId(), 2);
    EXPECT_EQ(panel->SelGroupRow(), 1);
    EXPECT_EQ(gridFrameIds(), (std::vector<int>{1, 2}));
    EXPECT_EQ(panel->FrameGrid()->GetItemText(1, 1), "21");

    layer.OnLButtonDown(40); // past every group
    EXPECT_EQ(panel->CurGroupId(), -1);
    // Only the heading row is left in the frame grid, while the group list keeps both groups.
    EXPECT_EQ(panel->FrameGrid()->GetRowCount(), 1);
    EXPECT_EQ(panel->GroupList()->rowCount(), 2);
}

TEST_F(MotionPanelUnderItsLayer, RefreshCycleThroughTheLayerMovesLaterGroupsAndSelectsTheFrame)
{
    addGroup(1, 0);
    addGroup(2, 10);
    layer.OnLButtonDown(5);
    ASSERT_EQ(panel->CurGroupId(), 1);

    auto* frame = new CActionBlockData;
    frame->id = -1;
    frame->runTime = 7;
    frame->stopTime = 1;
    const QByteArray p = pose(20, 99);
    frame->SetExtData(p.constData(), int(p.size()));
    CActionBlockGroupManager* group = layer.GetBlockDataManager()->FindGroup(1);
    // The insertion replaces the id of -1, here with 3, the next one after frames 1 and 2. The
    // selection below must therefore read frame->id after this call.
    ASSERT_TRUE(qor::records::InsertBlockBefore(group, 1, frame));
    panel->SetSelectList({frame->id});
    panel->ForgetShownGroup();
    // The 8 is the new frame's 7 run ticks plus 1 stop tick. Group 1 grows from 10 to 18, and
    // group 2 has to start at 18 instead of 10.
    panel->Events()->OnGroupTimeChanged(1, 8);

    EXPECT_EQ(gridFrameIds(), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(panel->FrameGrid()->SelectedFrameRows(), std::vector<int>{1});
    EXPECT_EQ(group->endTime, 18);
    EXPECT_EQ(layer.GetBlockDataManager()->FindGroup(2)->startTime, 18);
}

TEST_F(MotionPanelUnderItsLayer, GroupMenuDeletesTheClickedGroupInTheLayer)
{
    addGroup(1, 0);
    addGroup(2, 10);
    addGroup(3, 20);
    panel->SetData(layer.GetBlockDataManager(), -1);
    QWidget host;
    panel->GetCWnd()->setParent(&host);
    host.resize(900, 300);
    panel->GetCWnd()->setGeometry(0, 0, 900, 300);
    panel->GetCWnd()->show();
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

    // Set up before the event is sent, because the menu opens and closes while sendEvent is still
    // running.
    qor::testing::whenPopupMenuOpens(
        [](QMenu* menu) {
            // Making the command active and pressing Return runs it without depending on where the
            // menu appears on screen.
            menu->setActiveAction(qor::findMenuCommand(menu, COptionsMotionDlg::ID_MENU_GROUP_DELETE));
            QTest::keyClick(menu, Qt::Key_Return);
        },
        &host);
    QTableWidget* list = panel->GroupList();
    const QPoint at = list->visualItemRect(list->item(1, 0)).center();
    // The event takes the position twice, in viewport and in screen coordinates; row 1 is group 2.
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &click);

    const CActionBlockDataManager* data = layer.GetBlockDataManager();
    ASSERT_EQ(data->GroupCount(), 2);
    EXPECT_EQ(data->GroupAt(1)->id, 3);
    EXPECT_EQ(data->GroupAt(1)->startTime, 10); // the gap closed
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->item(1, 0)->text(), "group 3");
    EXPECT_EQ(panel->CurGroupId(), -1);
    // The host goes first and takes the window with it; the layer then releases the panel.
}

} // namespace
