// GoogleMock mocks of the motion editor's internal interfaces: layers, option panels, the layer
// manager and its notifications, and the play engine.
#pragma once

#include "motioneditor/interfaces/group_play.h"
#include "motioneditor/interfaces/layer_manager.h"
#include "motioneditor/interfaces/layer_ui.h"

#include <QPainter>
#include <QPoint>
#include <QWidget>

#include <gmock/gmock.h>

namespace qor::motion::testing
{

// Replaces the motion editor's abstract interfaces with GoogleMock classes, so that a test can
// choose what a call answers and check that it was made. The mocks share no state and pass nothing
// on to each other: a setter does not change what its getter returns. A call with no expectation
// returns GoogleMock's default (false, 0, a null pointer, an empty QString) and prints a warning.
// Expectations have to be set before the calls they cover and are verified when the mock is
// destroyed. Signatures must match the interface, because override turns a mismatch into a compile
// error.
class MockILayerUI : public ILayerUI
{
public:
    MOCK_METHOD(bool, Init, (QWidget*), (override));
    // Returns false by default and deletes nothing, so a mock on the test's stack stays valid
    // after the call.
    MOCK_METHOD(bool, Release, (), (override));
    MOCK_METHOD(void, SetLayerUIEvent, (LayerUI_Event*), (override));
    MOCK_METHOD(LayerUI_Event*, GetLayerUIEvent, (), (override));
    MOCK_METHOD(CActionBlockDataManager*, GetBlockDataManager, (), (override));
    MOCK_METHOD(void, ClearSelection, (), (override));
    MOCK_METHOD(void, OnLButtonDblClk, (int), (override));
    MOCK_METHOD(void, OnLButtonDown, (int), (override));
    MOCK_METHOD(void, OnRButtonDown, (int), (override));
    MOCK_METHOD(void, AddBlankCells, (), (override));
    MOCK_METHOD(void, Draw, (QPainter*), (override));
    // By default this returns false and leaves both out-parameters as the caller set them; a test
    // that needs bytes supplies an action that writes the pointer and the size.
    MOCK_METHOD(bool, GetData, (char**, int*), (override));
    MOCK_METHOD(bool, SetData, (const char*, int), (override));
    MOCK_METHOD(int, GetType, (), (override));
    MOCK_METHOD(QString, GetName, (), (override));
    MOCK_METHOD(void, SetPosition, (int, int), (override));
    // Writes nothing without an action, so the caller's variables keep their old values.
    // SetArgPointee<0> and SetArgPointee<1> fill them in.
    MOCK_METHOD(void, GetPosition, (int*, int*), (override));
    MOCK_METHOD(void, SetScrollOffset, (int), (override));
    MOCK_METHOD(void, SetMsPerCell, (int), (override));
    // Defaults to 0 whatever SetMsPerCell was given; code under test that divides by it needs a
    // non-zero Return.
    MOCK_METHOD(int, GetMsPerCell, (), (override));
    MOCK_METHOD(void, GetTotalWidth, (int*), (override));
    MOCK_METHOD(void, SetFirstVisibleCell, (int), (override));
    MOCK_METHOD(int, GetFirstVisibleCell, (), (override));
    MOCK_METHOD(int, GetCellCount, (), (override));
    MOCK_METHOD(void, SetCellWidth, (int), (override));
    MOCK_METHOD(int, GetCellWidth, (), (override));
    MOCK_METHOD(void, SetHeight, (int), (override));
    MOCK_METHOD(int, GetHeight, (), (override));
    MOCK_METHOD(void, SetLineWidth, (int), (override));
    MOCK_METHOD(int, GetLineWidth, (), (override));
    MOCK_METHOD(void, CreateOptionHandler, (), (override));
    // CreateOptionHandler makes no panel here, so this stays null until a test returns one, for
    // example a MockILayerOptionHandler.
    MOCK_METHOD(ILayerOptionHandler*, GetOptionHandler, (), (override));
    MOCK_METHOD(int, GetEndTime, (), (override));
    MOCK_METHOD(void, OnSimulationFinished, (), (override));
    MOCK_METHOD(void, SetPlaying, (int), (override));
    MOCK_METHOD(void, StopPlay, (), (override));
    // A plain value given for the const char* is compared by address, not by content; the QString
    // is compared by value.
    MOCK_METHOD(void, DropGroup, (const char*, int, const QString&, int), (override));
    MOCK_METHOD(int, GetLastVisibleCell, (), (override));
};

// Release does not delete: the test owns the mock and checks that Release was called.
class MockILayerOptionHandler : public ILayerOptionHandler
{
public:
    // The default false reads as a failed creation, so a test of the successful path needs
    // Return(true).
    MOCK_METHOD(bool, Create, (QWidget*, ILayerOptionHandler_Event*), (override));
    MOCK_METHOD(void, Release, (), (override));
    MOCK_METHOD(QWidget*, GetCWnd, (), (override));
    // RecordingOptionEvents calls this to hand the data back, with the id of the group concerned,
    // or -1 after a deletion.
    MOCK_METHOD(void, SetData, (CActionBlockDataManager*, int), (override));
    MOCK_METHOD(void, SetRobot3dView, (IQORRobot3dView*), (override));
    MOCK_METHOD(BOOL, EnableWindow, (BOOL), (override));
};

// Checks single calls from a panel to its layer. A test that needs the block data to change as
// well uses RecordingOptionEvents instead.
class MockILayerOptionHandlerEvent : public ILayerOptionHandler_Event
{
public:
    // RecordingOptionEvents takes ownership of the block and reads group id -1 as a new group.
    // This mock does neither, so a block handed over here leaks unless an action keeps or deletes
    // it.
    MOCK_METHOD(void, AddBlock, (int, CActionBlockData*), (override));
    MOCK_METHOD(void, SelectGroup, (int), (override));
    MOCK_METHOD(void, OnBlockTimeChanged, (int, int, int), (override));
    MOCK_METHOD(void, OnGroupTimeChanged, (int, int), (override));
    MOCK_METHOD(int, GetTimeScale, (), (override));
    MOCK_METHOD(void, DeleteSelectedGroups, (), (override));
};

// Can also stand in as a layer's LayerUI_Event, since the interface converts to that type. Release
// does not delete: the test owns the mock.
class MockIUILayerManager : public IUILayerManager
{
public:
    MOCK_METHOD(bool, Create, (QWidget*, IUILayerManager_Event*), (override));
    MOCK_METHOD(void, Release, (), (override));
    MOCK_METHOD(QWidget*, GetCWnd, (), (override));
    MOCK_METHOD(void, Reserved, (int), (override));
    MOCK_METHOD(bool, SetData, (const char*, int), (override));
    MOCK_METHOD(bool, GetData, (char**, int*), (override));
    MOCK_METHOD(bool, AddLayerUI, (ILayerUI*), (override));
    MOCK_METHOD(bool, AddLayer, (int), (override));
    MOCK_METHOD(ILayerUI*, GetLayerByType, (int), (override));
    MOCK_METHOD(bool, DeleteLayer, (int), (override));
    MOCK_METHOD(void, RemoveAllLayers, (), (override));
    MOCK_METHOD(int, GetLayerCount, (), (override));
    // Not tied to GetLayerCount: a test that returns a count of 2 also has to answer indexes 0 and
    // 1, or the caller gets null layers.
    MOCK_METHOD(ILayerUI*, GetLayerAt, (int), (override));
    MOCK_METHOD(void, ScrollToCell, (int), (override));
    MOCK_METHOD(QString, GetLayerName, (int), (override));
    MOCK_METHOD(int, GetCurrentCell, (), (override));
    MOCK_METHOD(void, SetOptionData, (CActionBlockDataManager*, int), (override));
    MOCK_METHOD(void, SetRobot3dView, (IQORRobot3dView*), (override));
    MOCK_METHOD(IQORRobot3dView*, GetRobot3dView, (), (override));
    MOCK_METHOD(void, UpdateLayout, (), (override));
    // Returns 0 for any argument by default, whereas FakeLayerManager works the length out from
    // its attached layers.
    MOCK_METHOD(int, GetTotalLength, (int), (override));
    MOCK_METHOD(void, SetMsPerCell, (int), (override));
    MOCK_METHOD(int, GetMsPerCell, (), (override));
    MOCK_METHOD(int, GetLineWidth, (), (override));
    MOCK_METHOD(void, SetLineWidth, (int), (override));
    MOCK_METHOD(int, GetCellWidth, (), (override));
    MOCK_METHOD(void, SetCellWidth, (int), (override));
    MOCK_METHOD(int, GetCellCount, (), (override));
    MOCK_METHOD(void, SetCellCount, (int), (override));
    MOCK_METHOD(int, GetCursorCell, (), (override));
    MOCK_METHOD(void, StartPlay, (int, ILayerOptionHandler*), (override));
    MOCK_METHOD(void, StopPlay, (), (override));
    MOCK_METHOD(void, PlayAll, (), (override));
    MOCK_METHOD(void, StopAll, (), (override));
    // Stays FALSE after StartPlay or PlayAll, because no play state is kept; a test of the playing
    // case returns TRUE itself.
    MOCK_METHOD(BOOL, IsPlaying, (), (override));
    MOCK_METHOD(ILayerOptionHandler*, GetOptionHandler, (), (override));
    MOCK_METHOD(void, SetRobotSession, (CIQORSocketSession*), (override));
    MOCK_METHOD(void, ActivateLayer, (int), (override));
    MOCK_METHOD(void, SetHost, (IFlowChartHost*), (override));
    MOCK_METHOD(IFlowChartHost*, GetHost, (), (override));
    MOCK_METHOD(void, DropFile, (const char*, int, QPoint*, const QString&), (override));
    MOCK_METHOD(void, SetMotionBox, (const records::MotionBox&), (override));
};

// Stands for the receiver of the manager's notifications. Apart from GetOptionHandler the
// operations return void, so they need an expectation but no action.
class MockIUILayerManagerEvent : public IUILayerManager_Event
{
public:
    MOCK_METHOD(void, OnCellChanged, (int, int), (override));
    MOCK_METHOD(void, OnLayerAdded, (int), (override));
    MOCK_METHOD(void, ShowOptionHandler, (ILayerOptionHandler*), (override));
    MOCK_METHOD(void, SetOptionData, (CActionBlockDataManager*, int), (override));
    MOCK_METHOD(void, OnLayoutChanged, (), (override));
    // The order relative to ShowOptionHandler is not checked unless the test puts both
    // expectations in a sequence.
    MOCK_METHOD(void, RemoveOptionHandler, (ILayerOptionHandler*), (override));
    MOCK_METHOD(void, OnPlayFinished, (int), (override));
    MOCK_METHOD(void, OnPlayPosition, (int), (override));
    MOCK_METHOD(ILayerOptionHandler*, GetOptionHandler, (), (override));
};

// OnPlayPosition takes two ints here but one in IUILayerManager_Event, so expectations cannot be
// copied between the two mocks unchanged.
class MockIGroupDataManagerPlayEvent : public IGroupDataManagerPlay_Event
{
public:
    MOCK_METHOD(void, OnPlayFinished, (int), (override));
    MOCK_METHOD(void, OnPlayPosition, (int, int), (override));
};

// Release does not delete: the test owns the mock.
class MockIGroupDataPlay : public IGroupDataPlay
{
public:
    MOCK_METHOD(bool, Init, (CActionBlockGroupManager*, bool, int, ILayerUI*), (override));
    MOCK_METHOD(void, Release, (), (override));
    // The void* is matched by address; nothing behind it is read.
    MOCK_METHOD(void, Start, (int, void*), (override));
    MOCK_METHOD(void, Stop, (), (override));
    MOCK_METHOD(void, OnTick, (int), (override));
    MOCK_METHOD(void, SetRobotSession, (CIQORSocketSession*), (override));
};

// Release does not delete: the test owns the mock.
class MockIGroupDataManagerPlay : public IGroupDataManagerPlay
{
public:
    MOCK_METHOD(bool, Init, (ILayerUI*, HWND, IGroupDataManagerPlay_Event*, void*, bool), (override));
    MOCK_METHOD(void, Release, (), (override));
    MOCK_METHOD(void, Start, (), (override));
    MOCK_METHOD(void, OnTick, (int), (override));
    MOCK_METHOD(void, Stop, (), (override));
    MOCK_METHOD(void, SetRobotSession, (CIQORSocketSession*), (override));
};

} // namespace qor::motion::testing
