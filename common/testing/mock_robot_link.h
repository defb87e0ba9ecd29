// GoogleMock mocks of the robot link's interfaces: the session, its events, discovery and the
// file sessions.
#pragma once

#include "common/robot_broadcast.h"
#include "common/robot_file_transfer.h"
#include "common/robot_session.h"

#include <gmock/gmock.h>

namespace qor::testing
{

// Calls without an expectation return GoogleMock's defaults: false for the bool methods and a
// default-constructed SessionInfo for GetSessionInfo. Code under test therefore sees a failed
// Connect or SendRaw until the test gives it an action such as Return(true).
class MockCIQORSocketSession : public CIQORSocketSession
{
public:
    // The mock only hands the event sink to the expectation and does not call it. A test that
    // wants to raise events keeps the pointer itself, for example with a SaveArg action on
    // argument 3.
    MOCK_METHOD(bool, Connect, (const char*, int, HWND, IQORSocketSessionEvent*), (override));
    MOCK_METHOD(bool, Disconnect, (), (override));
    // Counts as a call and nothing more: the mock is not deleted, so it may live on the test's
    // stack.
    MOCK_METHOD(void, Release, (), (override));
    MOCK_METHOD(bool, SendRaw, (const char*, int), (override));
    MOCK_METHOD(SessionInfo, GetSessionInfo, (), (override));
    MOCK_METHOD(bool, RequestActionList, (), (override));
    MOCK_METHOD(bool, RequestSendFile, (QString, QString, int, int), (override));
    MOCK_METHOD(bool, RequestSendHeadFirmware, (QString, QString, int, int), (override));
    MOCK_METHOD(bool, RequestSendChestFirmware, (QString, QString, int, int), (override));
    MOCK_METHOD(bool, QueryHeadVersion, (), (override));
    MOCK_METHOD(bool, QueryChestVersion, (), (override));
    MOCK_METHOD(bool, SendType48, (), (override));
    MOCK_METHOD(bool, SendString, (QString, int), (override));
    MOCK_METHOD(bool, RequestWifiList, (), (override));
    MOCK_METHOD(void, ConnectWifi, (WifiConnectRequest), (override));
    MOCK_METHOD(void, PlayAction, (QString), (override));
    MOCK_METHOD(void, DeleteAction, (QString), (override));
    MOCK_METHOD(bool, SetMotorAngle, (int, int, int), (override));
    // An expectation on the first argument compares the address, not the angles behind it. Check
    // the values while the call runs, since the caller's array need not outlive it.
    MOCK_METHOD(bool, SetAllMotorAngles, (const int*, int), (override));
    MOCK_METHOD(bool, ReadMotorAngle, (int), (override));
    MOCK_METHOD(bool, StopPlay, (), (override));
    MOCK_METHOD(void, SetEarsLed, (int, int, int, int, int, int), (override));
    MOCK_METHOD(bool, StopEarsLed, (), (override));
    // The first four values are bytes, so a larger int is reduced modulo 256 before the mock sees
    // it: 300 arrives as 44.
    MOCK_METHOD(void, SetEyesLed, (uint8_t, uint8_t, uint8_t, uint8_t, int, int, int), (override));
    MOCK_METHOD(bool, StopEyesLed, (), (override));
    MOCK_METHOD(void, SetRobotId, (int), (override));
    MOCK_METHOD(void, StartControl, (), (override));
    MOCK_METHOD(void, InstallApp, (QString), (override));
    MOCK_METHOD(void, UninstallApp, (QString), (override));
    MOCK_METHOD(bool, SendType35, (), (override));
    MOCK_METHOD(bool, SetChargePlay, (bool), (override));
};

class MockIQORSocketSessionEvent : public IQORSocketSessionEvent
{
public:
    MOCK_METHOD(void, OnActionList, (const std::list<QString>*), (override));
    MOCK_METHOD(void, OnActionFileList, (const std::list<QString>*), (override));
    MOCK_METHOD(void, OnSendFileReady, (FileSendTarget*), (override));
    MOCK_METHOD(void, OnFetchFileReady, (FileFetchSource*), (override));
    MOCK_METHOD(void, OnSendFirmwareReady, (FileSendTarget*), (override));
    MOCK_METHOD(void, OnWifiList, (std::vector<WifiInfo>), (override));
    MOCK_METHOD(void, OnMotorAngle, (uint32_t, uint8_t), (override));
    // A plain string literal as matcher compares pointers here; StrEq compares the text.
    MOCK_METHOD(void, OnRobotPresence, (int, const char*), (override));
    MOCK_METHOD(void, OnConnectionLost, (), (override));
    MOCK_METHOD(void, OnFileSent, (), (override));
    MOCK_METHOD(void, OnFileReceived, (), (override));
    // The float is matched exactly when a bare value is given; a computed fraction needs FloatEq
    // or FloatNear.
    MOCK_METHOD(void, OnFileSendProgress, (QString, int, float, int, int), (override));
    MOCK_METHOD(void, OnFileReceiveProgress, (QString, int, float, int, int), (override));
    MOCK_METHOD(void, OnReserved, (), (override));
    MOCK_METHOD(void, OnFirmwareReply, (int, int), (override));
};

class MockCIQORBroadcastSocket : public CIQORBroadcastSocket
{
public:
    MOCK_METHOD(bool, Start, (HWND, IQORBroadcastEvent*), (override));
    MOCK_METHOD(bool, Release, (), (override));
    MOCK_METHOD(bool, Broadcast, (const char*, int), (override));
    MOCK_METHOD(bool, SendSearch, (int, int), (override));
    MOCK_METHOD(int, Refresh, (), (override));
    MOCK_METHOD(void, ClearDeviceList, (), (override));
};

class MockIQORBroadcastEvent : public IQORBroadcastEvent
{
public:
    // Four arguments of one type: a swapped pair still compiles, so expectations should use four
    // different strings to catch it.
    MOCK_METHOD(void, OnRobotFound, (QString, QString, QString, QString), (override));
};

class MockIQORFileTransferEvent : public IQORFileTransferEvent
{
public:
    MOCK_METHOD(void, OnSendProgress, (QString, int, float, int, int), (override));
    MOCK_METHOD(void, OnReceiveProgress, (QString, int, float, int, int), (override));
    MOCK_METHOD(void, OnTransferText, (QString), (override));
};

class MockCIQORFileDownloadSession : public CIQORFileDownloadSession
{
public:
    MOCK_METHOD(bool, Start, (const char*, int, int, IQORFileTransferEvent*, HWND, const char*), (override));
    MOCK_METHOD(void, Release, (), (override));
    // All three results go out through pointers that the mock leaves untouched by default, so the
    // caller reads whatever it put there. SetArgPointee fills them; the int is argument 2 here but
    // argument 1 in the upload session's GetProgress.
    MOCK_METHOD(void, GetProgress, (float*, float*, int*), (override));
    MOCK_METHOD(int, GetFileSize, (), (override));
    // Returns null by default and leaves the given string as it is. For a caller that uses the
    // result, set the string and return argument 0.
    MOCK_METHOD(QString*, GetFileName, (QString*), (override));
    MOCK_METHOD(int, Pause, (), (override));
    MOCK_METHOD(bool, Resume, (), (override));
};

class MockCIQORFileUpLoadSession : public CIQORFileUpLoadSession
{
public:
    MOCK_METHOD(bool, Start, (const char*, int, int, IQORFileTransferEvent*, HWND, const char*, int),
                (override));
    MOCK_METHOD(void, Release, (), (override));
    MOCK_METHOD(void, GetProgress, (float*, int*, float*), (override));
    MOCK_METHOD(QString*, GetFileName, (QString*), (override));
    MOCK_METHOD(int, GetFileSize, (), (override));
    MOCK_METHOD(int, Pause, (), (override));
    MOCK_METHOD(bool, Resume, (), (override));
};

} // namespace qor::testing
