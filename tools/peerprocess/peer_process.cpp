/*
 * Runs a child process with two pipes, one into its standard input and one out of its standard
 * output. Starting first stops an earlier child, and the process id and descriptors are stored
 * only once the spawn has succeeded. Reading collects output in a buffer that outlives the call,
 * so bytes after a line end serve the next call. Stopping closes the input first, as the child's
 * signal to end, then reaps the child and closes the output.
 */
#include "peer_process.h"

#include <QDeadlineTimer>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

extern char** environ;

namespace qor::testing
{

PeerProcess::~PeerProcess()
{
    stop();
}

bool PeerProcess::start(const QString& program, const QStringList& args, QString* error)
{
    stop();
    auto fail = [&](const QString& why) {
        if (error) *error = QStringLiteral("%1 did not start: %2").arg(program, why);
        return false;
    };
    int in[2];
    int out[2];
    // Close-on-exec keeps the raw pipe ends out of the child; the copies that dup2 makes on 0 and
    // 1 stay open there. A child holding in[1] itself would never see its input end.
    if (::pipe2(in, O_CLOEXEC) != 0) return fail(QStringLiteral("no pipe"));
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return fail(QStringLiteral("no pipe"));
    }
    std::vector<QByteArray> storage{program.toLocal8Bit()};
    for (const QString& a : args)
        storage.push_back(a.toLocal8Bit());
    // argv points into the byte arrays of storage, so storage must stay alive and unchanged until
    // the spawn returns.
    std::vector<char*> argv;
    for (QByteArray& a : storage)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    pid_t pid = -1;
    // posix_spawn returns the error number itself, which is why rc and not errno goes to
    // strerror().
    const int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    // The child's ends are closed here whether or not it started. Holding out[1] open would keep
    // readLine() from ever seeing the end of the output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (rc != 0) {
        ::close(in[1]);
        ::close(out[0]);
        return fail(QString::fromLocal8Bit(std::strerror(rc)));
    }
    m_pid = pid;
    m_stdin = in[1];
    m_stdout = out[0];
    m_pending.clear();
    return true;
}

bool PeerProcess::readLine(QByteArray* line, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!m_pending.contains('\n')) {
        if (m_stdout < 0) return false;
        pollfd p{m_stdout, POLLIN, 0};
        // The deadline covers the whole call, so a retry after a signal or a partial read gets
        // only the time left.
        const int r = ::poll(&p, 1, int(deadline.remainingTime()));
        if (r < 0 && errno == EINTR) continue;
        char buf[4096];
        const ssize_t n = r > 0 ? ::read(m_stdout, buf, sizeof buf) : 0;
        // Time-out, end of output and read error all leave here. An unfinished line stays in
        // m_pending, and a later call can complete it.
        if (n <= 0) return false;
        m_pending.append(buf, n);
    }
    const qsizetype end = m_pending.indexOf('\n');
    if (line) *line = m_pending.left(end);
    m_pending.remove(0, end + 1);
    return true;
}

void PeerProcess::stop(int timeoutMs)
{
    if (m_stdin >= 0) {
        ::close(m_stdin);
        m_stdin = -1;
    }
    if (m_pid > 0) {
        QDeadlineTimer deadline(timeoutMs);
        // waitpid() gives 0 while the child still runs, so this looks every 20 ms until it ends or
        // the deadline passes. After SIGKILL the blocking wait reaps it, leaving no zombie.
        while (::waitpid(m_pid, nullptr, WNOHANG) == 0) {
            if (deadline.hasExpired()) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, nullptr, 0);
                break;
            }
            ::usleep(20000);
        }
        m_pid = -1;
    }
    if (m_stdout >= 0) {
        ::close(m_stdout);
        m_stdout = -1;
    }
}

} // namespace qor::testing
