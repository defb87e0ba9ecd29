// 3D views for the frame picture tests: the fake view with a log of the poses shown and the
// pixels read, in the order they came, and pixels of the test's own.
#pragma once

#include "common/testing/fake_robot3d_view.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>

namespace qor::motion::testing
{

class LoggingRobot3dView : public qor::testing::FakeRobot3dView
{
public:
    // RGBA pixels, rows from the bottom up, for a view of width x height.
    using PixelSource = std::function<unsigned char*(int width, int height)>;

    LoggingRobot3dView() { setViewportSize(40, 30); }

    // The pixels handed out from now on (the fake's black ones without a source).
    void setPixels(PixelSource source) { m_source = std::move(source); }
    // Called on the user-interface thread at each read, before the pixels are made.
    void onCapture(std::function<void()> hook) { m_onCapture = std::move(hook); }

    // "show <pose as hex> <ms>" and "capture", in order.
    QStringList log() const
    {
        std::lock_guard lock(m_logMutex);
        return m_log;
    }
    int captures() const
    {
        std::lock_guard lock(m_logMutex);
        return int(m_log.filter(QStringLiteral("capture")).size());
    }
    void clearLog()
    {
        std::lock_guard lock(m_logMutex);
        m_log.clear();
    }

    void ShowMotorAngles(const char* data, int length, int timeMs) override
    {
        FakeRobot3dView::ShowMotorAngles(data, length, timeMs);
        const QByteArray pose(data, data && length > 0 ? length : 0);
        std::lock_guard lock(m_logMutex);
        m_log << QStringLiteral("show %1 %2").arg(QString::fromLatin1(pose.toHex())).arg(timeMs);
    }
    unsigned char* GetViewportPixels(int* width, int* height) override
    {
        {
            std::lock_guard lock(m_logMutex);
            m_log << QStringLiteral("capture");
        }
        if (m_onCapture) m_onCapture();
        if (!m_source) return FakeRobot3dView::GetViewportPixels(width, height);
        unsigned char* black = FakeRobot3dView::GetViewportPixels(width, height);
        delete[] black;
        return m_source(*width, *height);
    }

private:
    mutable std::mutex m_logMutex;
    QStringList m_log;
    PixelSource m_source;
    std::function<void()> m_onCapture;
};

// A buffer of width x height whose top row (the last in the buffer) has one colour and the
// rest another.
inline unsigned char* topRowPixels(int width, int height, QColor top, QColor rest)
{
    auto* px = new unsigned char[size_t(width) * size_t(height) * 4];
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const QColor c = y == height - 1 ? top : rest;
            unsigned char* p = px + (size_t(y) * size_t(width) + size_t(x)) * 4;
            p[0] = uchar(c.red());
            p[1] = uchar(c.green());
            p[2] = uchar(c.blue());
            p[3] = 0xFF;
        }
    return px;
}

} // namespace qor::motion::testing
