// GoogleMock mocks of the editors' interfaces: motion editor, 3D view, flow-chart editor and its
// host, event editor.
#pragma once

#include "common/event_editor.h"
#include "common/flowchart.h"
#include "common/motion_editor.h"
#include "common/robot3d_view.h"

#include <QPoint>
#include <QWidget>

#include <gmock/gmock.h>

namespace qor::testing
{

class MockIQORMotionEditor : public IQORMotionEditor
{
public:
    MOCK_METHOD(bool, Create, (QWidget*), (override));
    MOCK_METHOD(void, Release, (), (override));
    MOCK_METHOD(QWidget*, GetCWnd, (), (override));
    // To hand out bytes, an action has to set both out-parameters and return true, for example
    // DoAll(SetArgPointee<0>(p), SetArgPointee<1>(n), Return(true)).
    MOCK_METHOD(bool, GetData, (char**, int*), (override));
    MOCK_METHOD(bool, SetData, (const char*, int), (override));
    MOCK_METHOD(void, SetRobot3dView, (IQORRobot3dView*), (override));
    MOCK_METHOD(void, SetRobotSession, (CIQORSocketSession*), (override));
    MOCK_METHOD(void, UpdateLayout, (), (override));
    MOCK_METHOD(void, StopPlay, (), (override));
    MOCK_METHOD(BOOL, IsPlaying, (), (override));
    MOCK_METHOD(void, SetHost, (IFlowChartHost*), (override));
    // Plain values are matched by address for the pointer arguments; use Pointee to compare the
    // point itself.
    MOCK_METHOD(void, DropFile, (const char*, int, const QPoint*, QString), (override));
    MOCK_METHOD(void, SetMotionBox, (int, const QString&), (override));
};

class MockIQORRobot3dViewEvent : public IQORRobot3dViewEvent
{
public:
    MOCK_METHOD(void, OnMotorAngleChanged, (int, int, int), (override));
    MOCK_METHOD(void, OnReadMotorAngle, (int), (override));
    // SaveArg<0> would keep the pointer, not the angles; an action that needs them later should
    // copy the ints during the call.
    MOCK_METHOD(void, OnAllMotorAnglesChanged, (const int*, int), (override));
    MOCK_METHOD(void, OnStopRobotPlay, (), (override));
};

class MockIQORRobot3dView : public IQORRobot3dView
{
public:
    MOCK_METHOD(bool, Create, (QWidget*, IQORRobot3dViewEvent*), (override));
    MOCK_METHOD(bool, Release, (), (override));
    MOCK_METHOD(QWidget*, GetCWnd, (), (override));
    MOCK_METHOD(QWidget*, GetControlPanelWnd, (), (override));
    MOCK_METHOD(bool, GetMotorAngles, (char**, int*), (override));
    MOCK_METHOD(void, SetMotorAngles, (const char*, int, int), (override));
    MOCK_METHOD(void, ShowMotorAngles, (const char*, int, int), (override));
    MOCK_METHOD(void, PlayMotorAngles, (const char*, int, int), (override));
    MOCK_METHOD(void, StopRobotPlay, (), (override));
    MOCK_METHOD(void, SetMotorAngle, (int, int), (override));
    // FakeRobot3dView returns a new[] buffer of width * height * 4 bytes, 24 for a 2 x 3 view; an
    // action here has to supply the buffer and both sizes itself.
    MOCK_METHOD(unsigned char*, GetViewportPixels, (int*, int*), (override));
    MOCK_METHOD(void, SetRobotConnected, (bool), (override));
};

class MockIFlowChartHost : public IFlowChartHost
{
public:
    // FakeFlowChartHost frees the buffer it is given, but this mock does not by default: when the
    // caller gives the buffer away, add an action that calls delete[] on arg0. The same goes for
    // SaveAction.
    MOCK_METHOD(void, SaveCommandBox, (char*, int, const char16_t*), (override));
    MOCK_METHOD(void, SaveAction, (char*, int, const char16_t*, int), (override));
    MOCK_METHOD(void, OnMotionViewOpened, (), (override));
    MOCK_METHOD(void, OnMotionViewClosed, (), (override));
    MOCK_METHOD(BOOL, IsMotionEditorActive, (), (override));
};

class MockIQORFlowControl : public IQORFlowControl
{
public:
    MOCK_METHOD(bool, Create, (QWidget*, int), (override));
    MOCK_METHOD(bool, Release, (), (override));
    MOCK_METHOD(QWidget*, GetCWnd, (), (override));
    MOCK_METHOD(void, SetRobot3dView, (IQORRobot3dView*), (override));
    MOCK_METHOD(void, SetHost, (IFlowChartHost*), (override));
    MOCK_METHOD(void, Relayout, (), (override));
    MOCK_METHOD(BOOL, IsModified, (), (override));
    MOCK_METHOD(void, StopPlay, (), (override));
    MOCK_METHOD(BOOL, IsPlaying, (), (override));
    // Unlike the motion editor's GetData it has no result, so without an action the caller reads
    // back whatever it had put in its own variables.
    MOCK_METHOD(void, GetData, (char**, int*), (override));
    MOCK_METHOD(bool, SetData, (const char*, int), (override));
    MOCK_METHOD(bool, Drop, (const char*, int, const QPoint*, QString), (override));
    MOCK_METHOD(void, SetRobotSession, (CIQORSocketSession*), (override));
    MOCK_METHOD(void, SetMotionFolderKey, (const QString&), (override));
};

class MockIQOREventEditor : public IQOREventEditor
{
public:
    MOCK_METHOD(bool, Create, (QWidget*), (override));
    MOCK_METHOD(void, Release, (), (override));
    MOCK_METHOD(QWidget*, GetCWnd, (), (override));
    MOCK_METHOD(void, GetData, (char**, int*), (override));
    MOCK_METHOD(void, SetData, (const char*, int), (override));
    MOCK_METHOD(void, SetRobot3dView, (IQORRobot3dView*), (override));
    MOCK_METHOD(void, SetHost, (IFlowChartHost*), (override));
    MOCK_METHOD(void, Relayout, (), (override));
    // Null until a test sets it; Return(&flow) with a MockIQORFlowControl works as long as that
    // mock outlives its use.
    MOCK_METHOD(IQORFlowControl*, GetFlowControl, (), (override));
    MOCK_METHOD(void, SetRobotSession, (CIQORSocketSession*), (override));
};

} // namespace qor::testing
