// A 3D view that records the poses and motor angles handed to it, for tests of the motion
// editor and the main frame. Thread-safe: the play engine calls PlayMotorAngles from its tick
// thread. Release() only marks it released: the test owns the fake.
#pragma once

#include "common/robot3d_view.h"

#include <QByteArray>
#include <QPointer>
#include <QWidget>

#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace qor::testing
{

struct PoseCall {
    enum Kind { Set, Show, Play };
    Kind kind;
    QByteArray frame; // the MotorAngleFrame bytes as handed over
    int timeMs;
};

class FakeRobot3dView : public IQORRobot3dView
{
public:
    ~FakeRobot3dView()
    {
        if (m_window && !m_window->parent()) delete m_window.data();
    }

    // The pose GetMotorAngles hands out; an empty one makes it fail, as without a panel.
    void setPose(QByteArray frame)
    {
        std::lock_guard lock(m_mutex);
        m_pose = std::move(frame);
    }
    void setViewportSize(int width, int height)
    {
        std::lock_guard lock(m_mutex);
        m_width = width;
        m_height = height;
    }

    std::vector<PoseCall> poses() const
    {
        std::lock_guard lock(m_mutex);
        return m_poses;
    }
    // SetMotorAngle calls: (motor id, angle).
    std::vector<std::pair<int, int>> motorAngles() const
    {
        std::lock_guard lock(m_mutex);
        return m_motorAngles;
    }
    int stopRobotPlayCount() const
    {
        std::lock_guard lock(m_mutex);
        return m_stops;
    }
    IQORRobot3dViewEvent* events() const
    {
        std::lock_guard lock(m_mutex);
        return m_events;
    }
    bool released() const
    {
        std::lock_guard lock(m_mutex);
        return m_released;
    }

    // Makes a plain child widget of parent to stand for the dialog.
    bool Create(QWidget* parent, IQORRobot3dViewEvent* events) override
    {
        if (m_window) return false;
        m_window = new QWidget(parent);
        std::lock_guard lock(m_mutex);
        m_events = events;
        return true;
    }
    bool Release() override
    {
        delete m_window.data();
        std::lock_guard lock(m_mutex);
        m_released = true;
        return true;
    }
    QWidget* GetCWnd() override { return m_window; }
    QWidget* GetControlPanelWnd() override { return nullptr; }
    bool GetMotorAngles(char** data, int* length) override
    {
        std::lock_guard lock(m_mutex);
        if (m_pose.isEmpty()) return false;
        *data = new char[m_pose.size()];
        std::memcpy(*data, m_pose.constData(), size_t(m_pose.size()));
        *length = int(m_pose.size());
        return true;
    }
    void SetMotorAngles(const char* data, int length, int timeMs) override
    {
        pose(PoseCall::Set, data, length, timeMs);
    }
    void ShowMotorAngles(const char* data, int length, int timeMs) override
    {
        pose(PoseCall::Show, data, length, timeMs);
    }
    void PlayMotorAngles(const char* data, int length, int timeMs) override
    {
        pose(PoseCall::Play, data, length, timeMs);
    }
    void StopRobotPlay() override
    {
        std::lock_guard lock(m_mutex);
        ++m_stops;
    }
    void SetMotorAngle(int motorId, int angle) override
    {
        std::lock_guard lock(m_mutex);
        m_motorAngles.emplace_back(motorId, angle);
    }
    // Opaque black RGBA pixels of the set size; null while the size is empty.
    unsigned char* GetViewportPixels(int* width, int* height) override
    {
        std::lock_guard lock(m_mutex);
        *width = m_width;
        *height = m_height;
        if (m_width <= 0 || m_height <= 0) return nullptr;
        const size_t bytes = size_t(m_width) * size_t(m_height) * 4;
        auto* pixels = new unsigned char[bytes];
        for (size_t i = 0; i < bytes; ++i)
            pixels[i] = (i % 4 == 3) ? 0xFF : 0;
        return pixels;
    }
    void SetRobotConnected(bool connected) override
    {
        std::lock_guard lock(m_mutex);
        m_robotConnected = connected;
    }
    // The last SetRobotConnected (false until one comes).
    bool robotConnected() const
    {
        std::lock_guard lock(m_mutex);
        return m_robotConnected;
    }

private:
    void pose(PoseCall::Kind kind, const char* data, int length, int timeMs)
    {
        std::lock_guard lock(m_mutex);
        m_poses.push_back({kind, QByteArray(data, data && length > 0 ? length : 0), timeMs});
    }

    mutable std::mutex m_mutex;
    QPointer<QWidget> m_window; // touched on the user-interface thread only
    IQORRobot3dViewEvent* m_events = nullptr;
    QByteArray m_pose;
    int m_width = 0;
    int m_height = 0;
    std::vector<PoseCall> m_poses;
    std::vector<std::pair<int, int>> m_motorAngles;
    int m_stops = 0;
    bool m_released = false;
    bool m_robotConnected = false;
};

} // namespace qor::testing
