// GoogleMock mocks of the main program's interfaces and of the outside components it hosts:
// login, online-info pane, template tree, action-editing component, USB detection.
#pragma once

#include "common/login.h"
#include "common/main_frame.h"
#include "common/robot_action.h"
#include "common/tree_navigation.h"
#include "common/usb_detection.h"

#include <QPoint>
#include <QWidget>

#include <gmock/gmock.h>

namespace qor::testing
{

// Lets a test stand on either side of the main program's interfaces. Four of the mocks are event
// receivers, to be passed to a real component so that its callbacks can be checked. The component
// mocks replace the parts the program hosts; login, info pane, tree and USB detection take their
// receiver in ShowLoginDlg, Create or Init, so an action can save that pointer and the test can
// later raise events through it. No mock links its own methods: state set by one call is not seen
// by the next unless actions carry it.
class MockILoginEvent : public ILoginEvent
{
public:
    MOCK_METHOD(void, OnLoginChanged, (QString, QString, BOOL), (override));
    MOCK_METHOD(void, OnConnectSession, (QString, int), (override));
    MOCK_METHOD(void, OnAccountInfo, (QString, int), (override));
};

class MockILogin : public ILogin
{
public:
    // SaveArg<1> keeps the receiver, through which the test can then call OnLoginChanged or
    // OnConnectSession as the dialog would.
    MOCK_METHOD(bool, ShowLoginDlg, (QWidget*, ILoginEvent*), (override));
    MOCK_METHOD(void, Release, (), (override));
    MOCK_METHOD(QWidget*, GetDialogWnd, (), (override));
    MOCK_METHOD(void, ShowRobotList, (), (override));
    // A plain string literal as the expected value compares addresses; StrEq compares the
    // characters.
    MOCK_METHOD(void, SetRobotPresence, (int, const char*), (override));
    // The answer goes out through the second list, which stays as passed unless an action such as
    // SetArgReferee<1> fills it.
    MOCK_METHOD(void, QueryActionNames, (const std::list<QString>&, std::list<QString>&), (override));
    MOCK_METHOD(int, Logout, (), (override));
    MOCK_METHOD(QString, GetUserName, (), (override));
    MOCK_METHOD(QString, GetUserPassword, (), (override));
};

class MockIShowOrvelInfoEvent : public IShowOrvelInfoEvent
{
public:
    MOCK_METHOD(void, RequestWifiList, (), (override));
    MOCK_METHOD(void, ConnectWifi, (QString, QString, QString, bool), (override));
    // The two texts share a type, as do the two numbers, so a swapped pair still compiles; give
    // them different values in the expectation to catch it.
    MOCK_METHOD(void, RequestSendFile, (QString, QString, int32_t, int32_t), (override));
    MOCK_METHOD(void, SendString, (QString, int32_t), (override));
    MOCK_METHOD(void, PlayAction, (QString), (override));
    MOCK_METHOD(void, DeleteAction, (QString), (override));
    MOCK_METHOD(void, RequestActionList, (), (override));
    MOCK_METHOD(void, RequestSendHeadFirmware, (QString, QString, int32_t, int32_t), (override));
    MOCK_METHOD(void, RequestSendChestFirmware, (QString, QString, int32_t, int32_t), (override));
    MOCK_METHOD(void, OnUnused9, (QString, QString, int32_t, int32_t), (override));
    MOCK_METHOD(void, QueryHeadVersion, (), (override));
    MOCK_METHOD(void, QueryChestVersion, (), (override));
    MOCK_METHOD(void, SendType48, (), (override));
    MOCK_METHOD(void, StopPlay, (), (override));
    // Takes a number where the session's SetChargePlay takes a bool, so expect the integer here.
    MOCK_METHOD(void, SetChargePlay, (int32_t), (override));
};

class MockIShowOrvelInfo : public IShowOrvelInfo
{
public:
    MOCK_METHOD(bool, Create, (QWidget*, IShowOrvelInfoEvent*), (override));
    MOCK_METHOD(void, Release, (), (override));
    MOCK_METHOD(QWidget*, GetWnd, (), (override));
    MOCK_METHOD(void, EnableRobotPanel, (bool), (override));
    // Matching the list's contents needs Pointee around a container matcher; a bare pointer
    // matches only that same list object.
    MOCK_METHOD(void, ShowActionList, (const std::list<QString>*), (override));
    MOCK_METHOD(void, FetchActionFiles, (const std::list<QString>*), (override));
    MOCK_METHOD(void, StartSendFile, (FileSendTarget*), (override));
    MOCK_METHOD(void, StartSendFirmware, (FileSendTarget*), (override));
    MOCK_METHOD(void, StartFetchFile, (FileFetchSource*), (override));
    // Comparing whole entries needs an operator== for WifiInfo; SizeIs and Field matchers do
    // without one.
    MOCK_METHOD(void, ShowWifiList, (std::vector<WifiInfo>), (override));
    MOCK_METHOD(void, AbortTransfers, (), (override));
};

class MockITreeNavigationEvent : public ITreeNavigationEvent
{
public:
    MOCK_METHOD(bool, OnTemplateChosen, (const char*, int32_t, const QPoint*, QString), (override));
};

class MockITreeNavigation : public ITreeNavigation
{
public:
    // Returns false unless told otherwise, so a test of a successful save has to set Return(true).
    // The mock leaves the buffer alone.
    MOCK_METHOD(bool, SaveCommandBoxFile, (char*, int32_t, const char16_t*), (override));
    MOCK_METHOD(bool, SaveActionFile, (char*, int32_t, const char16_t*, int32_t), (override));
    MOCK_METHOD(bool, Create, (QWidget*, ITreeNavigationEvent*), (override));
    MOCK_METHOD(void, Release, (), (override));
    MOCK_METHOD(QWidget*, GetWnd, (), (override));
    MOCK_METHOD(void, SetIntValue, (int32_t), (override));
    MOCK_METHOD(void, SetModeFlag, (), (override));
    MOCK_METHOD(void, ClearModeFlag, (), (override));
    // Returns 0 even after SetModeFlag, since the three flag calls share no state here.
    MOCK_METHOD(int32_t, GetModeFlag, (), (override));
};

class MockIRobotAction : public IRobotAction
{
public:
    MOCK_METHOD(bool, Create, (QWidget*), (override));
    MOCK_METHOD(void, Release, (), (override));
    MOCK_METHOD(QWidget*, GetWnd, (), (override));
    MOCK_METHOD(void, Set3dView, (IQORRobot3dView*), (override));
    MOCK_METHOD(void, SetTreeNavigation, (ITreeNavigation*), (override));
    MOCK_METHOD(void, Reset, (), (override));
    MOCK_METHOD(int, IsModified, (), (override));
    MOCK_METHOD(int, IsPlaying, (), (override));
    MOCK_METHOD(IQORFlowControl*, GetFlowControl, (), (override));
    MOCK_METHOD(void, GetData, (char**, int*), (override));
    MOCK_METHOD(bool, SetData, (const char*, int), (override));
    MOCK_METHOD(void, SetRobotSession, (CIQORSocketSession*), (override));
    // Two pointer and length pairs: Args<0, 1> and Args<2, 3> with ElementsAreArray compare each
    // run of bytes, zero bytes included, where StrEq would stop at the first zero.
    MOCK_METHOD(bool, SetDocumentParts, (const char*, int, const char*, int), (override));
};

class MockIQORUsbAdbEvent : public IQORUsbAdbEvent
{
public:
    // If the callback may come from another thread, set the expectations before that thread
    // starts; GoogleMock does not allow setting them while calls are running.
    MOCK_METHOD(void, OnUsbAdbEvent, (int), (override));
};

class MockIQORUsbDetection : public IQORUsbDetection
{
public:
    MOCK_METHOD(bool, Init, (int, IQORUsbAdbEvent*, HWND), (override));
    MOCK_METHOD(void, Release, (), (override));
    MOCK_METHOD(int, Forward, (int, int), (override));
    MOCK_METHOD(int, StartRobotService, (), (override));
    MOCK_METHOD(int, CheckAdbServer, (), (override));
    MOCK_METHOD(int, GetDeviceState, (), (override));
    MOCK_METHOD(int, InstallApk, (QString), (override));
    MOCK_METHOD(bool, FreeAdbPort, (), (override));
    // Like the other int results of this class it is 0 by default; set a value wherever the code
    // under test branches on it.
    MOCK_METHOD(int, RestartAdbServer, (), (override));
    MOCK_METHOD(QString, GetAdbOccupier, (), (override));
    MOCK_METHOD(void, Cancel, (), (override));
};

} // namespace qor::testing
