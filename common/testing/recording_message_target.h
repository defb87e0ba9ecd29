// A window of the message layer that records every message it receives, for tests of code
// that posts or sends numbered and registered messages. Lives on the thread that makes it.
#pragma once

#include "platform/message.h"

#include <functional>
#include <mutex>
#include <vector>

namespace qor::testing
{

struct RecordedMessage {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

class RecordingMessageTarget
{
public:
    RecordingMessageTarget()
    {
        m_window.setDefaultHandler([this](UINT msg, WPARAM w, LPARAM l) {
            record(msg, w, l);
            return m_result;
        });
    }

    HWND hwnd() const { return m_window.hwnd(); }
    qor::MessageWindow& window() { return m_window; }

    // What a recorded message without a handler of its own returns.
    void setResult(LRESULT result) { m_result = result; }
    // Records msg, then runs handler (for example to free a heap LPARAM the receiver owns).
    void onMessage(UINT msg, std::function<LRESULT(WPARAM, LPARAM)> handler)
    {
        m_window.on(msg, [this, msg, handler](WPARAM w, LPARAM l) {
            record(msg, w, l);
            return handler(w, l);
        });
    }

    std::vector<RecordedMessage> messages() const
    {
        std::lock_guard lock(m_mutex);
        return m_messages;
    }
    std::vector<RecordedMessage> messagesOf(UINT msg) const
    {
        std::lock_guard lock(m_mutex);
        std::vector<RecordedMessage> out;
        for (const auto& m : m_messages)
            if (m.msg == msg) out.push_back(m);
        return out;
    }
    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_messages.clear();
    }
    // Dispatches messages until count of msg have arrived or timeoutMs passed; true when they did.
    bool waitFor(UINT msg, size_t count = 1, int timeoutMs = 5000)
    {
        return qor::pumpingWait([&] { return messagesOf(msg).size() >= count; }, timeoutMs);
    }

private:
    void record(UINT msg, WPARAM w, LPARAM l)
    {
        std::lock_guard lock(m_mutex);
        m_messages.push_back({msg, w, l});
    }

    mutable std::mutex m_mutex;
    std::vector<RecordedMessage> m_messages;
    LRESULT m_result = 0;
    qor::MessageWindow m_window; // last: destroyed first, before the record it writes to
};

} // namespace qor::testing
