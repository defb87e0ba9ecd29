// What the robot session's tests share: an event receiver that records every call and a status
// window that records WM_MSG_SESSION_STATUS (and deletes the version texts it owns).
#pragma once

#include "common/robot_session.h"

#include "common/testing/recording_message_target.h"
#include "platform/message.h"

#include <functional>
#include <list>
#include <mutex>
#include <utility>
#include <vector>

namespace sessiontest
{

inline QString loopback(int n)
{
    return QStringLiteral("127.0.0.%1").arg(n);
}

// Waits on the user-interface thread, dispatching messages, until ready() or the time-out.
inline bool pumpUntil(const std::function<bool()>& ready, int timeoutMs = 10000)
{
    return qor::pumpingWait(ready, timeoutMs);
}
// Dispatches messages for a while (to show that something does not arrive).
inline void pumpFor(int ms)
{
    qor::pumpingWait([] { return false; }, ms);
}

class RecordingEvents : public IQORSocketSessionEvent
{
public:
    struct Calls {
        std::vector<std::list<QString>> actionLists;
        std::vector<std::list<QString>> actionFileLists;
        std::vector<FileSendTarget> sendFileReady;
        std::vector<FileSendTarget> firmwareReady;
        std::vector<FileFetchSource> fetchReady;
        std::vector<std::vector<WifiInfo>> wifiLists;
        std::vector<std::pair<uint32_t, uint8_t>> motorAngles;
        int others = 0; // calls of the XMPP-only operations
        int total() const
        {
            return int(actionLists.size() + actionFileLists.size() + sendFileReady.size() +
                       firmwareReady.size() + fetchReady.size() + wifiLists.size() + motorAngles.size()) +
                   others;
        }
    };

    Calls calls() const
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    bool waitFor(const std::function<bool(const Calls&)>& ready, int timeoutMs = 10000) const
    {
        return pumpUntil([&] { return ready(calls()); }, timeoutMs);
    }

    // Runs on the session thread inside OnActionList, after the call is recorded.
    void setActionListHook(std::function<void()> hook)
    {
        std::lock_guard lock(m_mutex);
        m_actionListHook = std::move(hook);
    }

    void OnActionList(const std::list<QString>* names) override
    {
        add([&](Calls& c) { c.actionLists.push_back(*names); });
        std::function<void()> hook;
        {
            std::lock_guard lock(m_mutex);
            hook = m_actionListHook;
        }
        if (hook) hook();
    }
    void OnActionFileList(const std::list<QString>* files) override
    {
        add([&](Calls& c) { c.actionFileLists.push_back(*files); });
    }
    void OnSendFileReady(FileSendTarget* target) override
    {
        add([&](Calls& c) { c.sendFileReady.push_back(*target); });
    }
    void OnFetchFileReady(FileFetchSource* source) override
    {
        add([&](Calls& c) { c.fetchReady.push_back(*source); });
        delete source; // ours now
    }
    void OnSendFirmwareReady(FileSendTarget* target) override
    {
        add([&](Calls& c) { c.firmwareReady.push_back(*target); });
    }
    void OnWifiList(std::vector<WifiInfo> list) override
    {
        add([&](Calls& c) { c.wifiLists.push_back(list); });
    }
    void OnMotorAngle(uint32_t motorId, uint8_t angle) override
    {
        add([&](Calls& c) { c.motorAngles.emplace_back(motorId, angle); });
    }
    void OnRobotPresence(int, const char*) override { other(); }
    void OnConnectionLost() override { other(); }
    void OnFileSent() override { other(); }
    void OnFileReceived() override { other(); }
    void OnFileSendProgress(QString, int, float, int, int) override { other(); }
    void OnFileReceiveProgress(QString, int, float, int, int) override { other(); }
    void OnReserved() override { other(); }
    void OnFirmwareReply(int, int) override { other(); }

private:
    void add(const std::function<void(Calls&)>& f)
    {
        std::lock_guard lock(m_mutex);
        f(m_calls);
    }
    void other()
    {
        add([](Calls& c) { ++c.others; });
    }

    mutable std::mutex m_mutex;
    Calls m_calls;
    std::function<void()> m_actionListHook;
};

// The notify window: records each status (code, lParam) and takes over the version texts.
class StatusWindow
{
public:
    StatusWindow()
    {
        m_target.onMessage(WM_MSG_SESSION_STATUS, [this](WPARAM w, LPARAM l) -> LRESULT {
            if (w == SESSION_VERSION_TEXT) {
                auto* text = reinterpret_cast<QString*>(l);
                m_versionTexts.push_back(*text);
                delete text;
            }
            if (m_onStatus) m_onStatus(w, l);
            return 0;
        });
    }

    HWND hwnd() const { return m_target.hwnd(); }
    // Runs after each status is recorded, on this thread.
    void onStatus(std::function<void(WPARAM, LPARAM)> f) { m_onStatus = std::move(f); }

    std::vector<std::pair<WPARAM, LPARAM>> statuses() const
    {
        std::vector<std::pair<WPARAM, LPARAM>> out;
        for (const auto& m : m_target.messagesOf(WM_MSG_SESSION_STATUS))
            out.emplace_back(m.wParam, m.wParam == SESSION_VERSION_TEXT ? 0 : m.lParam); // the text is gone
        return out;
    }
    int count(WPARAM status) const
    {
        int n = 0;
        for (const auto& s : statuses())
            n += s.first == status;
        return n;
    }
    // The lParam of the last status of that code, or -1.
    LPARAM last(WPARAM status) const
    {
        LPARAM l = -1;
        for (const auto& s : statuses())
            if (s.first == status) l = s.second;
        return l;
    }
    bool waitFor(WPARAM status, int count = 1, int timeoutMs = 10000) const
    {
        return pumpUntil([&] { return this->count(status) >= count; }, timeoutMs);
    }
    const std::vector<QString>& versionTexts() const { return m_versionTexts; }
    void clear() { m_target.clear(); }

private:
    std::vector<QString> m_versionTexts;
    std::function<void(WPARAM, LPARAM)> m_onStatus;
    qor::testing::RecordingMessageTarget m_target;
};

} // namespace sessiontest
