// The flow-chart editor component with a mock motion editor: the fresh chart, where drops go, the
// play state on the bar, refused data, and what the host, 3D view and session reach.
#include "flowchart/flowcontrol/component/flow_control_dialog.h"
#include "flowchart/flowcontrol/component/flow_control_impl.h"

#include "common/motion_editor.h"
#include "common/testing/fake_flowchart_host.h"
#include "common/testing/fake_robot3d_view.h"
#include "common/testing/fake_robot_session.h"
#include "common/testing/mock_editors.h"
#include "common/testing/program_folder.h"
#include "flowchart/boxclipboard/box_clipboard.h"
#include "flowchart/chartmodel/chart_model.h"
#include "flowchart/chartmodel/tests/chart_test_support.h"
#include "flowchart/flowcontrol/chartview/breadcrumb_bar.h"
#include "flowchart/flowcontrol/chartview/breadcrumb_strip.h"
#include "flowchart/flowcontrol/chartview/flow_chart_dialog.h"
#include "flowchart/flowcontrol/chartview/flow_chart_view.h"
#include "flowchart/canvas/chart_canvas.h"
#include "platform/message.h"
#include "uibase/navigation_button.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QPointer>
#include <QTest>

#include <cstring>
#include <functional>
#include <utility>

using namespace qor::flow;
using namespace qor::flow::testing;
using namespace qor::records;
using ::testing::_;
using ::testing::NiceMock;

namespace
{

// Copies the control's image into a QByteArray, so tests can compare charts by value, and frees
// the new[] array that GetData hands to its caller. A null pointer gives an empty array.
QByteArray dataOf(IQORFlowControl* control)
{
    char* data = nullptr;
    int length = -1;
    control->GetData(&data, &length);
    QByteArray bytes = data ? QByteArray(data, length) : QByteArray();
    delete[] data;
    return bytes;
}

// Fixture that swaps the real motion editor for a mock. The mock, the host and the top window are
// members, so they outlive the component, which TearDown releases before the members are
// destroyed.
class ComponentTest : public qor::testing::UiTest
{
protected:
    void SetUp() override
    {
        setMotionEditorFactoryForTesting([this](IQORMotionEditor** out) {
            // Read when the factory is called, not when it is installed, so a test can clear
            // withEditor after SetUp as long as it does so before the component is created.
            if (!withEditor) return false;
            *out = &editor;
            return true;
        });
        // The mock's window is a bare child of whatever parent the component passes in. The
        // QPointer turns null when that parent destroys it, so GetCWnd cannot hand out a dangling
        // pointer.
        ON_CALL(editor, Create(_)).WillByDefault([this](QWidget* parent) {
            editorWindow = new QWidget(parent);
            return true;
        });
        ON_CALL(editor, GetCWnd()).WillByDefault([this] { return editorWindow.data(); });
        top.resize(900, 650);
    }
    void TearDown() override
    {
        // A test that releases the component itself must null control, or this would release a
        // deleted object. TearDown leaves control set, so a test that calls it midway has to run
        // make again before using control.
        if (control) control->Release();
        setMotionEditorFactoryForTesting({});
    }
    void make()
    {
        ASSERT_TRUE(CreateFlowControl(&control));
        ASSERT_TRUE(control->Create(&top, 0));
        // The top window has no layout, so the component gets its 900 x 650 by hand.
        control->GetCWnd()->setGeometry(top.rect());
        control->SetHost(&host);
        top.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
    }
    // The cast reaches past the public interface to the concrete class and its inner windows.
    // view() and model() build on it, so they need a component whose Create has succeeded.
    CQORFlowControlDialogImpl* dialog() const { return static_cast<CQORFlowControlImpl*>(control)->dialog(); }
    CQORFlowChartDialogUI* view() const { return dialog()->chartDialog()->chartViewWindow(); }
    ChartModel& model() const { return *view()->model(); }

    bool withEditor = true;
    NiceMock<qor::testing::MockIQORMotionEditor> editor;
    QPointer<QWidget> editorWindow;
    qor::testing::FakeFlowChartHost host;
    QWidget top;
    IQORFlowControl* control = nullptr;
};

TEST_F(ComponentTest, FreshComponentHoldsTheGoldenFreshChart)
{
    make();
    QFile golden(QStringLiteral(FLOW_CHART_CORPUS_DIR "/fresh"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    const QByteArray fresh = golden.readAll();
    // Checks the reference file itself first, so a changed or cut-off file is told apart from a
    // component that writes a different chart.
    ASSERT_EQ(fresh.size(), 188);
    EXPECT_EQ(dataOf(control).toHex(), fresh.toHex());
    EXPECT_FALSE(control->IsModified());
}

TEST_F(ComponentTest, BarOnTopAndTheChartBelowFollowTheSize)
{
    make();
    EXPECT_EQ(dialog()->bar()->geometry(), QRect(0, 0, 900, 50));
    // The bar takes 50 pixels and a gap of 4 follows, so the chart starts at 54 and gets the rest:
    // 650 - 54 = 596 here and 400 - 54 = 346 after the resize, which must lay out at once, without
    // an event loop turn.
    EXPECT_EQ(dialog()->chartDialog()->geometry(), QRect(0, 54, 900, 596));
    control->GetCWnd()->resize(700, 400);
    EXPECT_EQ(dialog()->bar()->geometry(), QRect(0, 0, 700, 50));
    EXPECT_EQ(dialog()->chartDialog()->geometry(), QRect(0, 54, 700, 346));
    // The editor's play state goes two levels above its window: to this dialog.
    EXPECT_EQ(editorWindow->parentWidget()->parentWidget(), control->GetCWnd());
    ASSERT_EQ(dialog()->bar()->strip()->buttons().size(), 1u);
    EXPECT_EQ(dialog()->bar()->strip()->buttons()[0]->text(), QStringLiteral("ROOT"));
}

TEST_F(ComponentTest, DropsGoToTheEditorOnlyWhileTheHostSaysItIsActive)
{
    // A command box image of one motion box, as a template file holds it.
    FakeBlockWindows windows;
    ChartModel source(&windows);
    const int32_t box = source.addBox(newBox(Motion, QStringLiteral("wave")));
    // commandBoxOfSelection images what is selected on page 0, so the box has to be selected
    // first.
    source.setSelection(0, {ChartElement::node(box)});
    const QByteArray image = commandBoxOfSelection(source, 0);
    ASSERT_FALSE(image.isEmpty());
    const QByteArray garbage("not a command box at all");

    struct Case {
        const char* what;
        bool active;
        const QByteArray* bytes;
        bool toEditor;
        int newBoxes;
    };
    // An active editor gets the bytes and the chart stays as it was. An inactive one gets nothing,
    // and the chart takes the bytes only if they form a command box.
    for (const Case& c :
         {Case{"active", true, &image, true, 0}, Case{"inactive, valid", false, &image, false, 1},
          Case{"inactive, garbage", false, &garbage, false, 0}}) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh component, so a box dropped in one case cannot count in the next.
        // In the first case control is still null and TearDown has nothing to release.
        TearDown();
        SetUp();
        make();
        host.setMotionEditorActive(c.active);
        // The host is shared by all the cases and its counter keeps growing, so only the
        // difference across one drop is checked.
        const int queries = host.activeQueries();
        const QByteArray before = dataOf(control);
        const QPoint at = view()->canvas()->viewport()->mapToGlobal(QPoint(300, 200));
        const QString path = QStringLiteral("action/wave.bbc");
        // The expectation has to be set before the drop. It compares pointers, so the editor must
        // receive the caller's own bytes and point, not copies.
        if (c.toEditor)
            EXPECT_CALL(editor, DropFile(c.bytes->constData(), int(c.bytes->size()), &at, path));
        else
            EXPECT_CALL(editor, DropFile(_, _, _, _)).Times(0);
        // Drop answers true even for garbage, so its result does not tell whether anything was
        // added.
        EXPECT_TRUE(control->Drop(c.bytes->constData(), int(c.bytes->size()), &at, path));
        ::testing::Mock::VerifyAndClearExpectations(&editor);
        // A fresh page already holds two nodes, so three nodes after the drop mean one new box.
        EXPECT_EQ(int(model().activePage()->nodes().size()) - 2, c.newBoxes);
        EXPECT_EQ(control->IsModified() != FALSE, c.newBoxes == 1);
        if (c.newBoxes == 0) EXPECT_EQ(dataOf(control).toHex(), before.toHex());
        EXPECT_EQ(host.activeQueries(), queries + 1);
    }
}

TEST_F(ComponentTest, ReleaseWithAMotionBoxOpenClosesItForTheHostOnce)
{
    for (const bool open : {true, false}) {
        SCOPED_TRACE(open ? "open" : "chart shown");
        TearDown();
        SetUp();
        // A new watcher in each round starts its counts at zero. It lives only for the round, so
        // the component has to be released before the round ends.
        qor::testing::FakeFlowChartHost watcher;
        make();
        control->SetHost(&watcher);
        const int32_t box = model().addBox(newBox(Motion, QStringLiteral("walk")));
        if (open) view()->OpenNode(box);
        EXPECT_EQ(watcher.motionViewOpenedCount(), open ? 1 : 0);
        EXPECT_EQ(watcher.motionViewClosedCount(), 0);
        // Clears control before the call, so the next TearDown does not release the component
        // again. With the box open, Release itself must report the close; with the chart shown
        // there is nothing to report.
        std::exchange(control, nullptr)->Release();
        EXPECT_EQ(watcher.motionViewClosedCount(), open ? 1 : 0);
    }
}

TEST_F(ComponentTest, PlayStateFromTheEditorDisablesTheBarUntilThePlayEnds)
{
    make();
    model().addBox(newBox(FlowChart, QStringLiteral("inner")));
    // The box just added is the last node of the page, and a flow-chart box brings its own
    // sub-page.
    const int32_t sub = model().activePage()->nodes().back()->subPageId();
    view()->OpenNode(model().activePage()->nodes().back()->id());
    ASSERT_EQ(model().activePageId(), sub);
    CQORCreatButtonDialog* strip = dialog()->bar()->strip();
    ASSERT_EQ(strip->buttons().size(), 2u);

    // As the editor posts it: to the window two levels above its own.
    const HWND target = qor::windowHandle(editorWindow->parentWidget()->parentWidget());
    // PostMessage only queues the message, so the bar changes once events are processed, hence the
    // wait.
    ASSERT_TRUE(qor::PostMessage(target, WM_MSG_MOTION_PLAY_STATE, kMotionPlayStarted, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog()->bar()->isEnabled(); }, 5000));
    // A repeated start is handled at once and answered with 0. The bar stays disabled, as the
    // click below shows by leaving both breadcrumbs and the active page unchanged.
    EXPECT_EQ(qor::SendMessage(target, WM_MSG_MOTION_PLAY_STATE, kMotionPlayStarted, 0), 0);
    QTest::mouseClick(strip->buttons()[0], Qt::LeftButton);
    EXPECT_EQ(strip->buttons().size(), 2u);
    EXPECT_EQ(model().activePageId(), sub);

    ASSERT_TRUE(qor::PostMessage(target, WM_MSG_MOTION_PLAY_STATE, kMotionPlayEnded, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog()->bar()->isEnabled(); }, 5000));
    // The same click that did nothing during the play now leads back to page 0 and drops the
    // second breadcrumb.
    QTest::mouseClick(strip->buttons()[0], Qt::LeftButton);
    EXPECT_EQ(strip->buttons().size(), 1u);
    EXPECT_EQ(model().activePageId(), 0);
}

TEST_F(ComponentTest, RefusedDataLeavesAValidChartAndASecondCreateIsRefused)
{
    make();
    // The window already exists, so the second call fails, and the rest of the test shows that the
    // first window still works.
    EXPECT_FALSE(control->Create(&top, 0));
    QByteArray wrong = dataOf(control);
    wrong[0] = char(wrong[0] + 1); // the first word is no longer the length
    EXPECT_FALSE(control->SetData(wrong.constData(), int(wrong.size())));
    const QByteArray after = dataOf(control);
    FakeBlockWindows windows;
    ChartModel check(&windows);
    // Reading the image into a separate model shows that the chart left after the refusal is
    // complete and has the single page of a new chart.
    EXPECT_TRUE(check.readImage(after.constData(), int(after.size())));
    EXPECT_EQ(check.pages().size(), 1u);
}

TEST_F(ComponentTest, HostViewAndSessionReachTheMotionEditor)
{
    qor::testing::FakeRobot3dView view3d;
    qor::testing::FakeRobotSession session;
    // Creates the component without make, which would already call SetHost before the expectation
    // for it is set.
    ASSERT_TRUE(CreateFlowControl(&control));
    ASSERT_TRUE(control->Create(&top, 0));
    EXPECT_CALL(editor, SetRobot3dView(&view3d));
    EXPECT_CALL(editor, SetHost(&host));
    EXPECT_CALL(editor, SetRobotSession(&session));
    EXPECT_CALL(editor, StopPlay());
    EXPECT_CALL(editor, IsPlaying()).WillOnce(::testing::Return(TRUE));
    control->SetRobot3dView(&view3d);
    control->SetHost(&host);
    control->SetRobotSession(&session);
    control->StopPlay();
    EXPECT_TRUE(control->IsPlaying());
    ::testing::Mock::VerifyAndClearExpectations(&editor);
    // Set only after the earlier expectations are cleared, so calls the component makes on the
    // editor while closing do not count against them.
    EXPECT_CALL(editor, Release());
    control->Release();
    control = nullptr;
    // The component only hands them on: it calls nothing of either itself.
    EXPECT_TRUE(view3d.poses().empty());
    EXPECT_TRUE(view3d.motorAngles().empty());
    EXPECT_EQ(view3d.events(), nullptr);
    EXPECT_FALSE(view3d.released());
    EXPECT_TRUE(session.operations().empty());
    EXPECT_FALSE(session.released());
}

TEST_F(ComponentTest, GetDataWithoutChartViewHandsOutNullAndZero)
{
    // Create is not called here, so there is no window and no chart view. TearDown then also
    // covers releasing a component that never had one.
    ASSERT_TRUE(CreateFlowControl(&control));
    char* data = reinterpret_cast<char*>(0x1); // what a caller's stack might hold
    int length = 77;
    control->GetData(&data, &length);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_FALSE(control->SetData("x", 1));
}

TEST_F(ComponentTest, WithoutMotionEditorStopSetHostAndEditorDropsAreSkipped)
{
    // Has to come before make, because the factory is asked while the component is being created.
    withEditor = false;
    make();
    EXPECT_EQ(dialog()->motionEditor(), nullptr);
    host.setMotionEditorActive(true);
    control->StopPlay();
    control->SetHost(&host);
    control->SetRobotSession(nullptr);
    EXPECT_FALSE(control->IsPlaying());
    const QPoint at(10, 10);
    const QByteArray before = dataOf(control);
    // The host reports an active editor, but there is none. The drop is still answered with true
    // and the bytes do not fall through to the chart.
    EXPECT_TRUE(control->Drop("abc", 3, &at, QStringLiteral("action/x.bbc")));
    EXPECT_EQ(dataOf(control), before);
}

TEST_F(ComponentTest, EnterAndEscapeNeitherCloseNorConfirmADialogAroundTheEditor)
{
    QDialog around;
    around.resize(900, 650);
    auto* ok = new QPushButton(QStringLiteral("OK"), &around);
    ok->setDefault(true);
    ok->setGeometry(800, 600, 80, 30);
    int accepted = 0, rejected = 0;
    QObject::connect(&around, &QDialog::accepted, [&] { ++accepted; });
    QObject::connect(&around, &QDialog::rejected, [&] { ++rejected; });
    ASSERT_TRUE(CreateFlowControl(&control));
    ASSERT_TRUE(control->Create(&around, 0));
    // Ends at y 590, so the component does not cover the OK button at y 600.
    control->GetCWnd()->setGeometry(0, 0, 900, 590);
    control->SetHost(&host);
    around.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&around));
    const int32_t sub = model().addBox(newBox(FlowChart, QStringLiteral("inner")));
    const int32_t motion = model().addBox(newBox(Motion, QStringLiteral("walk")));

    // Where the user's keys go: the chart, a breadcrumb just clicked, the motion editor.
    struct Place {
        const char* what;
        std::function<void()> focus;
    };
    ChartCanvas* canvas = view()->canvas();
    // The order matters, since each place starts from what the one before it left open.
    const std::vector<Place> places = {
        {"the chart", [&] { QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, QPoint(600, 450)); }},
        {"a breadcrumb",
         [&] {
             // Opens the sub-chart, so the last breadcrumb is the one of the page now shown.
             view()->OpenNode(sub);
             QTest::mouseClick(dialog()->bar()->strip()->buttons().back(), Qt::LeftButton);
             ASSERT_EQ(QApplication::focusWidget(), dialog()->bar()->strip()->buttons().back());
         }},
        {"the motion editor",
         [&] {
             // The motion box lies on the root page, so the sub-chart opened by the previous place
             // has to be left first.
             QTest::mouseClick(dialog()->bar()->strip()->buttons().front(), Qt::LeftButton);
             view()->OpenNode(motion);
             ASSERT_TRUE(dialog()->chartDialog()->IsMotionEditorShown());
             editorWindow->setFocusPolicy(Qt::StrongFocus);
             editorWindow->setFocus();
             ASSERT_EQ(QApplication::focusWidget(), editorWindow.data());
         }},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.what);
        place.focus();
        // An ASSERT inside a lambda leaves only the lambda, so a failed focus step has to be
        // caught here to stop the test.
        ASSERT_FALSE(HasFatalFailure());
        // The keys go to the window, which passes them to the focus widget as it does with real
        // input. An Escape that travelled up to the QDialog would reject it.
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter})
            QTest::keyClick(around.windowHandle(), key);
        EXPECT_TRUE(around.isVisible());
        EXPECT_EQ(accepted, 0);
        EXPECT_EQ(rejected, 0);
    }
    // The dialog is local and would destroy the component's window before TearDown runs, so the
    // release happens here.
    control->Release();
    control = nullptr;
}

} // namespace
