// One motor of the 3D view's panel: keeps the motor's servo angle, turns the motor through the
// panel's notify interface and steps it. Its window (template 17002: a slider, the angle, up and
// down buttons) stays hidden; the panel shows the selected motor.
//
// Rules:
// - Create, the step operations, SetFromSlider, ResetToInitial, RequestRead, ResetQuietly and
//   the auto-repeat run on the user-interface thread.
// - ApplyAngle, PlayAngle and currentAngle may run on any thread: the angle is an atomic, the
//   rotation goes to the notify interface on the calling thread, and the window shows the new
//   angle on its own thread (posted when called elsewhere).
// - The item owns its window; a window destroyed with its parent leaves the item working
//   without one.
#pragma once

#include "common/qor_types.h"
#include "view3d/robot3dview/panel_motors.h"

#include <QLineEdit>
#include <QPointer>
#include <QSlider>
#include <QWidget>

#include <atomic>

class IQORRobotViewControlNotify;
class QThread;

class CQORRobotMotorItemDialog
{
public:
    enum { IDD = 17002, IDC_SLIDER = 17005, IDC_ANGLE = 17006, IDC_UP = 10090, IDC_DOWN = 10016 };
    enum { IDI_UP = 10088, IDI_DOWN = 10089 };
    // Timers of the held step buttons: 3 (4) waits 500 ms, then 1 (2) steps every 80 ms.
    enum { TIMER_UP_REPEAT = 1, TIMER_DOWN_REPEAT = 2, TIMER_UP_DELAY = 3, TIMER_DOWN_DELAY = 4 };
    static constexpr int kMaxAngle = 240;
    static constexpr int kRepeatDelayMs = 500;
    static constexpr int kRepeatMs = 80;

    // The current angle starts at the motor's initial angle.
    explicit CQORRobotMotorItemDialog(PanelMotor motor);
    ~CQORRobotMotorItemDialog();
    CQORRobotMotorItemDialog(const CQORRobotMotorItemDialog&) = delete;
    CQORRobotMotorItemDialog& operator=(const CQORRobotMotorItemDialog&) = delete;

    // Keeps notify (may be null) and builds the hidden window under parent, from the template
    // of the current resource module. False when there is no such template.
    bool Create(QWidget* parent, IQORRobotViewControlNotify* notify);
    QWidget* window() const { return m_window; }

    int id() const { return m_motor.id; }
    int initialAngle() const { return m_motor.initAngle; }
    const PanelMotor& motor() const { return m_motor; }
    int currentAngle() const { return m_current.load(); }

    // current <- angle; with a notify interface, an immediate turn to angle + offset.
    void ApplyAngle(int angle, int timeMs = 200);
    // current <- angle; with a notify interface, an interpolated move to angle + offset.
    void PlayAngle(int angle, int timeMs);
    // One step up (down) from the current angle, reported with time 0; nothing at 240 (0).
    void StepUp();
    void StepDown();
    // The slider's angle, applied and reported with time 0.
    void SetFromSlider(int angle);
    // With a notify interface: back to the initial angle, reported with time 2000.
    void ResetToInitial();
    // With a notify interface: asks for the motor's angle on the robot.
    void RequestRead();
    // current <- initial angle; nothing is turned or reported.
    void ResetQuietly();

    // A step button pressed: one step at once, then after 500 ms one every 80 ms until StopRepeat.
    void PressStep(bool up);
    void StartRepeat(bool up);
    void StopRepeat(bool up);

private:
    void setCurrent(int angle);
    void showCurrent();
    void onTimer(UINT_PTR id);

    const PanelMotor m_motor;
    IQORRobotViewControlNotify* m_notify = nullptr;
    std::atomic<int> m_current;
    QPointer<QWidget> m_window;
    QPointer<QSlider> m_slider;
    QPointer<QLineEdit> m_angle;
    QThread* m_uiThread = nullptr;
    std::atomic<HWND> m_hwnd{nullptr};
    std::atomic<bool> m_showPosted{false};
};
