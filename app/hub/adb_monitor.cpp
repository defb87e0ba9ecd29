/*
 * Polls the USB detection object on a thread of its own and turns the answers into the shared
 * robot present flag and messages posted to the frame window. start() launches the loop in run();
 * stop() ends it with a stop flag plus Cancel(), and m_finished tells the waiting side that it is
 * over. The loop also ends by itself once the monitor running flag is cleared.
 */
#include "app/hub/adb_monitor.h"

#include "app/frame_components.h"
#include "common/main_frame.h"
#include "platform/message.h"
#include "uibase/message_box.h"

AdbMonitor::AdbMonitor(FrameComponents& components) : m_components(components) {}

AdbMonitor::~AdbMonitor()
{
    stop();
}

void AdbMonitor::start()
{
    IQORUsbDetection* detection = m_components.detection();
    if (!detection) return;
    if (m_thread.joinable()) {
        // A thread that ended by itself (monitor running was cleared) is joined first.
        m_stop.set();
        m_thread.join();
    }
    m_stop.clear();
    m_finished = false;
    m_thread = std::thread([this, detection] {
        run(detection);
        m_finished = true;
    });
}

void AdbMonitor::stop()
{
    if (!m_thread.joinable()) return;
    // Set before Cancel(), so run() finds the flag when the interrupted query returns and drops
    // that answer.
    m_stop.set();
    if (IQORUsbDetection* detection = m_components.detection()) detection->Cancel();
    // Its module-error box waits for this thread: keep answering until it has ended.
    qor::pumpingWait([this] { return m_finished.load(); });
    m_thread.join();
}

void AdbMonitor::run(IQORUsbDetection* detection)
{
    const HWND frame = m_components.frameWindow();
    int last = 0;
    bool first = true;
    while (!m_stop.isSet() && m_components.monitorRunning()) {
        const int state = detection->GetDeviceState();
        if (m_stop.isSet()) break;
        if (state == kUsbStateModuleError) {
            if (first || last != kUsbStateModuleError)
                qor::AfxMessageBox(QStringLiteral("ADB Module Error!"), MB_OK);
            if (m_components.robotPresent())
                qor::PostMessage(frame, WM_MSG_USB_DEVICE, kUsbDeviceModuleError, 0);
        } else if (state == 0) {
            m_components.setRobotPresent(false);
        } else if (state > 0) {
            // The old value decides: states 0, 1, 1 post once, since the second 1 finds the flag
            // already set.
            if (!m_components.exchangeRobotPresent(true))
                qor::PostMessage(frame, WM_MSG_USB_DEVICE, kUsbDeviceRobotPresent, 0);
        }
        last = state;
        first = false;
        if (!m_components.monitorRunning()) break;
        qor::sleepFor(kPauseMs, m_stop);
    }
}
