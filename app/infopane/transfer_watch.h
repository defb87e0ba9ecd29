// When each running file session last made progress, so that a transfer that stays stuck for the
// stall time fails instead of showing the same percentage for ever.
//
// Rules:
// - Not locked: the pane uses it under its session lock (starts and the reaper's passes).
// - Times are the platform's tick count (platform/clock.h), which tests step.
// - Progress is the session's fraction done together with its state: a change of either counts;
//   a paused session never stalls.
#pragma once

#include "common/main_frame.h"
#include "common/qor_types.h"

#include <map>

namespace qor::infopane
{

class TransferWatch
{
public:
    static constexpr DWORD kDefaultStallMs = 30000;

    // The stall time: "StallSeconds" of [Transfer] in the program's Robot/Config.ini (default
    // 30 s; a value below 1 s means the default).
    static DWORD stallMsFromConfig(const QString& configPath);

    void setStallMs(DWORD ms) { m_stallMs = ms; }
    DWORD stallMs() const { return m_stallMs; }

    // A started session and the row it reports into; its time starts now.
    void add(const void* session, const TransferRow& row, DWORD now);
    // True when the session's progress and state stayed as they were for the stall time up to
    // now; otherwise a change restarts its time.
    bool stalled(const void* session, float progress, int state, DWORD now);
    // The session's row (its size, and bytes done as of the last progress seen); the session is
    // forgotten. An unknown session gives an empty row.
    TransferRow take(const void* session);
    void forget(const void* session) { m_sessions.erase(session); }
    void clear() { m_sessions.clear(); }
    int count() const { return int(m_sessions.size()); }

private:
    struct Entry {
        TransferRow row;
        float progress = -1.0f;
        int state = -100; // no state seen yet
        DWORD since = 0;
    };
    DWORD m_stallMs = kDefaultStallMs;
    std::map<const void*, Entry> m_sessions;
};

} // namespace qor::infopane
