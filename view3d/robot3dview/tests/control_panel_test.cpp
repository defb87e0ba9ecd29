// The motor-angle panel with its motors, on a mock of the dialog's notify interface: loading,
// the selected motor, stepping and auto-repeat, reset and read-back with their pauses, the
// slider, the pose operations and their reports, the layout.
#include "common/testing/manual_clock.h"
#include "common/testing/program_folder.h"
#include "uibase/autolock_res.h"
#include "uibase/resources.h"
#include "view3d/robot3dview/motor_item_dialog.h"
#include "view3d/robot3dview/robot_view_control_impl.h"
#include "view_test_support.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTest>

#include <cstring>
#include <thread>

using namespace view3dtest;
using ::testing::_;
using ::testing::AnyNumber;
using ::testing::FloatEq;
using ::testing::InSequence;
using ::testing::NiceMock;
using ::testing::StrEq;
using Panel = CQORRobotViewControlImpl;

namespace
{

// Fixture with a real panel and real motor items on a strict mock. A notify call that no
// expectation covers fails the test, so many tests prove that nothing was reported simply by
// expecting nothing.
class ControlPanel : public qor::testing::UiTest
{
protected:
    void SetUp() override { copyRobotModel(folder, false, true); }
    // Releases the panel while the host window and the mock still exist, as the fixture's members
    // are destroyed later. The check covers tests that end before a panel was made.
    void TearDown() override
    {
        if (panel) panel->Release();
    }

    // The panel as the dialog makes it (its templates from the language library), docked in a
    // window of the test.
    void create(bool load = true)
    {
        // Stays in scope to the end of create, so it also covers the motor windows that LoadMotors
        // builds.
        CAutolockRes languageResources;
        IQORRobotViewControl* p = nullptr;
        ASSERT_TRUE(CreateRobotViewControl(&p));
        // The concrete type is needed for motors() and selectedMotor(), which the interface does
        // not offer.
        panel = static_cast<Panel*>(p);
        ASSERT_TRUE(panel->Create(&host, &notify));
        if (load) {
            ASSERT_TRUE(panel->LoadMotors(folder.path(QStringLiteral("Robot/orvel2.xml"))));
        }
        // The panel has already called show() on itself, but a child becomes visible only once its
        // parent is shown.
        host.resize(320, 240);
        host.show();
    }
    QWidget* control(int id) { return qor::GetDlgItem(panel->GetCWnd(), id); }
    QPushButton* button(int id) { return qobject_cast<QPushButton*>(control(id)); }
    // For line-edit ids only, because the result of the cast is used directly.
    QString text(int id) { return qobject_cast<QLineEdit*>(control(id))->text(); }
    QSlider* slider() { return qobject_cast<QSlider*>(control(Panel::IDC_SLIDER)); }
    // Copies the pairs out, so the result does not depend on the buffer, which the caller still
    // has to free.
    std::vector<std::pair<int, int>> frameOf(char* data, int length)
    {
        MotorAngleFrame f;
        EXPECT_TRUE(qor::records::readMotorAngleFrame(data, length, &f));
        std::vector<std::pair<int, int>> out;
        for (const auto& p : f.pairs)
            out.emplace_back(int(p.motorId), p.angle);
        return out;
    }
    // The pose the panel hands out, as (id, angle) pairs.
    std::vector<std::pair<int, int>> angles()
    {
        char* data = nullptr;
        int length = 0;
        EXPECT_TRUE(panel->GetMotorAngles(&data, &length));
        // Takes over the new[] buffer, so delete[] runs even when a check below fails.
        std::unique_ptr<char[]> owned(data);
        // The frame begins with its whole length, these four bytes included.
        uint32_t first = 0;
        std::memcpy(&first, data, 4);
        EXPECT_EQ(int(first), length);
        // A frame of 4 bytes has no pairs and the reader turns it down, so it is answered here as
        // an empty list.
        return length > 4 ? frameOf(data, length) : std::vector<std::pair<int, int>>{};
    }
    // Lets turns happen where a test is about something else. Google Mock tries newer expectations
    // first, so a test can still add a stricter one afterwards. These must be set again after
    // VerifyAndClearExpectations, which drops them.
    void allowRotations()
    {
        EXPECT_CALL(notify, ManualRotation(_, _, _, _)).Times(AnyNumber());
        EXPECT_CALL(notify, PlayRotation(_, _, _, _)).Times(AnyNumber());
    }

    // Time for the pauses and the auto-repeat moves only through advance(), so the tests can check
    // exact milliseconds without waiting.
    qor::testing::ManualClock clock;
    QWidget host;
    ::testing::StrictMock<MockNotify> notify;
    // Null until create() has made the panel; TearDown relies on that.
    Panel* panel = nullptr;
};

// The differing initial angles tell the two entries with id 3 apart: the first starts at 103, the
// renamed one at 107. Finding 103 proves that the first was kept.
TEST_F(ControlPanel, LoadsOneMotorPerIdAndHandsOutTheirAngles)
{
    // Initial angles 100 + id, and motor 7 says it is motor 3: the first motor 3 wins.
    editMotorTable(folder, [](QByteArray& text) {
        // The file lists motors 1 to 20 in order, each at 120.
        qsizetype pos = 0;
        // Searching onward from the last hit gives the entries 101, 102 and so on in file order.
        // The 26 is the length of the text being replaced.
        for (int id = 1; id <= 20; ++id) {
            const qsizetype at = text.indexOf("<InitAngle>120</InitAngle>", pos);
            ASSERT_GE(at, 0);
            text.replace(at, 26, "<InitAngle>" + QByteArray::number(100 + id) + "</InitAngle>");
            pos = at + 1;
        }
        text.replace("<ID>7</ID>", "<ID>3</ID>");
    });
    create();
    // Twenty entries with one repeated id leave 19 motors, and id 7 is missing from the expected
    // pairs.
    ASSERT_EQ(panel->motors().size(), 19u);
    std::vector<std::pair<int, int>> expected;
    for (int id = 1; id <= 20; ++id)
        if (id != 7) expected.emplace_back(id, 100 + id);
    EXPECT_EQ(angles(), expected);
    // The list is in id order, so index 2 is motor 3, and its name too must come from the first
    // entry.
    EXPECT_EQ(panel->motors()[2]->motor().name, QStringLiteral("right hand3"));
    // Each motor has a hidden window of its own, side by side.
    for (size_t i = 0; i < panel->motors().size(); ++i) {
        QWidget* w = panel->motors()[i]->window();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isHidden());
        // The offset is the motor's index in the list, not its id, so the missing id 7 leaves no
        // gap.
        EXPECT_EQ(w->pos(), QPoint(int(i) * w->width(), 0));
    }
}

// Checks the raw buffer as a caller receives it: 4 bytes of length and 20 pairs of 8 bytes make
// 164, and the first number must repeat that length.
TEST_F(ControlPanel, TheGeneratedTableGivesTwentyMotorsAtTheirInitialAngles)
{
    create();
    char* data = nullptr;
    int length = 0;
    ASSERT_TRUE(panel->GetMotorAngles(&data, &length));
    std::unique_ptr<char[]> owned(data);
    ASSERT_EQ(length, 164);
    uint32_t first = 0;
    std::memcpy(&first, data, 4);
    EXPECT_EQ(first, 164u);
    const auto pairs = frameOf(data, length);
    const auto motors = generatedMotors(folder);
    ASSERT_EQ(pairs.size(), motors.size());
    for (size_t i = 0; i < pairs.size(); ++i)
        EXPECT_EQ(pairs[i], std::make_pair(motors[i].id, motors[i].initAngle));
}

TEST_F(ControlPanel, WithoutAMotorTableThereAreNoMotors)
{
    QFile::remove(folder.path(QStringLiteral("Robot/orvel2.xml")));
    // Created without loading, because create() itself asserts that a load succeeds, and here it
    // must fail.
    create(false);
    EXPECT_FALSE(panel->LoadMotors(folder.path(QStringLiteral("Robot/orvel2.xml"))));
    EXPECT_TRUE(panel->motors().empty());
    EXPECT_TRUE(angles().empty()) << "a 4-byte frame";
    // Pairs without a motor turn nothing.
    EXPECT_CALL(notify, OnAllMotorAnglesChanged(_, 100));
    // Set reports once although neither pair finds a motor; Show must add no second report. A
    // rotation from either would fail the strict mock.
    const QByteArray p = pose({{1, 50}, {2, 60}});
    panel->SetMotorAngles(p.constData(), int(p.size()), 100);
    panel->ShowMotorAngles(p.constData(), int(p.size()), 100);
}

// The expected rotation is the model angle, 77 - 120 = -43. The 200 ms are the motor's own choice,
// as SetMotorAngle passes no time. A call to OnMotorAngleChanged would fail the test.
TEST_F(ControlPanel, SetMotorAngleSelectsShowsAndTurnsWithoutReporting)
{
    create();
    EXPECT_EQ(panel->selectedMotor(), -1);
    // Motor 5 "left hand1": axis -1,0,0, offset -120.
    EXPECT_CALL(notify, ManualRotation(-1, FloatEq(77.0f - 120.0f), StrEq("left hand1"), 200));
    panel->SetMotorAngle(5, 77);
    EXPECT_EQ(panel->selectedMotor(), 5);
    EXPECT_EQ(text(Panel::IDC_MOTOR_ID), QStringLiteral("5"));
    EXPECT_EQ(text(Panel::IDC_ANGLE), QStringLiteral("77"));
    EXPECT_EQ(slider()->value(), 77);
    // Motor 5 is at index 4.
    EXPECT_EQ(panel->motors()[4]->currentAngle(), 77);
    // A motor that is not in the table is shown but turns nothing.
    panel->SetMotorAngle(33, 10);
    EXPECT_EQ(text(Panel::IDC_MOTOR_ID), QStringLiteral("33"));
}

TEST_F(ControlPanel, StepButtonsStepTheSelectedMotorAndReport)
{
    create();
    allowRotations();
    // Nothing is selected yet: the buttons act on nothing.
    QTest::mouseClick(button(Panel::IDC_STEP_UP), Qt::LeftButton);
    // Covers a step inside the range, a step onto each limit and a step against each limit. At 240
    // plus changes nothing and must stay silent, as must minus at 0.
    const struct {
        int start;
        int buttonId;
        int reported; // -1: nothing
    } cases[] = {
        {120, Panel::IDC_STEP_UP, 121},   {239, Panel::IDC_STEP_UP, 240}, {240, Panel::IDC_STEP_UP, -1},
        {120, Panel::IDC_STEP_DOWN, 119}, {1, Panel::IDC_STEP_DOWN, 0},   {0, Panel::IDC_STEP_DOWN, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.start << " " << c.buttonId);
        // Sets the starting angle without a report, so only the click can cause one.
        panel->SetMotorAngle(5, c.start);
        // For -1 no expectation is set, and a report would then fail as an unexpected call.
        if (c.reported >= 0) EXPECT_CALL(notify, OnMotorAngleChanged(5, c.reported, 0));
        QTest::mouseClick(button(c.buttonId), Qt::LeftButton);
        ::testing::Mock::VerifyAndClearExpectations(&notify);
        // Clearing the expectations has also removed the permission for rotations, which the next
        // case needs.
        allowRotations();
        EXPECT_EQ(panel->motors()[4]->currentAngle(), c.reported >= 0 ? c.reported : c.start);
    }
}

// The first step comes with the press itself, the next at 580 ms, then one each 80 ms: 660, 740
// and 820. Advancing by 820 includes the tick due at exactly that time, and the 1000 ms after the
// release must add none.
TEST_F(ControlPanel, HoldingPlusStepsAtThePressThenEvery80msFrom580ms)
{
    create();
    allowRotations();
    panel->SetMotorAngle(5, 120);
    std::vector<std::pair<DWORD, int>> steps; // (time since the press, angle)
    const DWORD pressed = clock.now();
    EXPECT_CALL(notify, OnMotorAngleChanged(5, _, 0)).WillRepeatedly([&](int, int angle, int) {
        steps.emplace_back(clock.now() - pressed, angle);
    });
    QTest::mousePress(button(Panel::IDC_STEP_UP), Qt::LeftButton);
    clock.advance(820);
    QTest::mouseRelease(button(Panel::IDC_STEP_UP), Qt::LeftButton);
    clock.advance(1000);
    const std::vector<std::pair<DWORD, int>> expected = {
        {0, 121}, {580, 122}, {660, 123}, {740, 124}, {820, 125}};
    EXPECT_EQ(steps, expected);
}

// From 10 the press gives 9, and nothing more may happen up to 579 ms. The long hold that follows
// has time for more ticks than the nine needed to reach 0, so it also shows that the steps end at
// the limit.
TEST_F(ControlPanel, HoldingMinusStepsDownTheSameWay)
{
    create();
    allowRotations();
    panel->SetMotorAngle(9, 10);
    std::vector<int> steps;
    EXPECT_CALL(notify, OnMotorAngleChanged(9, _, 0)).WillRepeatedly([&](int, int angle, int) {
        steps.push_back(angle);
    });
    QTest::mousePress(button(Panel::IDC_STEP_DOWN), Qt::LeftButton);
    clock.advance(579);
    EXPECT_EQ(steps, std::vector<int>{9});
    clock.advance(1 + 80 * 20);
    EXPECT_EQ(steps.size(), 10u) << "down to 0, and no further";
    EXPECT_EQ(steps.back(), 0);
    QTest::mouseRelease(button(Panel::IDC_STEP_DOWN), Qt::LeftButton);
}

// Motor 5 is moved away first so that the reset has something to undo. The others already stand at
// their initial angles and must be reported all the same.
TEST_F(ControlPanel, ResetReportsEveryMotorInIdOrderAndPausesTheButton)
{
    create();
    allowRotations();
    panel->SetMotorAngle(5, 77);
    {
        // The order binds only expectations made inside this block, so the rotations allowed
        // earlier may fall between the reports.
        InSequence order;
        for (const PanelMotor& m : generatedMotors(folder))
            EXPECT_CALL(notify, OnMotorAngleChanged(m.id, m.initAngle, 2000));
    }
    QTest::mouseClick(button(Panel::IDC_RESET), Qt::LeftButton);
    EXPECT_EQ(panel->motors()[4]->currentAngle(), 120);
    EXPECT_FALSE(button(Panel::IDC_RESET)->isEnabled());
    // One millisecond short of kButtonPauseMs, then the last one, to pin down the exact end of the
    // pause.
    clock.advance(999);
    EXPECT_FALSE(button(Panel::IDC_RESET)->isEnabled());
    clock.advance(1);
    EXPECT_TRUE(button(Panel::IDC_RESET)->isEnabled());
}

TEST_F(ControlPanel, ReadButtonsAreDisabledWhileNoRobotIsConnected_LookedActive)
{
    create();
    allowRotations();
    // With a motor selected, the connection is the one condition left that can hold power-down
    // back.
    panel->SetMotorAngle(7, 100);
    EXPECT_CALL(notify, OnReadMotorAngle(_)).Times(0);
    for (int id : Panel::kRobotButtons)
        EXPECT_FALSE(button(id)->isEnabled()) << id;
    EXPECT_TRUE(button(Panel::IDC_RESET)->isEnabled()) << "the model's own reset needs no robot";

    panel->SetRobotConnected(true);
    for (int id : Panel::kRobotButtons)
        EXPECT_TRUE(button(id)->isEnabled()) << id;
    panel->SetRobotConnected(false);
    for (int id : Panel::kRobotButtons)
        EXPECT_FALSE(button(id)->isEnabled()) << id;
    ::testing::Mock::VerifyAndClearExpectations(&notify);

    // A read's second of pause outlasts a connection that comes and goes meanwhile.
    panel->SetRobotConnected(true);
    // The head button asks for two motors, 19 and 20.
    EXPECT_CALL(notify, OnReadMotorAngle(_)).Times(2);
    QTest::mouseClick(button(Panel::IDC_READ_HEAD), Qt::LeftButton);
    // Recomputes the buttons in mid-pause; without the record in m_pausedButtons the head button
    // would come back too early.
    panel->SetRobotConnected(true);
    EXPECT_FALSE(button(Panel::IDC_READ_HEAD)->isEnabled());
    panel->SetRobotConnected(false);
    // The pause ends while no robot is connected: its record goes but the button stays disabled.
    // Connecting again then enables it at once, with no new wait.
    clock.advance(1000);
    EXPECT_FALSE(button(Panel::IDC_READ_HEAD)->isEnabled()) << "the robot went meanwhile";
    panel->SetRobotConnected(true);
    EXPECT_TRUE(button(Panel::IDC_READ_HEAD)->isEnabled());
}

TEST_F(ControlPanel, MendedMotorControlsAreDisabledUntilAMotorOfTheTableIsChosen_LookedActive)
{
    create();
    allowRotations();
    // Connected from the start, so power-down depends on the selection alone, like the other three
    // controls.
    panel->SetRobotConnected(true);
    const int motorControls[] = {Panel::IDC_SLIDER, Panel::IDC_STEP_DOWN, Panel::IDC_STEP_UP,
                                 Panel::IDC_POWER_DOWN};
    auto enabled = [&] {
        std::vector<bool> states;
        for (int id : motorControls)
            states.push_back(control(id)->isEnabled());
        return states;
    };
    const std::vector<bool> none(4, false), all(4, true);
    EXPECT_EQ(enabled(), none);
    // The user's clicks and keys reach nothing.
    EXPECT_CALL(notify, OnMotorAngleChanged(_, _, _)).Times(0);
    EXPECT_CALL(notify, OnReadMotorAngle(_)).Times(0);
    QTest::mouseClick(button(Panel::IDC_STEP_UP), Qt::LeftButton);
    QTest::mouseClick(button(Panel::IDC_POWER_DOWN), Qt::LeftButton);
    // A click near the right end would move an enabled slider, so the value staying at 120 shows
    // that the input was ignored.
    QTest::mouseClick(slider(), Qt::LeftButton, {}, QPoint(slider()->width() - 4, slider()->height() / 2));
    EXPECT_EQ(slider()->value(), 120);
    // A motor that is not in the table is shown, but nothing acts on it.
    panel->SetMotorAngle(33, 10);
    EXPECT_EQ(enabled(), none);
    ::testing::Mock::VerifyAndClearExpectations(&notify);
    allowRotations();

    panel->SetMotorAngle(5, 100);
    EXPECT_EQ(enabled(), all);
    EXPECT_CALL(notify, OnMotorAngleChanged(5, 101, 0));
    QTest::mouseClick(button(Panel::IDC_STEP_UP), Qt::LeftButton);
    // Power-down still asks the robot only while one is connected.
    panel->SetRobotConnected(false);
    EXPECT_FALSE(control(Panel::IDC_POWER_DOWN)->isEnabled());
    EXPECT_TRUE(control(Panel::IDC_SLIDER)->isEnabled());
}

// Rotations are not allowed here, so the test also shows that asking for angles turns nothing. The
// ids must arrive in the listed order.
TEST_F(ControlPanel, ReadButtonsAskForTheirMotorsAndPauseForASecond)
{
    create();
    panel->SetRobotConnected(true);
    for (const ReadBack& c : readBackButtons()) {
        SCOPED_TRACE(c.buttonId);
        std::vector<int> asked;
        EXPECT_CALL(notify, OnReadMotorAngle(_)).WillRepeatedly([&](int id) { asked.push_back(id); });
        QTest::mouseClick(button(c.buttonId), Qt::LeftButton);
        EXPECT_EQ(asked, c.ids);
        EXPECT_FALSE(button(c.buttonId)->isEnabled());
        // The buttons are tried one after another, each through its whole pause, so each button's
        // own timer is checked.
        clock.advance(999);
        EXPECT_FALSE(button(c.buttonId)->isEnabled());
        clock.advance(1);
        EXPECT_TRUE(button(c.buttonId)->isEnabled());
        ::testing::Mock::VerifyAndClearExpectations(&notify);
    }
}

// The first press comes with nothing selected and must ask for nothing. The second must ask
// exactly once, on the press, with no further request on the release.
TEST_F(ControlPanel, PowerDownReadsTheSelectedMotor)
{
    create();
    allowRotations();
    panel->SetRobotConnected(true);
    QTest::mousePress(button(Panel::IDC_POWER_DOWN), Qt::LeftButton); // nothing selected
    QTest::mouseRelease(button(Panel::IDC_POWER_DOWN), Qt::LeftButton);
    panel->SetMotorAngle(7, 100);
    EXPECT_CALL(notify, OnReadMotorAngle(7));
    QTest::mousePress(button(Panel::IDC_POWER_DOWN), Qt::LeftButton);
    QTest::mouseRelease(button(Panel::IDC_POWER_DOWN), Qt::LeftButton);
}

TEST_F(ControlPanel, TheSliderTurnsTheSelectedMotorWhenTheUserMovesIt)
{
    create();
    allowRotations();
    EXPECT_EQ(slider()->value(), 120);
    EXPECT_EQ(slider()->maximum(), 240);
    // No report is expected yet, so the strict mock would catch the slider's signal if it were not
    // blocked while the value is set.
    panel->ShowAngle(50); // shown, nothing reported
    EXPECT_EQ(slider()->value(), 50);
    EXPECT_EQ(text(Panel::IDC_ANGLE), QStringLiteral("50"));
    panel->SetMotorAngle(5, 100);
    // Newer than the general permission, so this expectation takes the matching call. The model
    // angle is 101 - 120 = -19.
    EXPECT_CALL(notify, ManualRotation(-1, FloatEq(101.0f - 120.0f), StrEq("left hand1"), 200));
    EXPECT_CALL(notify, OnMotorAngleChanged(5, 101, 0));
    slider()->setFocus();
    // A key press is a user's move: the slider goes one step from 100 to 101 and its signal is not
    // blocked.
    QTest::keyClick(slider(), Qt::Key_Right);
    EXPECT_EQ(panel->motors()[4]->currentAngle(), 101);
}

// Motors 2 and 4 both have an offset of -110, so 230 becomes 120 and 160 becomes 50. The sequence
// also fixes that a report comes after its pose's turns and that Show goes by without one.
TEST_F(ControlPanel, PoseOperationsTurnTheirMotorsAndOnlySetAndPlayReport)
{
    create();
    const auto motors = generatedMotors(folder);
    const QByteArray p = pose({{2, 230}, {4, 160}});
    std::vector<int> reported;
    // Copies the angles at once, because the array is valid only during the call.
    auto capture = [&](const int* a, int) { reported.assign(a, a + kRobotMotorCount); };
    {
        InSequence order;
        EXPECT_CALL(notify, ManualRotation(-3, FloatEq(230.0f - 110.0f), StrEq("right hand2"), 300));
        EXPECT_CALL(notify, ManualRotation(-1, FloatEq(160.0f - 110.0f), StrEq("right hand4"), 300));
        EXPECT_CALL(notify, OnAllMotorAnglesChanged(_, 300)).WillOnce(capture);
        // Show: the same turns, no report.
        EXPECT_CALL(notify, ManualRotation(-3, _, StrEq("right hand2"), 10));
        EXPECT_CALL(notify, ManualRotation(-1, _, StrEq("right hand4"), 10));
        // Play: interpolated moves, then the report.
        EXPECT_CALL(notify, PlayRotation(-3, FloatEq(230.0f - 110.0f), StrEq("right hand2"), 500));
        EXPECT_CALL(notify, PlayRotation(-1, FloatEq(160.0f - 110.0f), StrEq("right hand4"), 500));
        EXPECT_CALL(notify, OnAllMotorAnglesChanged(_, 500));
    }
    panel->SetMotorAngles(p.constData(), int(p.size()), 300);
    EXPECT_EQ(reported[1], 230);
    EXPECT_EQ(reported[3], 160);
    // Motor 1 is not in the pose, so its current angle of 120 is reported.
    EXPECT_EQ(reported[0], 120);
    panel->ShowMotorAngles(p.constData(), int(p.size()), 10);
    panel->PlayMotorAngles(p.constData(), int(p.size()), 500);
    // Null and 4-byte frames do nothing at all (the strict mock fails on any call).
    const QByteArray empty = pose({});
    // The null pointer comes with the length of a full frame, so the length alone must not make it
    // acceptable. The other call passes a frame with no pairs.
    for (auto op : {&Panel::SetMotorAngles, &Panel::ShowMotorAngles, &Panel::PlayMotorAngles}) {
        (panel->*op)(nullptr, 164, 100);
        (panel->*op)(empty.constData(), int(empty.size()), 100);
    }
}

TEST_F(ControlPanel, ReportedAnglesArePlacedByMotorIdNotByPairPosition)
{
    // Mended: the pair at position i used to be reported at position i, so a short or unsorted
    // pose sent its angles to the wrong servos.
    create();
    allowRotations();
    // Gives motor 6 an angle other than the initial 120, so that its place in the report shows the
    // current angle was used.
    panel->SetMotorAngle(6, 90);
    std::vector<int> reported;
    EXPECT_CALL(notify, OnAllMotorAnglesChanged(_, 200)).WillRepeatedly([&](const int* a, int) {
        reported.assign(a, a + kRobotMotorCount);
    });
    // Both short and out of order: placing by position would put 100 first, while placing by id
    // puts 50 at index 0 and 100 at index 2.
    const QByteArray shortPose = pose({{3, 100}, {1, 50}});
    panel->SetMotorAngles(shortPose.constData(), int(shortPose.size()), 200);
    std::vector<int> expected(kRobotMotorCount, 120);
    expected[0] = 50;
    expected[2] = 100;
    expected[5] = 90; // motor 6 was not in the pose: its current angle
    EXPECT_EQ(reported, expected);

    // A full pose in reverse order; a pair of an unknown motor is skipped.
    std::vector<std::pair<int, int>> reversed;
    // Gives motor 20 the angle 180 and motor 1 the angle 199, a different value for each id, so a
    // misplaced angle would show.
    for (int id = 20; id >= 1; --id)
        reversed.emplace_back(id, 200 - id);
    reversed.emplace_back(30, 5);
    const QByteArray full = pose(reversed);
    // The report carries the target angles at once, although Play has only started the moves.
    panel->PlayMotorAngles(full.constData(), int(full.size()), 200);
    for (int id = 1; id <= 20; ++id)
        EXPECT_EQ(reported[size_t(id - 1)], 200 - id) << id;
}

TEST_F(ControlPanel, APoseFromAnotherThreadReachesTheMotorWindowsOnTheirThread)
{
    create();
    std::vector<std::thread::id> rotationThreads;
    EXPECT_CALL(notify, ManualRotation(_, _, _, _)).WillRepeatedly([&](int, float, const char*, int) {
        rotationThreads.push_back(std::this_thread::get_id());
    });
    EXPECT_CALL(notify, OnAllMotorAnglesChanged(_, 100));
    const QByteArray p = pose({{2, 230}, {4, 160}});
    std::thread::id worker;
    std::thread t([&] {
        worker = std::this_thread::get_id();
        panel->SetMotorAngles(p.constData(), int(p.size()), 100);
    });
    // After the join the vector can be read without a lock, and both rotations must be in it
    // already, because they are called directly and not posted.
    t.join();
    EXPECT_EQ(rotationThreads, (std::vector<std::thread::id>{worker, worker}))
        << "rotations on the caller's thread";
    auto* itemSlider = qobject_cast<QSlider*>(
        qor::GetDlgItem(panel->motors()[1]->window(), CQORRobotMotorItemDialog::IDC_SLIDER));
    ASSERT_NE(itemSlider, nullptr);
    // The angle is set on the worker's thread and can be read at once; the motor window's slider
    // follows later through a posted update.
    EXPECT_EQ(panel->motors()[1]->currentAngle(), 230);
    // Runs the event loop so that the posted update can arrive. The 10 seconds are a limit, not a
    // delay.
    EXPECT_TRUE(QTest::qWaitFor([&] { return itemSlider->value() == 230; }, 10000))
        << "the window follows on its thread";
}

// Repeats the layout's integer arithmetic with the real screen width, so it holds on any screen.
// The host's 320 by 240 does not enter into it.
TEST_F(ControlPanel, LaysItsControlsOutForTheScreenWidth)
{
    create();
    const int screen = QGuiApplication::primaryScreen()->geometry().width();
    const int W = screen * 78 / 1600, S = screen * 26 / 1600, L = screen * 176 / 1600;
    // The layout keeps the read-all button's height and gives it to the rest of the two upper
    // rows, so it can be read back after the layout.
    const int h = control(Panel::IDC_READ_ALL)->height();
    EXPECT_EQ(control(Panel::IDC_READ_HEAD)->geometry(), QRect(25, 25, W, h));
    EXPECT_EQ(control(Panel::IDC_READ_LEGS)->geometry(), QRect(2 * W + 85, 25, W, h));
    EXPECT_EQ(control(Panel::IDC_RESET)->geometry(), QRect(2 * W + 85, h + 45, W, h));
    EXPECT_EQ(control(Panel::IDC_MOTOR_ID)->pos(), QPoint(90, 2 * h + 75));
    EXPECT_EQ(control(Panel::IDC_POWER_DOWN)->geometry(), QRect(2 * W + 85, 2 * h + 75, W, 24));
    EXPECT_EQ(control(Panel::IDC_SLIDER)->geometry(), QRect(S + 89, 2 * h + 115, L, 24));
    EXPECT_EQ(control(Panel::IDC_STEP_UP)->geometry(), QRect(L + S + 90, 2 * h + 115, S, 24));
    // The caption is set by Create from the language strings, so this also checks that they were
    // loaded.
    EXPECT_EQ(button(Panel::IDC_READ_ALL)->text(), QStringLiteral("Read all"));
}

} // namespace
