/*
 * Starts the robot double as a Python child process and talks to it over a TCP control connection.
 * The child's first output line reports its address and ports as JSON; only then can the control
 * connection be opened and the initial state sent. Every later request is one JSON line answered
 * by one JSON line, and the public helpers just build a request and pick one field from the reply.
 * A failed start stops the child again before it returns.
 */
#include "robotsim_driver.h"

#include <QDeadlineTimer>
#include <QJsonDocument>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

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

bool RobotSim::start(const Options& options)
{
    // A second start() replaces the running double, so ports from an earlier start must be read
    // again afterwards.
    stop();
    QStringList args{QStringLiteral(QOR_ROBOTSIM_SCRIPT),
                     QStringLiteral("--host"),
                     options.host,
                     QStringLiteral("--port"),
                     QString::number(options.port),
                     QStringLiteral("--exit-with-stdin")};
    if (!options.discovery) args << QStringLiteral("--no-udp");
    args << options.extraArgs;
    QString error;
    if (!m_peer.start(QStringLiteral("/usr/bin/python3"), args, &error)) {
        m_error = error;
        return false;
    }
    QByteArray line;
    // This line is the barrier for the whole start: until it arrives the ports are unknown and
    // nothing can connect.
    if (!m_peer.readLine(&line, 15000)) {
        m_error = QStringLiteral("the double did not report READY");
        stop();
        return false;
    }
    if (!line.startsWith("READY ")) {
        m_error = QStringLiteral("unexpected first line: ") + QString::fromUtf8(line);
        stop();
        return false;
    }
    // mid(6) drops "READY " and leaves the JSON object. The ports come from it and not from the
    // options, since port 0 lets the double choose.
    const QJsonObject ports = QJsonDocument::fromJson(line.mid(6)).object();
    m_host = ports.value(QStringLiteral("host")).toString();
    m_port = ports.value(QStringLiteral("port")).toInt();
    m_pushPort = ports.value(QStringLiteral("push")).toInt();
    m_fetchPort = ports.value(QStringLiteral("fetch")).toInt();
    if (!connectControl(ports.value(QStringLiteral("control")).toInt())) {
        stop();
        return false;
    }
    // The state goes out over the control connection, so this has to follow connectControl(). With
    // an empty state no request is made.
    if (!options.state.isEmpty() && !set(options.state)) {
        stop();
        return false;
    }
    return true;
}

bool RobotSim::connectControl(int port)
{
    // The descriptor goes straight into the member, so after a failed connect the stop() in
    // start() closes it.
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
    // The quit request needs the open connection, so it goes before the close. Its reply is
    // ignored: the process is ended below in either case, by closing its input and, if it lingers,
    // by killing it.
    if (m_control >= 0) {
        command(QJsonObject{{QStringLiteral("cmd"), QStringLiteral("quit")}}, 5000);
        ::close(m_control);
        m_control = -1;
    }
    m_peer.stop(); // --exit-with-stdin: the double ends
}

QJsonObject RobotSim::command(const QJsonObject& request, int timeoutMs)
{
    // Held from the request to its reply, so answers cannot be mixed up between threads. A long
    // waitFor() therefore holds up other commands, and lastError() too.
    std::lock_guard lk(m_mutex);
    auto fail = [&](const QString& why) {
        m_error = why;
        return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), why}};
    };
    if (m_control < 0) return fail(QStringLiteral("the double is not running"));
    QByteArray out = QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n';
    // send() may take only part of the request, so the loop goes on from the bytes already sent.
    // MSG_NOSIGNAL turns a vanished double into an error return where SIGPIPE would end the test
    // process.
    for (qsizetype sent = 0; sent < out.size();) {
        const ssize_t n = ::send(m_control, out.constData() + sent, size_t(out.size() - sent), MSG_NOSIGNAL);
        if (n <= 0) return fail(QStringLiteral("control send failed"));
        sent += n;
    }
    QByteArray in;
    QDeadlineTimer deadline(timeoutMs);
    // A reply may arrive in several pieces; the newline at its end marks it complete. The deadline
    // spans all the pieces.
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
    // Text that is not a JSON object parses to an empty object, whose missing "ok" reads as false,
    // so the helpers report failure or return empty values.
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
    // The caller's arguments are copied first, so "cmd" and "what" replace entries of the same
    // name.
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
    // The double itself waits timeoutSec, and this side waits ten seconds more (10 gives 20000
    // ms), so that the double's own time-out answer can still arrive.
    return command({{QStringLiteral("cmd"), QStringLiteral("wait")},
                    {QStringLiteral("match"), match},
                    {QStringLiteral("count"), count},
                    {QStringLiteral("timeout"), timeoutSec}},
                   (timeoutSec + 10) * 1000)
        .value(QStringLiteral("entries"))
        .toArray();
}
