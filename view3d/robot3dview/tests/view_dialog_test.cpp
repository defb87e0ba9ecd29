// The 3D view with the renderer under Xvfb: the renderer window adopted into the dialog, the
// model's load resetting the panel, poses on the model's nodes and their reports, the panel and
// the drag report reaching the sink, and a missing model or motor table.
#include "common/testing/manual_clock.h"
#include "view_fixture.h"

#include <QPushButton>

#include <cstdio>
#include <cstring>

#include <unistd.h>

// X headers define None, Bool and Status: after every other header.
#include <X11/Xlib.h>

using namespace view3dtest;

namespace
{

// The display as another client sees it.
class XDisplay
{
public:
    XDisplay() : m_display(XOpenDisplay(nullptr)) {}
    ~XDisplay()
    {
        if (m_display) XCloseDisplay(m_display);
    }
    Display* get() const { return m_display; }
    // The window's parent, and its rectangle relative to that parent.
    bool geometry(unsigned long window, unsigned long* parent, QRect* rect) const
    {
        Window root = 0, par = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_display, window, &root, &par, &children, &count)) return false;
        if (children) XFree(children);
        int x = 0, y = 0;
        unsigned int w = 0, h = 0, border = 0, depth = 0;
        if (!XGetGeometry(m_display, window, &root, &x, &y, &w, &h, &border, &depth)) return false;
        *parent = par;
        *rect = QRect(x, y, int(w), int(h));
        return true;
    }
    // The window's position on the screen.
    QPoint onScreen(unsigned long window) const
    {
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
        return QPoint(x, y);
    }
    unsigned long root() const { return DefaultRootWindow(m_display); }
    // Mapped, with every ancestor mapped: on the screen.
    bool viewable(unsigned long window) const
    {
        XWindowAttributes a;
        return XGetWindowAttributes(m_display, window, &a) && a.map_state == IsViewable;
    }

private:
    Display* m_display;
};

std::vector<std::pair<int, int>> pairsOf(const QByteArray& frame)
{
    MotorAngleFrame f;
    qor::records::readMotorAngleFrame(frame.constData(), int(frame.size()), &f);
    std::vector<std::pair<int, int>> out;
    for (const auto& p : f.pairs)
        out.emplace_back(int(p.motorId), p.angle);
    return out;
}

QByteArray motorAngles(IQORRobot3dView* view)
{
    char* data = nullptr;
    int length = 0;
    if (!view->GetMotorAngles(&data, &length)) return {};
    QByteArray out(data, length);
    delete[] data;
    return out;
}

class View3d : public ViewTest
{
};

// What the process writes to its standard output while it lives (the renderer's own C output
// included): the output goes to a file meanwhile.
class StandardOutput
{
public:
    StandardOutput()
    {
        std::fflush(stdout);
        m_saved = ::dup(STDOUT_FILENO);
        m_file = std::tmpfile();
        if (m_file) ::dup2(::fileno(m_file), STDOUT_FILENO);
    }
    ~StandardOutput() { text(); }
    // Everything written so far; output goes back to where it went before.
    std::string text()
    {
        if (m_saved < 0) return m_text;
        std::fflush(stdout);
        ::dup2(m_saved, STDOUT_FILENO);
        ::close(m_saved);
        m_saved = -1;
        if (!m_file) return m_text;
        std::rewind(m_file);
        for (int c; (c = std::fgetc(m_file)) != EOF;)
            m_text += char(c);
        std::fclose(m_file);
        return m_text;
    }

private:
    int m_saved = -1;
    std::FILE* m_file = nullptr;
    std::string m_text;
};

TEST_F(View3d, LoadingAndClosingTheViewPrintsNothing_PrintedDebugLines)
{
    StandardOutput output;
    create(QSize(400, 300));
    waitLoaded();
    ASSERT_TRUE(dialog->renderer().adopted());
    view->Release();
    view = nullptr;
    EXPECT_EQ(output.text(), "");
}

TEST_F(View3d, AdoptsItsOwnRendererWindowWhichFollowsTheDialog)
{
    // A window of another program that carries the renderer's title, made first.
    QWidget decoy;
    decoy.setWindowTitle(QStringLiteral("QOR3DViews"));
    decoy.resize(50, 50);
    decoy.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&decoy));
    const unsigned long decoyId = decoy.winId();

    // Initial angles 100 + id, so that each motor's place shows in the pose.
    editMotorTable(folder, [](QByteArray& text) {
        qsizetype pos = 0;
        for (int id = 1; id <= 20; ++id) {
            pos = text.indexOf("<InitAngle>120</InitAngle>", pos);
            ASSERT_GE(pos, 0);
            text.replace(pos, 26, "<InitAngle>" + QByteArray::number(100 + id) + "</InitAngle>");
        }
    });
    create(QSize(400, 300), false);
    ASSERT_TRUE(dialog->renderer().adopted());
    const unsigned long rendererId = dialog->renderer().windowId();
    EXPECT_NE(rendererId, decoyId);
    // Changed before the model has loaded: the load resets it.
    view->SetMotorAngle(5, 77);
    EXPECT_EQ(angleOf(5), 77);
    showHost();

    XDisplay x;
    ASSERT_NE(x.get(), nullptr);
    auto placedAt = [&](QSize size) {
        return QTest::qWaitFor(
            [&] {
                unsigned long parent = 0;
                QRect rect;
                if (!x.geometry(rendererId, &parent, &rect) || rect.size() != size) return false;
                // Inside the dialog's window, at the dialog's top left corner.
                return parent != x.root() &&
                       x.onScreen(rendererId) == view->GetCWnd()->mapToGlobal(QPoint(0, 0));
            },
            20000);
    };
    EXPECT_TRUE(placedAt(QSize(400, 300)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return x.viewable(rendererId); }, 20000)) << "shown on the screen";
    view->GetCWnd()->resize(640, 480);
    EXPECT_TRUE(placedAt(QSize(640, 480)));
    EXPECT_TRUE(x.viewable(rendererId)) << "still shown after the pump ran";
    unsigned long decoyParent = 0;
    QRect decoyRect;
    ASSERT_TRUE(x.geometry(decoyId, &decoyParent, &decoyRect));
    EXPECT_EQ(decoyParent, x.root()) << "the decoy stays where it was";

    // A second Create changes nothing.
    qor::testing::RecordingRobot3dViewEvents other;
    QWidget otherParent;
    EXPECT_FALSE(view->Create(&otherParent, &other));
    EXPECT_EQ(view->GetCWnd()->parentWidget(), &host);

    waitLoaded();
    const QByteArray angles = motorAngles(view);
    ASSERT_EQ(angles.size(), 164);
    uint32_t first = 0;
    std::memcpy(&first, angles.constData(), 4);
    EXPECT_EQ(first, 164u);
    std::vector<std::pair<int, int>> expected;
    for (int id = 1; id <= 20; ++id)
        expected.emplace_back(id, 100 + id);
    EXPECT_EQ(pairsOf(angles), expected) << "reset to the table's initial angles by the load";

    // The renderer draws at the new size, and the load came once: a later change stays.
    ASSERT_TRUE(QTest::qWaitFor([] { return fbxrender::Scene()->width() == 640; }, 20000));
    const QImage shown = viewport();
    EXPECT_EQ(shown.size(), QSize(640, 480));
    view->SetMotorAngle(5, 77);
    QTest::qWait(300); // three turns of the pump after the load
    flushPosted();
    EXPECT_EQ(angleOf(5), 77);
    EXPECT_TRUE(other.calls().empty());
}

TEST_F(View3d, APlayedPoseTurnsTheNodesAndIsReportedOnceOnTheWindowThread)
{
    create();
    waitLoaded();
    const auto raised = armRaisedPairs();
    const QByteArray frame = pose(raised);
    view->PlayMotorAngles(frame.constData(), int(frame.size()), 500);
    ASSERT_TRUE(waitForNodes(raised)) << "every node at servo angle + offset";
    flushPosted();
    const auto reports = sink.calls();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].kind, Event::AllMotorAnglesChanged);
    EXPECT_EQ(reports[0].timeMs, 500);
    EXPECT_EQ(reports[0].thread, qApp->thread());
    std::vector<int> inIdOrder;
    for (auto [id, angle] : raised)
        inIdOrder.push_back(angle);
    EXPECT_EQ(reports[0].angles, inIdOrder);
    EXPECT_EQ(pairsOf(motorAngles(view)), raised);
}

TEST_F(View3d, SetTurnsAtOnceAndReportsShowReportsNothingShortFramesDoNothing)
{
    create();
    waitLoaded();
    const std::vector<std::pair<int, int>> bend = {{2, 200}, {19, 60}};
    const QByteArray frame = pose(bend);
    view->SetMotorAngles(frame.constData(), int(frame.size()), 0);
    EXPECT_EQ(fbxrender::Engine().manualCount(), 2u) << "immediate turns, not a move";
    EXPECT_FALSE(fbxrender::Engine().moving());
    ASSERT_TRUE(waitForNodes(bend));
    flushPosted();
    ASSERT_EQ(sink.count(Event::AllMotorAnglesChanged), 1u);
    EXPECT_EQ(sink.calls()[0].angles[1], 200);
    EXPECT_EQ(sink.calls()[0].angles[18], 60);

    sink.clear();
    const std::vector<std::pair<int, int>> back = {{2, 120}, {19, 120}};
    const QByteArray backFrame = pose(back);
    view->ShowMotorAngles(backFrame.constData(), int(backFrame.size()), 10);
    ASSERT_TRUE(waitForNodes(back));
    const QByteArray empty = pose({});
    view->SetMotorAngles(nullptr, 164, 0);
    view->PlayMotorAngles(empty.constData(), int(empty.size()), 0);
    view->SetMotorAngles(empty.constData(), int(empty.size()), 0);
    EXPECT_EQ(fbxrender::Engine().manualCount(), 0u);
    EXPECT_FALSE(fbxrender::Engine().moving());
    flushPosted();
    EXPECT_TRUE(sink.calls().empty()) << "show reports nothing, short frames do nothing";

    // A short, unsorted pose reports each angle at its motor's place.
    const QByteArray shortPose = pose({{3, 100}, {1, 50}});
    view->SetMotorAngles(shortPose.constData(), int(shortPose.size()), 0);
    flushPosted();
    ASSERT_EQ(sink.count(), 1u);
    std::vector<int> expected(kRobotMotorCount, 120);
    expected[0] = 50;
    expected[2] = 100;
    EXPECT_EQ(sink.calls()[0].angles, expected);
}

TEST_F(View3d, ThePanelAndTheDragReportReachTheSink)
{
    create();
    waitLoaded();
    Panel* p = panel();
    auto* plus = qobject_cast<QPushButton*>(qor::GetDlgItem(p->GetCWnd(), Panel::IDC_STEP_UP));
    auto* reset = qobject_cast<QPushButton*>(qor::GetDlgItem(p->GetCWnd(), Panel::IDC_RESET));
    ASSERT_TRUE(plus && reset);

    // Shown and turned, not reported.
    view->SetMotorAngle(5, 77);
    EXPECT_EQ(panelText(Panel::IDC_MOTOR_ID), QStringLiteral("5"));
    EXPECT_EQ(panelText(Panel::IDC_ANGLE), QStringLiteral("77"));
    ASSERT_TRUE(waitForNodes({{5, 77}}));
    flushPosted();
    EXPECT_TRUE(sink.calls().empty());

    view->SetMotorAngle(5, 120);
    QTest::mouseClick(plus, Qt::LeftButton);
    ASSERT_EQ(sink.count(), 1u);
    EXPECT_EQ(sink.calls()[0].kind, Event::MotorAngleChanged);
    EXPECT_EQ(std::make_tuple(sink.calls()[0].motorId, sink.calls()[0].angle, sink.calls()[0].timeMs),
              std::make_tuple(5, 121, 0));
    EXPECT_EQ(panelText(Panel::IDC_ANGLE), QStringLiteral("121"));
    view->SetMotorAngle(5, 240);
    QTest::mouseClick(plus, Qt::LeftButton);
    EXPECT_EQ(sink.count(), 1u) << "nothing above 240";

    // Held: a step at the press, then one at 580 ms and every 80 ms after.
    qor::testing::ManualClock clock;
    sink.clear();
    view->SetMotorAngle(5, 100);
    QTest::mousePress(plus, Qt::LeftButton);
    clock.advance(579);
    EXPECT_EQ(sink.count(), 1u);
    clock.advance(1);
    EXPECT_EQ(sink.count(), 2u);
    clock.advance(160);
    QTest::mouseRelease(plus, Qt::LeftButton);
    clock.advance(1000);
    ASSERT_EQ(sink.count(), 4u);
    EXPECT_EQ(sink.calls()[3].angle, 104);

    // Reset: every motor in id order with 2000; the button is back after a second.
    sink.clear();
    QTest::mouseClick(reset, Qt::LeftButton);
    const auto resets = sink.calls();
    ASSERT_EQ(resets.size(), 20u);
    for (int id = 1; id <= 20; ++id) {
        EXPECT_EQ(resets[size_t(id - 1)].motorId, id);
        EXPECT_EQ(resets[size_t(id - 1)].angle, 120);
        EXPECT_EQ(resets[size_t(id - 1)].timeMs, 2000);
    }
    EXPECT_FALSE(reset->isEnabled());
    clock.advance(1000);
    EXPECT_TRUE(reset->isEnabled());

    // With a robot connected the read buttons ask it through the sink.
    view->SetRobotConnected(true);
    for (const ReadBack& r : readBackButtons()) {
        sink.clear();
        QTest::mouseClick(qobject_cast<QPushButton*>(qor::GetDlgItem(p->GetCWnd(), r.buttonId)),
                          Qt::LeftButton);
        std::vector<int> asked;
        for (const Event& e : sink.callsOf(Event::ReadMotorAngle))
            asked.push_back(e.motorId);
        EXPECT_EQ(asked, r.ids) << r.buttonId;
    }

    // The renderer's drag report: shown in the panel and reported with 200.
    sink.clear();
    ASSERT_TRUE(qor::PostMessage(dialog->hwnd(), WM_MSG_MOTOR_DRAGGED, 19, 90));
    clock.advance(10);
    flushPosted();
    EXPECT_EQ(panelText(Panel::IDC_MOTOR_ID), QStringLiteral("19"));
    EXPECT_EQ(panelText(Panel::IDC_ANGLE), QStringLiteral("90"));
    ASSERT_EQ(sink.count(), 1u);
    EXPECT_EQ(std::make_tuple(sink.calls()[0].motorId, sink.calls()[0].angle, sink.calls()[0].timeMs),
              std::make_tuple(19, 90, 200));
    for (const Event& e : sink.calls())
        EXPECT_EQ(e.thread, qApp->thread());
}

TEST_F(View3d, AMissingModelLeavesTheClearColourAndThePanelLoaded)
{
    QFile::remove(folder.path(QStringLiteral("Robot/orvel2.fbx")));
    create();
    ASSERT_TRUE(dialog->renderer().adopted()) << "the motor table is there: the window is adopted";
    ASSERT_NE(view->GetControlPanelWnd(), nullptr);
    EXPECT_EQ(panel()->motors().size(), 20u);
    ASSERT_TRUE(QTest::qWaitFor([] { return fbxrender::Scene()->width() == 400; }, 20000));
    const QImage shown = viewport();
    ASSERT_EQ(shown.size(), QSize(400, 300));
    int other = 0;
    QString first; // where the first other pixel is and what it holds, for a failure's message
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixelColor(x, y) != QColor(180, 180, 180)) {
                if (!other++)
                    first = QStringLiteral("(%1, %2) is %3").arg(x).arg(y).arg(shown.pixelColor(x, y).name());
            }
    EXPECT_EQ(other, 0) << "only the clear colour; " << first.toStdString();
    EXPECT_FALSE(GetFileLoadStatus());
    EXPECT_TRUE(view->Release()) << "the pump stops without a model";
    view = nullptr;
    EXPECT_EQ(fbxrender::Scene(), nullptr);
}

TEST_F(View3d, AMissingMotorTableGivesNoRendererAndNoMotors)
{
    QFile::remove(folder.path(QStringLiteral("Robot/orvel2.xml")));
    create();
    EXPECT_FALSE(dialog->renderer().adopted());
    EXPECT_EQ(fbxrender::Scene(), nullptr);
    ASSERT_NE(view->GetControlPanelWnd(), nullptr);
    EXPECT_TRUE(panel()->motors().empty());
    EXPECT_EQ(motorAngles(view), QByteArray::fromHex("04000000"));
    int w = -1, h = -1;
    EXPECT_EQ(view->GetViewportPixels(&w, &h), nullptr);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    const QByteArray frame = pose(armRaisedPairs());
    view->ShowMotorAngles(frame.constData(), int(frame.size()), 0);
    view->StopRobotPlay();
    flushPosted();
    ASSERT_EQ(sink.count(), 1u);
    EXPECT_EQ(sink.calls()[0].kind, Event::StopRobotPlay);
}

} // namespace
