/*
 * Keeps, per file session, its row and the tick of its last change in progress or state. add()
 * starts an entry, repeated stalled() calls both refresh and judge it, and take() hands back the
 * row and drops the entry.
 */
#include "app/infopane/transfer_watch.h"

#include "common/robot_file_transfer.h"
#include "platform/ini.h"

#include <algorithm>
#include <cmath>

namespace qor::infopane
{

DWORD TransferWatch::stallMsFromConfig(const QString& configPath)
{
    const int seconds = qor::GetPrivateProfileInt(QStringLiteral("Transfer"), QStringLiteral("StallSeconds"),
                                                  int(kDefaultStallMs / 1000), configPath);
    // A day at most: the time must fit the tick count's arithmetic.
    if (seconds < 1) return kDefaultStallMs;
    // Capped before multiplying, so the product is at most 86400000 and fits a DWORD.
    return DWORD(std::min(seconds, 86400)) * 1000;
}

void TransferWatch::add(const void* session, const TransferRow& row, DWORD now)
{
    Entry& e = m_sessions[session];
    e = Entry();
    e.row = row;
    e.since = now;
}

bool TransferWatch::stalled(const void* session, float progress, int state, DWORD now)
{
    const auto it = m_sessions.find(session);
    if (it == m_sessions.end()) return false;
    Entry& e = it->second;
    // A new entry holds progress -1 and state -100, so the first look normally counts as a change.
    if (state == TRANSFER_PAUSED || progress != e.progress || state != e.state) {
        e.progress = progress;
        e.state = state;
        e.since = now;
        return false;
    }
    // Unsigned subtraction gives the right span even when the tick count wrapped in between.
    return now - e.since >= m_stallMs;
}

TransferRow TransferWatch::take(const void* session)
{
    const auto it = m_sessions.find(session);
    if (it == m_sessions.end()) return TransferRow();
    TransferRow row = it->second.row;
    // A session that was never looked at still has -1 here, which becomes 0 bytes.
    const float done = std::clamp(it->second.progress, 0.0f, 1.0f);
    row.bytesDone = int32_t(std::lround(double(done) * double(std::max<int32_t>(row.fileSize, 0))));
    m_sessions.erase(it);
    return row;
}

} // namespace qor::infopane
