/*
 * Runs a real Prosody XMPP server on the loopback interface for tests, with its files in a
 * temporary folder. The first addAccount() picks the port and makes the certificates and the
 * configuration; start() refuses to run before that. The command-line tools and the server are
 * launched through spawn() and watched through waitExit(), and failures leave their text in
 * m_error. The Tls mode chosen at construction decides the configuration and which CA signs the
 * server certificate.
 */
#include "robotlink/xmpp/tests/prosody_server.h"

#include "common/testing/loopback_ports.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace xmpptest
{

namespace
{

// Prosody's tools run as its own user when started by root: hand it the folder.
void giveToProsody(const QString& path)
{
    // Only root may give files away; for another user the tools run under that same user and
    // already own the folder.
    if (::geteuid() != 0) return;
    if (const passwd* pw = ::getpwnam("prosody"))
        ::chown(QFile::encodeName(path).constData(), pw->pw_uid, pw->pw_gid);
}

// Starts program with args in folder, its output appended to logPath; -1 when it cannot.
pid_t spawn(const QString& folder, const QString& logPath, const QString& program, const QStringList& args)
{
    // Everything the child needs is made before the fork: it may only call what is safe there.
    std::vector<QByteArray> storage;
    // argv points into these arrays, so storage must be complete before the pointers are taken and
    // must stay unchanged until the exec.
    storage.push_back(QFile::encodeName(program));
    for (const QString& a : args)
        storage.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& b : storage)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    const QByteArray dir = QFile::encodeName(folder);
    // Appending lets several tools share one log. The close-on-exec flag does not carry over to
    // the dup2() copies, so the child keeps its output.
    const int log =
        ::open(QFile::encodeName(logPath).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (log < 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Ends with the test, also when the test process dies without stopping it.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::dup2(log, STDOUT_FILENO);
        ::dup2(log, STDERR_FILENO);
        ::close_range(3, ~0u, 0);
        // The folder change lets the arguments use bare file names such as server.key. If it or
        // the exec fails, the child ends with 127, which waitExit() reports like any exit status;
        // _exit() skips the cleanup handlers inherited from the test process.
        if (::chdir(dir.constData()) == 0) ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(log);
    return pid;
}

// Waits up to timeoutMs for the child; its exit status, or -1 while it still runs.
int waitExit(pid_t pid, int timeoutMs)
{
    // Polls without blocking, so a time-out of 0 is a single check, as start() uses it. A child
    // ended by a signal gives 128 plus its number, for example 137 for SIGKILL. None of these
    // values can be -1, which stays reserved for a running child.
    QElapsedTimer t;
    t.start();
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status)
                                     : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        // A waitpid() error counts as a failed exit, so callers do not take the child for a
        // running one.
        if (r < 0) return 255;
        if (t.elapsed() >= timeoutMs) return -1;
        QThread::msleep(10);
    }
}

QString tail(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    const QByteArray all = f.readAll();
    return QString::fromLocal8Bit(all.right(2000));
}

bool writeFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

} // namespace

ProsodyServer::ProsodyServer(Tls tls) : m_tls(tls)
{
    // Prosody reads its files as another user when started by root.
    ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755);
}

// Stops the server before the members are destroyed, so its folder is still there while it shuts
// down.
ProsodyServer::~ProsodyServer()
{
    stop();
}

QString ProsodyServer::caFile() const
{
    return m_dir.filePath(QStringLiteral("ca.pem"));
}

// The CA that really signed the server certificate. With OtherCa it differs from caFile(), so a
// client that trusts only caFile() cannot verify the server.
QString ProsodyServer::signerFile() const
{
    return m_tls == Tls::OtherCa ? m_dir.filePath(QStringLiteral("otherca.pem")) : caFile();
}

bool ProsodyServer::run(const QString& program, const QStringList& args)
{
    const QString log = m_dir.filePath(QStringLiteral("tools.log"));
    const pid_t pid = spawn(m_dir.path(), log, program, args);
    // A failed fork becomes 255 and not -1, so the kill below is never reached with pid -1, which
    // would signal every process the user may signal.
    const int status = pid > 0 ? waitExit(pid, 30000) : 255;
    if (status == -1) {
        ::kill(pid, SIGKILL);
        // Waiting again reaps the killed child. status is still -1, so the time-out is reported as
        // a failure below.
        waitExit(pid, 5000);
    }
    if (status != 0) {
        m_error = program + QLatin1Char(' ') + args.join(QLatin1Char(' ')) + QStringLiteral(" failed: ") +
                  tail(log);
        return false;
    }
    return true;
}

bool ProsodyServer::makeCertificates()
{
    const QString openssl = QStringLiteral("openssl");
    // name serves as both the common name and the base of the file names. The key is left
    // unencrypted, so openssl asks for no passphrase.
    auto makeCa = [&](const QString& name) {
        return run(openssl, {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                             "-nodes", "-keyout", name + ".key", "-out", name + ".pem", "-days", "2", "-subj",
                             "/CN=" + name, "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                             "keyUsage=critical,keyCertSign,cRLSign"});
    };
    if (!makeCa(QStringLiteral("ca")) || !makeCa(QStringLiteral("otherca"))) return false;
    // The extensions come from a file because "openssl x509 -req" does not copy them from the
    // request by default. Clients match the host name against the names listed here.
    if (!writeFile(m_dir.filePath(QStringLiteral("server.ext")),
                   "subjectAltName=DNS:localhost,DNS:robot.localhost\nbasicConstraints=CA:FALSE\n"
                   "extendedKeyUsage=serverAuth\n"))
        return false;
    const QString signer = m_tls == Tls::OtherCa ? QStringLiteral("otherca") : QStringLiteral("ca");
    // The request creates server.key and server.csr, which the signing step then needs, so the two
    // runs cannot be swapped.
    if (!run(openssl, {"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                       "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=localhost"}) ||
        !run(openssl, {"x509", "-req", "-in", "server.csr", "-CA", signer + ".pem", "-CAkey", signer + ".key",
                       "-CAcreateserial", "-out", "server.crt", "-days", "2", "-extfile", "server.ext"}))
        return false;
    ::chmod(QFile::encodeName(m_dir.filePath(QStringLiteral("server.key"))).constData(), 0644);
    return true;
}

bool ProsodyServer::writeConfig()
{
    const QString dir = m_dir.path();
    QString cfg;
    cfg += QStringLiteral("run_as_root = true\ndaemonize = false\n");
    cfg += QStringLiteral("pidfile = \"%1/prosody.pid\"\n").arg(dir);
    cfg += QStringLiteral("data_path = \"%1/data\"\n").arg(dir);
    cfg += QStringLiteral("certificates = \"%1\"\n").arg(dir);
    cfg +=
        QStringLiteral("interfaces = { \"127.0.0.1\" }\nc2s_ports = { %1 }\ns2s_ports = { }\n").arg(m_port);
    cfg += QStringLiteral("log = { warn = \"%1/prosody.log\" }\n").arg(dir);
    // The server and prosodyctl share this configuration, so accounts registered into data_path
    // are the ones the server reads.
    cfg += QStringLiteral("authentication = \"internal_plain\"\n");
    // Without TLS, Prosody by default wants encryption and refuses plain passwords, so both
    // settings have to be relaxed for a login to work.
    if (m_tls == Tls::None) {
        cfg += QStringLiteral("modules_enabled = { \"roster\", \"saslauth\", \"disco\" }\n");
        cfg += QStringLiteral("modules_disabled = { \"tls\", \"s2s\", \"offline\", \"c2s_timeout\" }\n");
        cfg += QStringLiteral("c2s_require_encryption = false\nallow_unencrypted_plain_auth = true\n");
    } else {
        cfg += QStringLiteral("modules_enabled = { \"roster\", \"saslauth\", \"tls\", \"disco\" }\n");
        cfg += QStringLiteral("modules_disabled = { \"s2s\", \"offline\", \"c2s_timeout\" }\n");
        cfg += QStringLiteral("c2s_require_encryption = true\n");
        cfg +=
            QStringLiteral("ssl = { certificate = \"%1/server.crt\", key = \"%1/server.key\" }\n").arg(dir);
    }
    cfg += QStringLiteral("VirtualHost \"%1\"\nVirtualHost \"%2\"\n").arg(kUserHost, kRobotHost);
    return writeFile(m_dir.filePath(QStringLiteral("prosody.cfg.lua")), cfg.toUtf8());
}

bool ProsodyServer::addAccount(const QString& user, const QString& host, const QString& password)
{
    // The set-up happens once, on the first account. The port comes before writeConfig(), which
    // writes it into the file, and m_prepared is set last, so after a failure the next call tries
    // everything again.
    if (!m_prepared) {
        if (!m_dir.isValid()) {
            m_error = QStringLiteral("no temporary folder");
            return false;
        }
        m_port = qor::testing::freeLoopbackPort();
        const QString data = m_dir.filePath(QStringLiteral("data"));
        if (!m_port || !QDir().mkpath(data) || !makeCertificates() || !writeConfig()) return false;
        // The folder must change hands before prosodyctl, which may run as another user, stores
        // the account in it.
        giveToProsody(data);
        m_prepared = true;
    }
    return run(QStringLiteral("prosodyctl"), {"--config", m_dir.filePath(QStringLiteral("prosody.cfg.lua")),
                                              "register", user, host, password});
}

bool ProsodyServer::start()
{
    if (!m_prepared) {
        m_error = QStringLiteral("add an account first");
        return false;
    }
    const QString log = m_dir.filePath(QStringLiteral("prosody.out"));
    m_pid = spawn(m_dir.path(), log, QStringLiteral("prosody"),
                  {QStringLiteral("--config"), m_dir.filePath(QStringLiteral("prosody.cfg.lua"))});
    if (m_pid <= 0) {
        m_error = QStringLiteral("prosody did not start");
        return false;
    }
    QElapsedTimer t;
    t.start();
    // An accepting port is the sign of readiness. The process is checked in each round too, so a
    // server that exits early is reported at once with its output, not after 15 seconds.
    while (t.elapsed() < 15000) {
        if (qor::testing::loopbackPortAccepts(m_port)) return true;
        if (waitExit(m_pid, 0) != -1) {
            // waitExit() has already reaped the process, so its id may be reused; clearing it
            // keeps stop() from signalling a stranger.
            m_pid = -1;
            m_error = QStringLiteral("prosody ended: ") + tail(log);
            return false;
        }
        QThread::msleep(50);
    }
    // m_pid stays set here, so stop() or the destructor still ends the process that never opened
    // its port.
    m_error = QStringLiteral("prosody's port never opened");
    return false;
}

void ProsodyServer::stop()
{
    // Makes repeated calls harmless, such as a stop() in a test followed by the one in the
    // destructor.
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    // The server gets 10 seconds to end by itself before it is killed; the second wait then reaps
    // it.
    if (waitExit(m_pid, 10000) == -1) {
        ::kill(m_pid, SIGKILL);
        waitExit(m_pid, 5000);
    }
    m_pid = -1;
}

} // namespace xmpptest
