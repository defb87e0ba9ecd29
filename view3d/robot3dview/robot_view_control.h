// The motor-angle control panel of the 3D view and the notify interface through which the panel
// and its motors turn the model and report. Used inside QORRobot3DView only.
//
// Rules:
// - Slot orders are fixed.
// - Create, Release, LoadMotors, ResetAngles, SetMotorAngle, ShowAngle and the panel's buttons,
//   slider and timers run on the user-interface thread. GetMotorAngles and the pose operations
//   (SetMotorAngles, ShowMotorAngles, PlayMotorAngles) may run on any thread: they read and set
//   the motors' angles (atomics) and post the window updates to the user-interface thread.
// - So the notify interface is called on the user-interface thread, except the rotations and
//   OnAllMotorAnglesChanged of a pose operation, which run on the pose's caller's thread.
// - Angles are servo angles (0 to 240); the rotations hand the renderer model angles (servo
//   angle + the motor's offset).
#pragma once

#include <QString>

class QWidget;

// Implemented by the 3D view dialog.
class IQORRobotViewControlNotify
{
public:
    // An interpolated move of one motor (the renderer's PlaySetRotation1).
    virtual void PlayRotation(int axisCode, float angle, const char* motorName, int timeMs) = 0;
    virtual void Reserved(int, int, int, int, int) = 0;
    // A motor was changed by hand; the dialog reports it and shows the angle in the panel.
    virtual void OnMotorAngleChanged(int motorId, int angle, int timeMs) = 0;
    // An immediate turn of one motor (the renderer's ManualSetRotation1).
    virtual void ManualRotation(int axisCode, float angle, const char* motorName, int timeMs) = 0;
    virtual void OnReadMotorAngle(int motorId) = 0;
    // kRobotMotorCount angles, valid during the call.
    virtual void OnAllMotorAnglesChanged(const int* angles, int timeMs) = 0;

protected:
    ~IQORRobotViewControlNotify() = default;
};

class IQORRobotViewControl
{
public:
    // Keeps notify (not owned) and builds the panel window (template 17001) under parent; a
    // panel without a parent stays hidden until its user places it. False when the template
    // cannot be built.
    virtual bool Create(QWidget* parent, IQORRobotViewControlNotify* notify) = 0;
    // Destroys the motors and the window and deletes the panel.
    virtual void Release() = 0;
    virtual QWidget* GetCWnd() = 0;
    // Reads the motor table: one motor per "ID" (the first one wins), in ascending id order.
    // False, and no motors, when the file is missing, unreadable or its root has no child.
    virtual bool LoadMotors(const QString& path) = 0;
    // Every motor back to its initial angle; nothing is turned or reported.
    virtual void ResetAngles() = 0;
    // The motors' angles as a MotorAngleFrame in a new[] buffer the caller delete[]s (4 bytes
    // without motors); false only when memory runs out (data null, length 0).
    virtual bool GetMotorAngles(char** data, int* length) = 0;
    // A pose set by hand: each pair turns its motor at once, then the pose is reported.
    virtual void SetMotorAngles(const char* data, int length, int timeMs) = 0;
    // Selects the motor, shows it and the angle, turns it at once; nothing is reported. The
    // slider and the step buttons are disabled until a motor of the table is selected.
    virtual void SetMotorAngle(int motorId, int angle) = 0;
    // Each pair turns its motor at once; nothing is reported.
    virtual void ShowMotorAngles(const char* data, int length, int timeMs) = 0;
    // Each pair starts an interpolated move over timeMs, then the pose is reported.
    virtual void PlayMotorAngles(const char* data, int length, int timeMs) = 0;
    // The selected motor's angle box and slider show angle.
    virtual void ShowAngle(int angle) = 0;
    // The buttons that read from the robot (head, arms, legs, all, power-down) are enabled only
    // while a robot is connected (power-down also needs a selected motor); false at creation.
    virtual void SetRobotConnected(bool connected) = 0;

protected:
    ~IQORRobotViewControl() = default;
};

// The panel object without a window; false when memory runs out.
bool CreateRobotViewControl(IQORRobotViewControl** out);
