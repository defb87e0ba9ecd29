#include "robotsim_driver.h"

#include <QDeadlineTimer>
#include <QJsonDocument>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

RobotSim::RobotSim() = default;

RobotSim::~RobotSim()
{
    stop();
}

QString RobotSim::lastError() const
{
    std::lock_guard lk(m_mutex);
    return m_error;
}

// The double is started with posix_spawn rather than QProcess: Qt's vfork-style start runs
// the child on the parent's memory, which leaves ThreadSanitizer's view of the test's main
// thread broken (every later lock of that thread goes unseen).
bool RobotSim::spawn(const QStringList& args)
{
    int in[2];
    int out[2];
    if (::pipe2(in, O_CLOEXEC) != 0) {
        m_error = QStringLiteral("the double did not start: no pipe");
        return false;
    }
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        m_error = QStringLiteral("the double did not start: no pipe");
        return false;
    }
    std::vector<QByteArray> storage;
    storage.push_back(QByteArrayLiteral("/usr/bin/python3"));
    for (const QString& a : args)
        storage.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : storage)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1); // its tracebacks go to our own stderr
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (rc != 0) {
        ::close(in[1]);
        ::close(out[0]);
        m_error = QStringLiteral("the double did not start: ") + QString::fromLocal8Bit(std::strerror(rc));
        return false;
    }
    m_pid = pid;
    m_stdin = in[1];
    m_stdout = out[0];
    return true;
}

bool RobotSim::readReadyLine(QByteArray& line)
{
    QDeadlineTimer deadline(15000);
    while (!line.contains('\n')) {
        pollfd p{m_stdout, POLLIN, 0};
        const int r = ::poll(&p, 1, int(deadline.remainingTime()));
        if (r < 0 && errno == EINTR) continue;
        char buf[4096];
        const ssize_t n = r > 0 ? ::read(m_stdout, buf, sizeof buf) : 0;
        if (n <= 0) {
            m_error = QStringLiteral("the double did not report READY");
            return false;
        }
        line.append(buf, n);
    }
    line.truncate(line.indexOf('\n') + 1);
    return true;
}

bool RobotSim::start(const Options& options)
{
    stop();
    QStringList args{QStringLiteral(QOR_ROBOTSIM_SCRIPT),
                     QStringLiteral("--host"),
                     options.host,
                     QStringLiteral("--port"),
                     QString::number(options.port),
                     QStringLiteral("--exit-with-stdin")};
    if (!options.discovery) args << QStringLiteral("--no-udp");
    args << options.extraArgs;
    if (!spawn(args)) return false;
    QByteArray line;
    if (!readReadyLine(line)) {
        stop();
        return false;
    }
    if (!line.startsWith("READY ")) {
        m_error = QStringLiteral("unexpected first line: ") + QString::fromUtf8(line);
        stop();
        return false;
    }
    const QJsonObject ports = QJsonDocument::fromJson(line.mid(6)).object();
    m_host = ports.value(QStringLiteral("host")).toString();
    m_port = ports.value(QStringLiteral("port")).toInt();
    m_pushPort = ports.value(QStringLiteral("push")).toInt();
    m_fetchPort = ports.value(QStringLiteral("fetch")).toInt();
    if (!connectControl(ports.value(QStringLiteral("control")).toInt())) {
        stop();
        return false;
    }
    if (!options.state.isEmpty() && !set(options.state)) {
        stop();
        return false;
    }
    return true;
}

bool RobotSim::connectControl(int port)
{
    m_control = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    inet_pton(AF_INET, m_host.toLatin1().constData(), &a.sin_addr);
    if (m_control < 0 || ::connect(m_control, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        m_error = QStringLiteral("cannot reach the double's control port");
        return false;
    }
    return true;
}

void RobotSim::stop()
{
    if (m_control >= 0) {
        command(QJsonObject{{QStringLiteral("cmd"), QStringLiteral("quit")}}, 5000);
        ::close(m_control);
        m_control = -1;
    }
    if (m_stdin >= 0) {
        ::close(m_stdin); // --exit-with-stdin: the double ends
        m_stdin = -1;
    }
    if (m_pid > 0) {
        QDeadlineTimer deadline(5000);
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

QJsonObject RobotSim::command(const QJsonObject& request, int timeoutMs)
{
    std::lock_guard lk(m_mutex);
    auto fail = [&](const QString& why) {
        m_error = why;
        return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), why}};
    };
    if (m_control < 0) return fail(QStringLiteral("the double is not running"));
    QByteArray out = QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n';
    for (qsizetype sent = 0; sent < out.size();) {
        const ssize_t n = ::send(m_control, out.constData() + sent, size_t(out.size() - sent), MSG_NOSIGNAL);
        if (n <= 0) return fail(QStringLiteral("control send failed"));
        sent += n;
    }
    QByteArray in;
    QDeadlineTimer deadline(timeoutMs);
    while (!in.endsWith('\n')) {
        pollfd p{m_control, POLLIN, 0};
        const int r = ::poll(&p, 1, int(deadline.remainingTime()));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return fail(QStringLiteral("no answer from the double"));
        char buf[65536];
        const ssize_t n = ::recv(m_control, buf, sizeof buf, 0);
        if (n <= 0) return fail(QStringLiteral("the double closed its control port"));
        in.append(buf, n);
    }
    const QJsonObject reply = QJsonDocument::fromJson(in).object();
    if (!reply.value(QStringLiteral("ok")).toBool())
        m_error = reply.value(QStringLiteral("error")).toString();
    return reply;
}

bool RobotSim::set(const QJsonObject& state)
{
    return command({{QStringLiteral("cmd"), QStringLiteral("set")}, {QStringLiteral("state"), state}})
        .value(QStringLiteral("ok"))
        .toBool();
}

QJsonObject RobotSim::state()
{
    return command({{QStringLiteral("cmd"), QStringLiteral("state")}})
        .value(QStringLiteral("state"))
        .toObject();
}

bool RobotSim::misbehave(const QString& what, const QJsonObject& args)
{
    QJsonObject req = args;
    req.insert(QStringLiteral("cmd"), QStringLiteral("misbehave"));
    req.insert(QStringLiteral("what"), what);
    return command(req).value(QStringLiteral("ok")).toBool();
}

QJsonArray RobotSim::record(int since)
{
    return command({{QStringLiteral("cmd"), QStringLiteral("record")}, {QStringLiteral("since"), since}})
        .value(QStringLiteral("entries"))
        .toArray();
}

QJsonArray RobotSim::waitFor(const QJsonObject& match, int count, int timeoutSec)
{
    return command({{QStringLiteral("cmd"), QStringLiteral("wait")},
                    {QStringLiteral("match"), match},
                    {QStringLiteral("count"), count},
                    {QStringLiteral("timeout"), timeoutSec}},
                   (timeoutSec + 10) * 1000)
        .value(QStringLiteral("entries"))
        .toArray();
}
