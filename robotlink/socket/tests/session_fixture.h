// The fixture of the robot session's tests: a session (the tests' copy, with the timing seam)
// against the robot double on a loopback address of the test's own, port 6100.
#pragma once

#include "robotlink/socket/socket_session.h"
#include "robotlink/socket/tests/session_test_support.h"
#include "robotsim_driver.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace sessiontest
{

// A listener on <address>:6100 whose accept queue is full and never served: further connects
// get no answer at all, so they end only by their time-out.
class BlackHole
{
public:
    explicit BlackHole(const QString& address)
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(6100);
        inet_pton(AF_INET, address.toLatin1().constData(), &a.sin_addr);
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        m_ok = ::bind(m_listener, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
               ::listen(m_listener, 0) == 0;
        for (int i = 0; m_ok && i < 2; ++i) {
            const int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            ::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
            m_fillers.push_back(c);
        }
        ::usleep(100000); // let the first filler's handshake complete
    }
    ~BlackHole()
    {
        for (int c : m_fillers)
            ::close(c);
        ::close(m_listener);
    }
    bool ok() const { return m_ok; }

private:
    int m_listener = -1;
    bool m_ok = false;
    std::vector<int> m_fillers;
};

// How many descriptors the process holds.
inline int openDescriptors()
{
    int n = 0;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        while (::readdir(d))
            ++n;
        ::closedir(d);
    }
    return n;
}

// A session against the robot double on 127.0.0.<n>:6100.
class SessionTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (session) session->Release();
        session = nullptr;
        robotsession::setSessionTimingForTesting(robotsession::SessionTiming());
    }

    void startRobot(int n, const QJsonObject& state = {}) { startRobot(loopback(n), state); }
    void startRobot(const QString& host, const QJsonObject& state = {})
    {
        RobotSim::Options o;
        o.host = host;
        o.port = 6100;
        o.state = state;
        ASSERT_TRUE(sim.start(o)) << sim.lastError().toStdString();
    }

    CIQORSocketSession* newSession()
    {
        CIQORSocketSession* s = nullptr;
        EXPECT_TRUE(CreateQORSocketSession(&s));
        return s;
    }

    // Connects the fixture's session (made on first use) to the double.
    bool connect(int timeoutSec = 5)
    {
        if (!session) session = newSession();
        return session->Connect(sim.host().toLatin1().constData(), timeoutSec, status.hwnd(), &events);
    }
    // Connects and waits for the login to be accepted.
    void connectAndLogIn()
    {
        const int before = status.count(SESSION_LOGGED_IN);
        ASSERT_TRUE(connect());
        ASSERT_TRUE(status.waitFor(SESSION_LOGGED_IN, before + 1)) << "no login";
    }

    // The application's frames the double recorded (heart-beats are only counted).
    QJsonArray frames(int conn = 0)
    {
        QJsonObject match{{"channel", "tcp"}, {"event", "frame"}};
        if (conn) match.insert("conn", conn);
        QJsonArray out;
        for (const auto& e : sim.record())
            if (matches(e.toObject(), match)) out.append(e);
        return out;
    }
    static bool matches(const QJsonObject& e, const QJsonObject& match)
    {
        for (auto it = match.begin(); it != match.end(); ++it)
            if (e.value(it.key()) != it.value()) return false;
        return true;
    }
    // The double's "state" answer: its state, its live connections and the heart-beat count.
    QJsonObject stateReply() { return sim.command({{"cmd", "state"}}); }
    int heartBeatsReceived() { return stateReply().value("heartbeats_received").toInt(-1); }
    int liveConnections() { return stateReply().value("clients").toArray().size(); }

    RobotSim sim;
    StatusWindow status;
    RecordingEvents events;
    CIQORSocketSession* session = nullptr;
};

} // namespace sessiontest
