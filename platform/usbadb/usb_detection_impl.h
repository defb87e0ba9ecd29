// The detection object: every operation runs adb (fastbootfile/adb) as a child process or asks
// its server over the host protocol, on the caller's thread, within a time limit of its own.
// Any number of threads may call at once; Cancel ends every operation running at that moment.
#pragma once

#include "common/usb_detection.h"
#include "platform/usbadb/adb_settings.h"

#include <QStringList>

#include <atomic>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace qor::usbadb
{

class Operation;
struct ChildResult;

// The limit of each operation, for the whole call, on the program's clock (qor::tickCount).
constexpr DWORD kVersionLimitMs = 5000;
constexpr DWORD kForwardLimitMs = 10000;
constexpr DWORD kServiceLimitMs = 30000;
constexpr DWORD kCheckLimitMs = 5000;
constexpr DWORD kDeviceStateLimitMs = 25000; // a server start included
constexpr DWORD kInstallLimitMs = 300000;    // a large package over USB
constexpr DWORD kRestartLimitMs = 30000;
constexpr DWORD kFreePortLimitMs = 15000;

class CQORUsbDetectionImpl final : public IQORUsbDetection
{
public:
    CQORUsbDetectionImpl();

    // True when adb answers "version".
    bool Init(int mode, IQORUsbAdbEvent* events, HWND notifyWnd) override;
    // Cancels what runs, waits until those calls have returned, and deletes the object.
    void Release() override;
    // "forward tcp:L tcp:R"; 0 for a port outside 1..65535, -4 when adb refuses.
    int Forward(int localPort, int robotPort) override;
    // 2 when the service's package has a process ("shell pidof"), else 1 once
    // "shell am startservice -n <component>" started it; 0 for an unusable component setting.
    int StartRobotService() override;
    // 1 when an adb server answers on the port, 0 when nothing listens, -1 for another listener.
    int CheckAdbServer() override;
    // The devices ready on the server (started when nothing listens); -1 when the port is held
    // by something that does not speak adb, -7 when adb cannot be run. Each change of the
    // answer is reported to the sink of Init, on the caller's thread.
    int GetDeviceState() override;
    // "install -r <absolute path>"; 1 when adb reports "Success".
    int InstallApk(QString packagePath) override;
    // Frees the server port: an adb server is asked to leave with "kill-server"; then only the
    // processes found holding the port are ended (SIGTERM, then SIGKILL), never this program
    // and never another user's. True only when the port is free afterwards.
    bool FreeAdbPort() override;
    // "kill-server", then "start-server"; 1 when the new server answers.
    int RestartAdbServer() override;
    // "name (pid N): command line" of each holder of the port ("; " between them); empty
    // when the port is free.
    QString GetAdbOccupier() override;
    void Cancel() override;

private:
    ~CQORUsbDetectionImpl() = default;

    class Running;
    ChildResult runAdb(Running& op, const QStringList& args);
    int reportState(int state);
    bool waitPortFree(Running& op, qint64 limitMs);

    std::mutex m_mutex;
    std::condition_variable m_idle;
    std::vector<Operation*> m_running;
    AdbSettings m_settings;
    std::atomic<IQORUsbAdbEvent*> m_events{nullptr};
    HWND m_window = nullptr;
    std::atomic<int> m_lastState{INT_MIN};
};

} // namespace qor::usbadb
