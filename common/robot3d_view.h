// The 3D robot view (deliverable QORRobot3DView): a dialog that draws the robot model and turns
// its motors, with a motor-angle control panel, and reports what the user does to its owner.
//
// Rules:
// - The slot orders are fixed: they cross library boundaries. The view is ended with Release().
// - Operations run on the user-interface thread, except PlayMotorAngles and StopRobotPlay (the
//   motion editor's tick thread) and ShowMotorAngles (its picture thread).
// - The sink is called on the user-interface thread only: OnAllMotorAnglesChanged and
//   OnStopRobotPlay are posted to it (with a copy of the angles), and so is any event raised
//   on another thread.
// - Pose data is a MotorAngleFrame byte image; angles are servo angles 0 to 240.
#pragma once

#include "common/qor_export.h"
#include "common/qor_types.h"

class QWidget;

// Implemented by the view's user (the main frame), which forwards to the robot session.
class IQORRobot3dViewEvent
{
public:
    // A motor was changed by hand (panel: time 0, reset: 2000, dragging: 200 every 200 ms).
    virtual void OnMotorAngleChanged(int motorId, int angle, int timeMs) = 0;
    // The panel asks to read one motor's angle from the robot.
    virtual void OnReadMotorAngle(int motorId) = 0;
    // A pose was set or played: kRobotMotorCount angles, valid during the call.
    virtual void OnAllMotorAnglesChanged(const int* angles, int timeMs) = 0;
    virtual void OnStopRobotPlay() = 0;

protected:
    ~IQORRobot3dViewEvent() = default;
};

class IQORRobot3dView
{
public:
    // Creates and shows the dialog as a child of parent and keeps the sink (not owned);
    // false when the window exists already or cannot be made.
    virtual bool Create(QWidget* parent, IQORRobot3dViewEvent* events) = 0;
    // Stops the pump, closes the renderer and deletes the object; true.
    virtual bool Release() = 0;
    virtual QWidget* GetCWnd() = 0;
    virtual QWidget* GetControlPanelWnd() = 0; // null without a panel
    // The panel's pose in a new[] array that the caller delete[]s; false without a panel
    // (outputs untouched).
    virtual bool GetMotorAngles(char** data, int* length) = 0;
    // Sets the pose in the panel and the model, then raises OnAllMotorAnglesChanged.
    virtual void SetMotorAngles(const char* data, int length, int timeMs) = 0;
    // Shows the pose without raising any event (frame pictures).
    virtual void ShowMotorAngles(const char* data, int length, int timeMs) = 0;
    // Plays the pose over timeMs, then raises OnAllMotorAnglesChanged (play engine).
    virtual void PlayMotorAngles(const char* data, int length, int timeMs) = 0;
    // Raises OnStopRobotPlay when a sink is set.
    virtual void StopRobotPlay() = 0;
    // Selects the motor in the panel, shows the value and turns the model's motor.
    virtual void SetMotorAngle(int motorId, int angle) = 0;
    // new[] RGBA pixels of the viewport, rows from the bottom up, that the caller delete[]s.
    // User-interface thread; null (0 x 0) without a renderer.
    virtual unsigned char* GetViewportPixels(int* width, int* height) = 0;
    // Whether a robot is connected: the panel's buttons that read from the robot are enabled
    // only while one is (none at creation). User-interface thread.
    virtual void SetRobotConnected(bool connected) = 0;

protected:
    ~IQORRobot3dView() = default;
};

// Makes the view without a window; false when allocation fails.
extern "C" QOR_CONTRACT_EXPORT bool CreateQORRobot3dView(IQORRobot3dView** out);
