/*
 * Runs adb commands and questions the adb server on one configured port, and can name or end the
 * processes holding that port. A call with a time limit builds a Running, which copies the
 * settings and enters m_running under the mutex; one limit then covers all its steps, and Cancel
 * or Release can reach it from another thread. Server commands go through runAdb to a child
 * process, questions through adbHostRequest to the port, and the two failureOf functions turn
 * outcomes into result codes. Release has to be the last call, since it deletes the object.
 */
#include "platform/usbadb/usb_detection_impl.h"

#include "platform/usbadb/adb_host.h"
#include "platform/usbadb/child_process.h"
#include "platform/usbadb/operation.h"
#include "platform/usbadb/port_holders.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

#include <csignal>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace qor::usbadb
{
namespace
{

// How long an adb server, then a process sent SIGTERM, may take to leave the port.
constexpr qint64 kLeaveGraceMs = 5000;
constexpr int kPortPollMs = 25;

// Reads a finished child by its exit code alone, which suits commands such as forward. Callers
// that must read the output use this only when the status is not Exited.
int failureOf(const ChildResult& r)
{
    switch (r.status) {
    case ChildResult::Cancelled:
        return kUsbResultInterrupted;
    case ChildResult::TimedOut:
        return kUsbResultTimeout;
    case ChildResult::NotStarted:
        return -2;
    case ChildResult::Exited:
        break;
    }
    return r.exitCode == 0 ? kUsbResultOk : -4;
}

// The answer of an adb host request where the caller has no better reading of it.
int failureOf(const AdbReply& r)
{
    switch (r.kind) {
    case AdbReply::Cancelled:
        return kUsbResultInterrupted;
    case AdbReply::TimedOut:
        return kUsbResultTimeout;
    // Something accepted the connection but sent a foreign answer or none, so the port is taken
    // and starting a server on it would be useless.
    case AdbReply::NotAdb:
    case AdbReply::NoAnswer:
        return kUsbStateAdbPortHeld;
    case AdbReply::NotListening:
        return 0;
    // Callers deal with Okay before they come here, so in practice -4 stands for a request the
    // server refused.
    case AdbReply::Fail:
    case AdbReply::Okay:
        break;
    }
    return -4;
}

bool validPort(int port)
{
    return port > 0 && port < 65536;
}

// Looks only at the start of the output, so an "error:" further down in a command's own text does
// not count as adb's failure.
bool adbReportedError(const QByteArray& output)
{
    const QByteArray t = output.trimmed();
    return t.startsWith("error:") || t.startsWith("adb: ");
}

// "2318" and "2318 2400" are lists of pids; empty output or any word is not.
bool isPidList(const QByteArray& output)
{
    static const QRegularExpression re(QStringLiteral("^\\d+(\\s+\\d+)*$"));
    const QString t = QString::fromLatin1(output.trimmed());
    return !t.isEmpty() && re.match(t).hasMatch();
}

// "Failure" anywhere outweighs a success line. Otherwise one line must be exactly "Success" once
// trimmed, which also accepts the carriage return some outputs have.
bool installSucceeded(const QByteArray& output)
{
    if (output.contains("Failure")) return false;
    for (const QByteArray& line : output.split('\n'))
        if (line.trimmed() == "Success") return true;
    return false;
}

// A process that has gone gives uid_t(-1), which does not equal this program's user, so mayEnd
// refuses it.
uid_t processOwner(pid_t pid)
{
    struct stat st;
    const QByteArray path = "/proc/" + QByteArray::number(pid);
    return ::stat(path.constData(), &st) == 0 ? st.st_uid : uid_t(-1);
}

// Only processes this program may end: seen, not itself, its own user's.
bool mayEnd(const QList<PortHolder>& holders)
{
    // One holder that may not be ended refuses the whole list, because the port would stay held
    // anyway. The socket's owner and the process's owner are both compared, since a process can
    // have a socket open that another user created.
    const uid_t me = ::getuid();
    for (const PortHolder& h : holders)
        if (h.pid == 0 || h.pid == ::getpid() || h.uid != me || processOwner(h.pid) != me) return false;
    return true;
}

// Uses the reentrant lookup with a buffer of its own, as calls may come from several threads; a
// user without a readable entry is shown by number.
QString userName(uid_t uid)
{
    passwd pw;
    passwd* found = nullptr;
    char buf[1024];
    if (::getpwuid_r(uid, &pw, buf, sizeof buf, &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(uid);
}

// A handle that keeps meaning the same process even after its pid is given to another. It closes
// its descriptor once: a moved-from handle holds -1, which matters when the vector of handles
// grows.
class PidFd
{
public:
    explicit PidFd(pid_t pid) : m_fd(int(::syscall(SYS_pidfd_open, pid, 0))) {}
    ~PidFd()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    PidFd(PidFd&& o) noexcept : m_fd(std::exchange(o.m_fd, -1)) {}
    PidFd(const PidFd&) = delete;
    PidFd& operator=(const PidFd&) = delete;
    bool valid() const { return m_fd >= 0; }
    // The result is not looked at; a process that has already ended is no problem, and the wait
    // for the port decides.
    void signal(int sig) const { ::syscall(SYS_pidfd_send_signal, m_fd, sig, nullptr, 0); }

private:
    int m_fd;
};

} // namespace

// One call in progress: its limit, its copy of the settings, and its place in the list that
// Cancel walks.
class CQORUsbDetectionImpl::Running : public Operation
{
public:
    // Settings and list entry are taken under one lock, so a later Init does not change the port
    // or path in the middle of this call.
    Running(CQORUsbDetectionImpl& owner, DWORD limitMs) : Operation(limitMs), m_owner(owner)
    {
        std::lock_guard lk(owner.m_mutex);
        settings = owner.m_settings;
        owner.m_running.push_back(this);
    }
    // The notification is sent with the mutex still held. Otherwise Release could see the empty
    // list and delete the object, with its condition variable, before notify_all is done.
    ~Running()
    {
        std::lock_guard lk(m_owner.m_mutex);
        std::erase(m_owner.m_running, this);
        m_owner.m_idle.notify_all();
    }
    AdbSettings settings;

private:
    CQORUsbDetectionImpl& m_owner;
};

CQORUsbDetectionImpl::CQORUsbDetectionImpl() : m_settings(AdbSettings::load()) {}

bool CQORUsbDetectionImpl::Init(int /*mode*/, IQORUsbAdbEvent* events, HWND notifyWnd)
{
    {
        std::lock_guard lk(m_mutex);
        m_settings = AdbSettings::load();
        m_window = notifyWnd;
    }
    m_events.store(events);
    // Built only after the block above has let go of the mutex, because the constructor of Running
    // locks it too.
    Running op(*this, kVersionLimitMs);
    if (!adbRunnable(op.settings.adbPath)) return false;
    const ChildResult r = runChild(op.settings.adbPath, {QStringLiteral("version")}, op);
    return r.status == ChildResult::Exited && r.exitCode == 0;
}

void CQORUsbDetectionImpl::Release()
{
    {
        std::unique_lock lk(m_mutex);
        for (Operation* op : m_running)
            op->cancel();
        // Waiting releases the mutex, which the ending calls need to leave the list. The
        // surrounding block has to close before the delete, or the lock would be released on a
        // destroyed mutex.
        m_idle.wait(lk, [this] { return m_running.empty(); });
    }
    delete this;
}

void CQORUsbDetectionImpl::Cancel()
{
    // Holding the mutex keeps each listed operation alive while it is marked, since its destructor
    // needs the same mutex. The calls end later in their own threads; this does not wait for them.
    std::lock_guard lk(m_mutex);
    for (Operation* op : m_running)
        op->cancel();
}

ChildResult CQORUsbDetectionImpl::runAdb(Running& op, const QStringList& args)
{
    // adb would let these choose another server than the one on the port we ask.
    static const QList<QByteArray> kServerChoices{"ADB_SERVER_SOCKET", "ANDROID_ADB_SERVER_PORT",
                                                  "ANDROID_ADB_SERVER_ADDRESS"};
    return runChild(op.settings.adbPath,
                    QStringList{QStringLiteral("-P"), QString::number(op.settings.serverPort)} + args, op,
                    kServerChoices);
}

int CQORUsbDetectionImpl::Forward(int localPort, int robotPort)
{
    if (!validPort(localPort) || !validPort(robotPort)) return 0;
    Running op(*this, kForwardLimitMs);
    return failureOf(runAdb(op, {QStringLiteral("forward"), QStringLiteral("tcp:%1").arg(localPort),
                                 QStringLiteral("tcp:%1").arg(robotPort)}));
}

int CQORUsbDetectionImpl::StartRobotService()
{
    Running op(*this, kServiceLimitMs);
    const QString component = op.settings.robotService;
    if (!isValidComponentName(component)) return 0;
    // For "com.qor.orvel/.RobotService" this looks for the process "com.qor.orvel". The exit code
    // is ignored because it is also non-zero when the process is simply not running; the output
    // decides below.
    const ChildResult running =
        runAdb(op, {QStringLiteral("shell"), QStringLiteral("pidof"), component.section('/', 0, 0)});
    if (running.status != ChildResult::Exited) return failureOf(running);
    if (isPidList(running.output)) return kUsbServiceAlreadyRunning;
    if (adbReportedError(running.output)) return -4; // no device, or more than one
    const ChildResult start = runAdb(op, {QStringLiteral("shell"), QStringLiteral("am"),
                                          QStringLiteral("startservice"), QStringLiteral("-n"), component});
    if (start.status != ChildResult::Exited) return failureOf(start);
    const bool started = start.output.contains("Starting service") && !start.output.contains("Error") &&
                         !adbReportedError(start.output);
    return started ? kUsbServiceStarted : -4;
}

int CQORUsbDetectionImpl::CheckAdbServer()
{
    Running op(*this, kCheckLimitMs);
    const AdbReply r = adbHostRequest(op.settings.serverPort, "host:version", op);
    return r.kind == AdbReply::Okay ? kUsbResultOk : failureOf(r);
}

int CQORUsbDetectionImpl::GetDeviceState()
{
    Running op(*this, kDeviceStateLimitMs);
    if (!adbRunnable(op.settings.adbPath)) return reportState(kUsbStateModuleError);
    AdbReply r = adbHostRequest(op.settings.serverPort, "host:devices", op);
    // A server is started only when nothing listens. A port held by something else skips this and
    // is reported as held.
    if (r.kind == AdbReply::NotListening) {
        const ChildResult started = runAdb(op, {QStringLiteral("start-server")});
        if (started.status == ChildResult::NotStarted) return reportState(kUsbStateModuleError);
        if (started.status != ChildResult::Exited) return reportState(failureOf(started));
        r = adbHostRequest(op.settings.serverPort, "host:devices", op);
        if (r.kind == AdbReply::NotListening) return reportState(-4); // the server did not come up
    }
    // The state is the number of ready devices, so two devices give 2 and a running server without
    // any gives 0.
    return reportState(r.kind == AdbReply::Okay ? countReadyDevices(r.payload) : failureOf(r));
}

int CQORUsbDetectionImpl::reportState(int state)
{
    IQORUsbAdbEvent* events = m_events.load();
    // Exchange compares and stores in one step, so two threads that report the same new state
    // cause one event. The sink is called while the reporting call is still in m_running; a
    // Release from inside it would wait for that call for ever.
    if (m_lastState.exchange(state) != state && events) events->OnUsbAdbEvent(state);
    return state;
}

int CQORUsbDetectionImpl::InstallApk(QString packagePath)
{
    if (packagePath.trimmed().isEmpty()) return 0;
    // Absolute, so that the path never reads as one of adb's options.
    const QString path = QFileInfo(packagePath).absoluteFilePath();
    Running op(*this, kInstallLimitMs);
    const ChildResult r = runAdb(op, {QStringLiteral("install"), QStringLiteral("-r"), path});
    if (r.status != ChildResult::Exited) return failureOf(r);
    return r.exitCode == 0 && installSucceeded(r.output) ? kUsbResultOk : -4;
}

int CQORUsbDetectionImpl::RestartAdbServer()
{
    Running op(*this, kRestartLimitMs);
    if (!adbRunnable(op.settings.adbPath)) return -2;
    const ChildResult killed = runAdb(op, {QStringLiteral("kill-server")});
    // The exit code of kill-server is not checked, because having no server to stop is fine for a
    // restart.
    if (killed.status != ChildResult::Exited) return failureOf(killed);
    // The old server answers until it has gone.
    for (;;) {
        const AdbReply r = adbHostRequest(op.settings.serverPort, "host:version", op);
        if (r.kind == AdbReply::Cancelled || r.kind == AdbReply::TimedOut) return failureOf(r);
        // Any answer but a valid version ends the wait, normally because nothing listens any more.
        // Starting earlier could find the old server still there and leave no server once it has
        // gone.
        if (r.kind != AdbReply::Okay) break;
        const WaitResult w = op.pause(kPortPollMs);
        if (w != WaitResult::Ready)
            return w == WaitResult::Cancelled ? kUsbResultInterrupted : kUsbResultTimeout;
    }
    const ChildResult started = runAdb(op, {QStringLiteral("start-server")});
    if (started.status != ChildResult::Exited) return failureOf(started);
    const AdbReply r = adbHostRequest(op.settings.serverPort, "host:version", op);
    if (r.kind == AdbReply::Okay) return kUsbResultOk;
    return r.kind == AdbReply::Cancelled || r.kind == AdbReply::TimedOut ? failureOf(r) : -4;
}

// Reads the kernel's list of listeners instead of connecting, so a silent holder counts too. False
// covers the grace period running out as well as a cancel or the call's own limit.
bool CQORUsbDetectionImpl::waitPortFree(Running& op, qint64 limitMs)
{
    const int port = op.settings.serverPort;
    return op.waitUntil([port] { return findPortListeners(port).isEmpty(); }, limitMs, kPortPollMs) ==
           WaitResult::Ready;
}

bool CQORUsbDetectionImpl::FreeAdbPort()
{
    Running op(*this, kFreePortLimitMs);
    const int port = op.settings.serverPort;
    QList<PortHolder> holders = findPortHolders(port);
    if (holders.isEmpty()) return true;
    if (!mayEnd(holders)) return findPortListeners(port).isEmpty(); // gone meanwhile is free too

    // Only a holder that answers as adb is asked to leave with kill-server; others go straight to
    // the signals below.
    if (adbRunnable(op.settings.adbPath) && adbHostRequest(port, "host:version", op).kind == AdbReply::Okay) {
        const ChildResult killed = runAdb(op, {QStringLiteral("kill-server")});
        if (killed.status == ChildResult::Cancelled || killed.status == ChildResult::TimedOut) return false;
        if (waitPortFree(op, kLeaveGraceMs)) return true;
        // A cancelled or expired call must not go on to signals. If only the grace period ran out,
        // the holders are looked up and checked again, since they may have changed meanwhile.
        if (op.cancelled() || op.expired()) return false;
        holders = findPortHolders(port);
        if (!mayEnd(holders)) return findPortListeners(port).isEmpty();
    }

    // End exactly the processes found holding the port: a handle on each, taken while it
    // still holds the socket, so that a pid used again meanwhile is never signalled.
    std::vector<PidFd> handles;
    QSet<pid_t> seen;
    for (const PortHolder& h : holders) {
        // A process can hold several sockets on the port, for example one for IPv4 and one for
        // IPv6, but is signalled once.
        if (seen.contains(h.pid)) continue;
        seen.insert(h.pid);
        PidFd fd(h.pid);
        // The socket is checked after the handle is opened: if the process still has it now, the
        // handle belongs to the holder that was found. In the other order the pid could change
        // hands in between.
        if (!fd.valid() || !processHoldsSocket(h.pid, h.inode)) continue;
        fd.signal(SIGTERM);
        handles.push_back(std::move(fd));
    }
    if (waitPortFree(op, kLeaveGraceMs)) return true;
    if (op.cancelled() || op.expired()) return false;
    // The same handles are used again, so a process that took the port after the first signal is
    // not killed; the last wait then reports the port as still held.
    for (const PidFd& fd : handles)
        fd.signal(SIGKILL);
    return waitPortFree(op, kLeaveGraceMs);
}

QString CQORUsbDetectionImpl::GetAdbOccupier()
{
    int port;
    {
        // This call has no Running, so it copies the port under the mutex itself, and Cancel does
        // not affect it.
        std::lock_guard lk(m_mutex);
        port = m_settings.serverPort;
    }
    QStringList parts;
    QSet<pid_t> seen;
    for (const PortHolder& h : findPortHolders(port)) {
        // Pid 0 stands for every holder that cannot be seen, possibly of different users, so these
        // are not merged by pid; equal texts are merged below instead.
        if (h.pid != 0 && seen.contains(h.pid)) continue;
        seen.insert(h.pid);
        QString text = h.pid ? describeProcess(h.pid) : QString();
        if (text.isEmpty())
            text = QStringLiteral("a process of user %1 (uid %2)").arg(userName(h.uid)).arg(h.uid);
        if (!parts.contains(text)) parts.append(text);
    }
    return parts.join(QStringLiteral("; "));
}

} // namespace qor::usbadb
