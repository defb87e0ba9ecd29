// A sink of the 3D view that records every event with its values and the thread it ran on, for
// tests of the view and of its users. Thread-safe.
#pragma once

#include "common/motor_angle_frame.h"
#include "common/robot3d_view.h"

#include <QThread>

#include <mutex>
#include <vector>

namespace qor::testing
{

// The callers of record() fill this by position, so a field added in the middle shifts their
// values. Fields an event does not carry stay 0 or empty: motorId 0 in a StopRobotPlay call means
// nothing.
struct Robot3dViewEventCall {
    enum Kind { MotorAngleChanged, ReadMotorAngle, AllMotorAnglesChanged, StopRobotPlay };
    Kind kind;
    int motorId = 0;         // MotorAngleChanged, ReadMotorAngle
    int angle = 0;           // MotorAngleChanged
    int timeMs = 0;          // MotorAngleChanged, AllMotorAnglesChanged
    std::vector<int> angles; // AllMotorAnglesChanged: the kRobotMotorCount angles
    QThread* thread = nullptr;
};

class RecordingRobot3dViewEvents : public IQORRobot3dViewEvent
{
public:
    std::vector<Robot3dViewEventCall> calls() const
    {
        // Returning a copy lets a test walk the calls while another thread still records.
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    std::vector<Robot3dViewEventCall> callsOf(Robot3dViewEventCall::Kind kind) const
    {
        std::vector<Robot3dViewEventCall> out;
        // calls() takes the lock and gives a copy; holding the lock here as well would deadlock,
        // as std::mutex is not recursive.
        for (const auto& c : calls())
            if (c.kind == kind) out.push_back(c);
        return out;
    }
    size_t count() const
    {
        std::lock_guard lock(m_mutex);
        return m_calls.size();
    }
    size_t count(Robot3dViewEventCall::Kind kind) const { return callsOf(kind).size(); }
    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_calls.clear();
    }

    void OnMotorAngleChanged(int motorId, int angle, int timeMs) override
    {
        record({Robot3dViewEventCall::MotorAngleChanged, motorId, angle, timeMs, {}, nullptr});
    }
    void OnReadMotorAngle(int motorId) override
    {
        record({Robot3dViewEventCall::ReadMotorAngle, motorId, 0, 0, {}, nullptr});
    }
    void OnAllMotorAnglesChanged(const int* angles, int timeMs) override
    {
        // Copies exactly kRobotMotorCount ints, so angles must point to at least that many. The
        // copy stays valid after the caller's array is gone.
        record({Robot3dViewEventCall::AllMotorAnglesChanged, 0, 0, timeMs,
                std::vector<int>(angles, angles + kRobotMotorCount), nullptr});
    }
    void OnStopRobotPlay() override { record({Robot3dViewEventCall::StopRobotPlay, 0, 0, 0, {}, nullptr}); }

private:
    void record(Robot3dViewEventCall call)
    {
        // Runs on the thread that raised the event, so the value is set here and replaces the
        // nullptr the callers pass.
        call.thread = QThread::currentThread();
        std::lock_guard lock(m_mutex);
        m_calls.push_back(std::move(call));
    }

    mutable std::mutex m_mutex;
    std::vector<Robot3dViewEventCall> m_calls;
};

} // namespace qor::testing
