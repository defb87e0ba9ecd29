// Drives the robot double (robotsim.py) from a C++ test: starts it on loopback, scripts its
// state, triggers misbehaviour and reads its record through the double's control port.
//
// Rules:
// - One RobotSim owns one double process; the destructor stops it. The double also exits when
//   the test process goes away (its standard input closes).
// - command() and the helpers may be called from any thread; calls are serialised.
// - A failed exchange returns {"ok": false, "error": ...}; the helpers return false / empty.
#pragma once

#include "tools/peerprocess/peer_process.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

class RobotSim
{
public:
    struct Options {
        QString host = QStringLiteral("127.0.0.1");
        int port = 0;           // command port; 0 picks a free one (6100 when a test needs it)
        bool discovery = false; // answer searches on 127.255.255.255:6000 (tests take a lock)
        QJsonObject state;      // merged into the initial state before start() returns
        QStringList extraArgs;  // further command-line options, e.g. {"--misbehave", "silence"}
    };

    RobotSim();
    ~RobotSim();
    RobotSim(const RobotSim&) = delete;
    RobotSim& operator=(const RobotSim&) = delete;

    // Starts the double and waits (up to 15 s) until it listens. False with lastError() set.
    bool start(const Options& options);
    bool start() { return start(Options()); }
    void stop();

    QString host() const { return m_host; }
    int port() const { return m_port; }
    int pushPort() const { return m_pushPort; }
    int fetchPort() const { return m_fetchPort; }
    QString lastError() const;

    // One control exchange: the request object out, the reply object back.
    QJsonObject command(const QJsonObject& request, int timeoutMs = 20000);

    bool set(const QJsonObject& state);
    QJsonObject state();
    // what: garbage, wrong_magic, oversized_length, silence, refuse_login, close,
    // close_mid_transfer, stall_transfer; args as the README lists.
    bool misbehave(const QString& what, const QJsonObject& args = {});
    QJsonArray record(int since = 0);
    // Entries whose fields equal every field of match, once at least `count` exist; empty on
    // time-out.
    QJsonArray waitFor(const QJsonObject& match, int count = 1, int timeoutSec = 10);

private:
    bool connectControl(int port);

    qor::testing::PeerProcess m_peer; // the double's process
    mutable std::mutex m_mutex;
    int m_control = -1;
    QString m_host;
    int m_port = 0;
    int m_pushPort = 0;
    int m_fetchPort = 0;
    QString m_error;
};
