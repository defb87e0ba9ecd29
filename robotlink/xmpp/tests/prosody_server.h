// A throwaway XMPP server for tests: Debian's prosody on 127.0.0.1 and a free client port, with
// a configuration, a test authority and a server certificate made for this run (openssl).
//
// Rules:
// - Hosts: "localhost" (users) and "robot.localhost" (robots); the certificate names both.
// - Tls::Trusted: STARTTLS required, certificate signed by caFile(). Tls::OtherCa: the same,
//   but signed by a second authority that caFile() does not hold. Tls::None: no STARTTLS at
//   all, and plain-text passwords accepted without it.
// - start() and stop() run on the test's thread; the destructor stops the server.
// - Processes are started with fork and exec (QProcess's way of starting them confuses the
//   thread sanitizer); their output goes to "<folder>/tools.log" and "<folder>/prosody.out".
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <sys/types.h>

#include <QStringList>

namespace xmpptest
{

inline constexpr const char* kUserHost = "localhost";
inline constexpr const char* kRobotHost = "robot.localhost";

class ProsodyServer
{
public:
    enum class Tls { Trusted, OtherCa, None };

    explicit ProsodyServer(Tls tls = Tls::Trusted);
    ~ProsodyServer();

    // Before start(): makes an account. False (with a reason in error()) when it fails.
    bool addAccount(const QString& user, const QString& host, const QString& password);
    // Starts the server and waits until its client port accepts connections.
    bool start();
    void stop();

    int port() const { return m_port; }
    // The authority the client is told to trust.
    QString caFile() const;
    // The authority that signed the server's certificate (caFile() but with Tls::OtherCa).
    QString signerFile() const;
    QString error() const { return m_error; }
    QString folder() const { return m_dir.path(); }

private:
    bool makeCertificates();
    bool writeConfig();
    // Runs a tool to its end; true when it exits with 0 within 30 s.
    bool run(const QString& program, const QStringList& args);

    Tls m_tls;
    QTemporaryDir m_dir;
    int m_port = 0;
    bool m_prepared = false;
    QString m_error;
    pid_t m_pid = -1; // the running server
};

} // namespace xmpptest
