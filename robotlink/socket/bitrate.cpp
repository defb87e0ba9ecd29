#include "common/robot_file_transfer.h"

#include <atomic>
#include <chrono>

namespace
{

int64_t processClockMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// The byte total is counted by the transfer thread and read by the user's thread: both go
// through atomic_ref, the field itself stays a plain word.
QORBitrate::QORBitrate() : m_startMs(processClockMs()) {}

QORBitrate::QORBitrate(int64_t startMs) : m_startMs(startMs) {}

QORBitrate::~QORBitrate() = default;

void QORBitrate::AddBytes(uint32_t count)
{
    std::atomic_ref<uint32_t>(m_totalBytes).fetch_add(count, std::memory_order_relaxed);
}

float QORBitrate::Kbps() const
{
    return KbpsAt(processClockMs());
}

float QORBitrate::KbpsAt(int64_t nowMs) const
{
    const int64_t passed = nowMs - m_startMs;
    if (passed <= 1000) return 0.0f;
    const uint32_t total =
        std::atomic_ref<uint32_t>(const_cast<uint32_t&>(m_totalBytes)).load(std::memory_order_relaxed);
    return float(double(total) * 8.0 / double(passed));
}
