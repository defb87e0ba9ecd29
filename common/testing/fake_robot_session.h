// A robot session that records every call with its arguments, for tests of the session's
// users (main frame, panes, play engine). Thread-safe: the play engine calls it from its tick
// thread. Release() only marks it released: the test owns the fake.
#pragma once

#include "common/motor_angle_frame.h"
#include "common/robot_session.h"

#include <QByteArray>
#include <QVariant>

#include <mutex>
#include <string>
#include <vector>

namespace qor::testing
{

// Keeps a list of the session calls made on it, so that a test can check what the code under test
// asked for and in which order. Most overrides go through sent, which returns m_loggedIn, or
// record, which returns a result fixed at the call; Connect, Release and GetSessionInfo append by
// themselves because they also touch other fields. A test sets the results first, runs its code,
// then reads copies of the list.
struct SessionCall {
    std::string op;    // the operation's name, "SetEyesLed"
    QVariantList args; // its arguments: texts as QString, numbers as int, bytes as QByteArray
};

class FakeRobotSession : public CIQORSocketSession
{
public:
    // The result of every operation that sends; true as if the robot had accepted the login.
    void setLoggedIn(bool loggedIn)
    {
        std::lock_guard lock(m_mutex);
        // Connect, Disconnect and GetSessionInfo do not look at this flag.
        m_loggedIn = loggedIn;
    }
    void setSessionInfo(SessionInfo info)
    {
        std::lock_guard lock(m_mutex);
        m_info = std::move(info);
    }

    // Returns a copy, so a test can walk it while the tick thread goes on appending; calls made
    // later do not show up in it.
    std::vector<SessionCall> calls() const
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    // The calls of one operation, in call order.
    std::vector<SessionCall> callsOf(const std::string& op) const
    {
        std::lock_guard lock(m_mutex);
        std::vector<SessionCall> out;
        for (const auto& c : m_calls)
            if (c.op == op) out.push_back(c);
        return out;
    }
    std::vector<std::string> operations() const
    {
        std::lock_guard lock(m_mutex);
        std::vector<std::string> out;
        for (const auto& c : m_calls)
            out.push_back(c.op);
        return out;
    }
    // Empties the list only: login flag, session info, event pointer, window and released mark
    // stay as they were.
    void clearCalls()
    {
        std::lock_guard lock(m_mutex);
        m_calls.clear();
    }
    // What the last Connect handed over.
    IQORSocketSessionEvent* events() const
    {
        std::lock_guard lock(m_mutex);
        return m_events;
    }
    HWND notifyWindow() const
    {
        std::lock_guard lock(m_mutex);
        return m_notifyWnd;
    }
    bool released() const
    {
        std::lock_guard lock(m_mutex);
        return m_released;
    }

    bool Connect(const char* target, int number, HWND notifyWnd, IQORSocketSessionEvent* events) override
    {
        std::lock_guard lock(m_mutex);
        m_notifyWnd = notifyWnd;
        m_events = events;
        // The event pointer and window are not among the args; events() and notifyWindow() give
        // them. A null target is recorded as an empty text.
        m_calls.push_back({"Connect", {QString::fromUtf8(target ? target : ""), number}});
        return true;
    }
    bool Disconnect() override { return record("Disconnect", {}, true); }
    void Release() override
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        // Recorded like any other call, so a test can check that nothing follows it; the object
        // goes on recording afterwards.
        m_calls.push_back({"Release", {}});
    }
    bool SendRaw(const char* data, int length) override
    {
        // Copies the bytes, so the caller may free its buffer at once. The length falls to 0 for
        // null data or a negative length, since QByteArray would read a negative one as "up to the
        // terminating zero".
        return sent("SendRaw", {QByteArray(data, data && length > 0 ? length : 0)});
    }
    SessionInfo GetSessionInfo() override
    {
        std::lock_guard lock(m_mutex);
        // Queries are recorded too, so a test that compares the whole of operations() has to
        // expect them.
        m_calls.push_back({"GetSessionInfo", {}});
        return m_info;
    }
    bool RequestActionList() override { return sent("RequestActionList", {}); }
    bool RequestSendFile(QString folder, QString fileName, int fileSize, int messageType) override
    {
        return sent("RequestSendFile", {folder, fileName, fileSize, messageType});
    }
    bool RequestSendHeadFirmware(QString folder, QString fileName, int fileSize, int messageType) override
    {
        return sent("RequestSendHeadFirmware", {folder, fileName, fileSize, messageType});
    }
    bool RequestSendChestFirmware(QString folder, QString fileName, int fileSize, int messageType) override
    {
        return sent("RequestSendChestFirmware", {folder, fileName, fileSize, messageType});
    }
    bool QueryHeadVersion() override { return sent("QueryHeadVersion", {}); }
    bool QueryChestVersion() override { return sent("QueryChestVersion", {}); }
    bool SendType48() override { return sent("SendType48", {}); }
    bool SendString(QString text, int messageType) override
    {
        return sent("SendString", {text, messageType});
    }
    bool RequestWifiList() override { return sent("RequestWifiList", {}); }
    void ConnectWifi(WifiConnectRequest r) override
    {
        sent("ConnectWifi", {r.text1, r.text2, r.text3, r.flag});
    }
    void PlayAction(QString actionName) override { sent("PlayAction", {actionName}); }
    void DeleteAction(QString actionName) override { sent("DeleteAction", {actionName}); }
    bool SetMotorAngle(int motorId, int angle, int timeMs) override
    {
        return sent("SetMotorAngle", {motorId, angle, timeMs});
    }
    // args: a QVariantList of the kRobotMotorCount angles, then the time.
    bool SetAllMotorAngles(const int* angles, int timeMs) override
    {
        QVariantList list;
        // A null pointer gives an empty list; any other must point to at least kRobotMotorCount
        // ints.
        for (int i = 0; angles && i < kRobotMotorCount; ++i)
            list.push_back(angles[i]);
        // The QVariant wrapper keeps the angles together as one argument: args[0].toList() holds
        // them and args[1] is the time.
        return sent("SetAllMotorAngles", {QVariant(list), timeMs});
    }
    bool ReadMotorAngle(int motorId) override { return sent("ReadMotorAngle", {motorId}); }
    bool StopPlay() override { return sent("StopPlay", {}); }
    void SetEarsLed(int runMs, int leftMask, int rightMask, int brightness, int brightMs, int darkMs) override
    {
        sent("SetEarsLed", {runMs, leftMask, rightMask, brightness, brightMs, darkMs});
    }
    bool StopEarsLed() override { return sent("StopEarsLed", {}); }
    void SetEyesLed(uint8_t leftMask, uint8_t rightMask, uint8_t brightness, uint8_t colour, int brightMs,
                    int darkMs, int runMs) override
    {
        // The bytes are widened to int so that tests compare plain numbers. The run time comes
        // last here, but first in SetEarsLed.
        sent("SetEyesLed",
             {int(leftMask), int(rightMask), int(brightness), int(colour), brightMs, darkMs, runMs});
    }
    bool StopEyesLed() override { return sent("StopEyesLed", {}); }
    void SetRobotId(int robotId) override { record("SetRobotId", {robotId}, true); }
    void StartControl() override { record("StartControl", {}, true); }
    void InstallApp(QString appUrl) override { sent("InstallApp", {appUrl}); }
    void UninstallApp(QString appName) override { sent("UninstallApp", {appName}); }
    bool SendType35() override { return sent("SendType35", {}); }
    bool SetChargePlay(bool on) override { return sent("SetChargePlay", {on}); }

private:
    // Takes the lock itself, so a caller must not hold m_mutex already: std::mutex is not
    // recursive.
    bool record(const char* op, QVariantList args, bool result)
    {
        std::lock_guard lock(m_mutex);
        m_calls.push_back({op, std::move(args)});
        return result;
    }
    bool sent(const char* op, QVariantList args)
    {
        std::lock_guard lock(m_mutex);
        // Appended whatever the login flag says: after setLoggedIn(false), StopPlay() returns
        // false, yet callsOf("StopPlay") still has one entry. The void operations drop the result,
        // so their callers cannot tell.
        m_calls.push_back({op, std::move(args)});
        return m_loggedIn;
    }

    mutable std::mutex m_mutex;
    std::vector<SessionCall> m_calls;
    bool m_loggedIn = true;
    bool m_released = false;
    SessionInfo m_info;
    // Not owned, and never called from here: a test that wants an event raised calls it through
    // events().
    IQORSocketSessionEvent* m_events = nullptr;
    HWND m_notifyWnd = nullptr;
};

} // namespace qor::testing
