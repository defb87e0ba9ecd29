/*
 * Runs a program with posix_spawn and collects its output until it ends. runChild prepares the
 * arguments and environment, SpawnSetup describes the child's descriptors, signals and process
 * group, and one loop then waits through the Operation for the child's end and its output
 * together. A cancel or time-out kills the whole group. Once the child has been spawned, each way
 * out reaps it, so no zombie stays behind.
 */
#include "platform/usbadb/child_process.h"

#include "platform/usbadb/operation.h"

#include <QFile>

#include <vector>

#include <cstring>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qor::usbadb
{
namespace
{

constexpr qsizetype kOutputCap = 1 << 20;

// Owns one descriptor; a negative value means none. reset closes the held descriptor before taking
// the new one.
class Fd
{
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    void reset(int fd = -1)
    {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

// A child ended by SIGKILL, signal 9, gives 137.
int exitCodeOf(int status)
{
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

void reap(pid_t pid, int* status)
{
    while (::waitpid(pid, status, 0) < 0 && errno == EINTR) {
    }
}

// Reads what the pipe holds now; false once the write ends are all closed.
bool drain(int fd, QByteArray& out)
{
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            // Bytes past the cap are still read but dropped. If reading stopped, a child that
            // writes more would block on the full pipe and might never end.
            if (out.size() < kOutputCap) out.append(buf, std::min<qsizetype>(n, kOutputCap - out.size()));
            continue;
        }
        if (n == 0) return false;
        if (errno == EINTR) continue;
        // EAGAIN means empty for now with a writer still there; other errors count as the end of
        // the pipe.
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    SpawnSetup(int pipeWrite)
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, pipeWrite, 1);
        posix_spawn_file_actions_adddup2(&actions, pipeWrite, 2);
        // File actions run in the order they were added. This one must follow the dup2 calls,
        // because it closes the pipe's original descriptor when that is 3 or higher.
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
        posix_spawnattr_init(&attr);
        // Each flag switches on one attribute set below; without its flag posix_spawn ignores the
        // value.
        posix_spawnattr_setflags(&attr,
                                 POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        // Group 0 makes a new group whose id is the child's own pid, which is what lets runChild
        // signal it with kill(-pid).
        posix_spawnattr_setpgroup(&attr, 0);
        sigset_t none;
        sigemptyset(&none);
        // The signal mask survives exec, so signals blocked in the calling thread would otherwise
        // stay blocked in the child.
        posix_spawnattr_setsigmask(&attr, &none);
        // The program may ignore some of these (SIGPIPE for its sockets); the child must not.
        sigset_t defaults;
        sigemptyset(&defaults);
        for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGCHLD, SIGUSR1, SIGUSR2})
            sigaddset(&defaults, s);
        posix_spawnattr_setsigdefault(&attr, &defaults);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
    }
};

} // namespace

ChildResult runChild(const QString& program, const QStringList& args, Operation& op,
                     const QList<QByteArray>& dropEnvironment)
{
    ChildResult result;
    if (op.cancelled()) {
        result.status = ChildResult::Cancelled;
        return result;
    }

    // argv points into these byte arrays, so all of them are in place before the first pointer is
    // taken, and they must live until the spawn.
    std::vector<QByteArray> storage;
    storage.reserve(size_t(args.size()) + 1);
    storage.push_back(QFile::encodeName(program));
    for (const QString& a : args)
        storage.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        const QByteArray name = eq ? QByteArray(*e, eq - *e) : QByteArray(*e);
        if (!dropEnvironment.contains(name)) envp.push_back(*e);
    }
    envp.push_back(nullptr);

    int fds[2];
    // O_CLOEXEC keeps both ends out of programs that other threads start meanwhile; the copies
    // dup2 makes for the child do not carry the flag.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        result.startError = errno;
        return result;
    }
    Fd readEnd(fds[0]);
    Fd writeEnd(fds[1]);

    pid_t pid = -1;
    {
        SpawnSetup setup(writeEnd.get());
        const int rc = ::posix_spawn(&pid, argv[0], &setup.actions, &setup.attr, argv.data(), envp.data());
        if (rc != 0) {
            result.startError = rc;
            return result;
        }
    }
    // While the parent holds a write end, the pipe cannot report its end.
    writeEnd.reset();

    // A pidfd becomes readable when the process ends, so a single poll can watch for that and for
    // output.
    Fd pidFd(int(::syscall(SYS_pidfd_open, pid, 0)));
    int status = 0;
    if (pidFd.get() < 0) {
        // Without a handle on the child its end cannot be awaited alongside the pipe.
        result.startError = errno;
        ::kill(-pid, SIGKILL);
        reap(pid, &status);
        return result;
    }
    ::fcntl(readEnd.get(), F_SETFL, ::fcntl(readEnd.get(), F_GETFL) | O_NONBLOCK);

    bool pipeOpen = true;
    for (;;) {
        pollfd p[2] = {{pidFd.get(), POLLIN, 0}, {readEnd.get(), POLLIN, 0}};
        // After the pipe's end only the first entry is polled; the lasting hang-up on the second
        // would wake each wait at once.
        const WaitResult w = op.wait(p, pipeOpen ? 2 : 1);
        if (w != WaitResult::Ready) {
            // The whole group: the child may have started helpers of its own.
            ::kill(-pid, SIGKILL);
            reap(pid, &status);
            result.status = w == WaitResult::Cancelled ? ChildResult::Cancelled : ChildResult::TimedOut;
            return result;
        }
        if (pipeOpen && p[1].revents) pipeOpen = drain(readEnd.get(), result.output);
        if (p[0].revents) {
            // A helper that outlives the child (a daemon it started) may hold the pipe open:
            // take what is there and stop.
            reap(pid, &status);
            if (pipeOpen) drain(readEnd.get(), result.output);
            result.status = ChildResult::Exited;
            result.exitCode = exitCodeOf(status);
            return result;
        }
    }
}

} // namespace qor::usbadb
