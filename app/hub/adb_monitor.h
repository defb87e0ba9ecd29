// The ADB monitor: a thread that asks the detection object for the device state about once a
// second while the frame's monitor running flag is set (read under GlobalLock(), never held
// during a query), keeps the robot present flag and posts WM_MSG_USB_DEVICE to the frame:
// kUsbDeviceRobotPresent when a robot appears, kUsbDeviceModuleError when the module fails
// while a robot was present. A failing module (-7) shows "ADB Module Error!" once each time
// the state turns to it. A port held by another process is left alone (the connect dialog
// offers to free it).
//
// Rules: start() and stop() on the user-interface thread. stop() returns once the thread has
// ended (answering its box meanwhile); the frame calls it before it releases the detection
// object.
#pragma once

#include "platform/clock.h"

#include <atomic>
#include <thread>

class FrameComponents;
class IQORUsbDetection;

class AdbMonitor
{
public:
    static constexpr unsigned kPauseMs = 1000;

    explicit AdbMonitor(FrameComponents& components);
    ~AdbMonitor();
    AdbMonitor(const AdbMonitor&) = delete;
    AdbMonitor& operator=(const AdbMonitor&) = delete;

    // Starts the thread unless it runs (also after a refused close ended it).
    void start();
    // Interrupts the running query (IQORUsbDetection::Cancel) and waits for the thread.
    void stop();
    // The thread has ended (or never started).
    bool finished() const { return m_finished.load(); }

private:
    void run(IQORUsbDetection* detection);

    FrameComponents& m_components;
    qor::StopFlag m_stop;
    std::atomic<bool> m_finished{true};
    std::thread m_thread;
};
