// Logins that must fail, each against a server of its own, and a connection that is lost.
// Where the server would have let a client in, the test peer shows it (trusting the authority
// that really signed the server's certificate, or taking no TLS where none is offered), so the
// refusal is the session's own.
#include "robotlink/xmpp/tests/session_fixture.h"

namespace xmpptest
{
namespace
{

class XmppLoginFailureTest : public ::testing::Test
{
protected:
    // The settings name caFile(), the authority the session is to trust. With Tls::OtherCa that is
    // not the one that signed the server's certificate. The folder is made only after a successful
    // start, when the port is in use by the server.
    bool startServer(ProsodyServer::Tls tls)
    {
        m_server = std::make_unique<ProsodyServer>(tls);
        const bool ok = m_server->addAccount("1001", kUserHost, kUserPassword) &&
                        m_server->addAccount("9", kRobotHost, kRobotPassword) && m_server->start();
        if (ok) m_folder = std::make_unique<ProgramFolder>(m_server->port(), m_server->caFile());
        return ok;
    }

    void TearDown() override
    {
        // The session is released first, while its settings and server still exist, so the
        // server's shutdown cannot reach it as a lost connection.
        if (m_session) m_session->Release();
        m_folder.reset();
        m_server.reset();
    }

    // Connects and waits for the end of the attempt; true when it was reported as a disconnect.
    bool loginEndsWithDisconnect(const char* password)
    {
        if (!CreateQORXmppSession(&m_session)) return false;
        m_session->SetRobotId(kRobotId);
        // A true result only means that the attempt has begun. Its failure comes later, as a
        // status message to the window.
        if (!m_session->Connect(password, kUserId, m_target.hwnd(), &m_events)) return false;
        // Waits only for one status message to arrive; expectOnlyTheDisconnect() checks which one
        // it is.
        return m_target.waitFor(WM_MSG_SESSION_STATUS, 1, 15000);
    }

    void expectOnlyTheDisconnect()
    {
        const auto status = m_target.messagesOf(WM_MSG_SESSION_STATUS);
        // Has to be an ASSERT, because the lines below index the first element.
        ASSERT_EQ(status.size(), 1u);
        EXPECT_EQ(status[0].wParam, WPARAM(SESSION_DISCONNECTED));
        EXPECT_EQ(status[0].lParam, LPARAM(DISCONNECT_CONNECT_FAILED));
        m_events.read([](const RecordingEvents& e) {
            EXPECT_EQ(e.connectionLost, 0);
            EXPECT_TRUE(e.presences.empty());
            return 0;
        });
        // The calls after the failure must find the session unconnected: both StopPlay() and
        // SendType35() report false.
        EXPECT_FALSE(m_session->StopPlay());
        m_session->StartControl(); // not connected: nothing queued, nothing sent
        EXPECT_FALSE(m_session->SendType35());
    }

    std::unique_ptr<ProsodyServer> m_server;
    std::unique_ptr<ProgramFolder> m_folder;
    CIQORSocketSession* m_session = nullptr;
    RecordingEvents m_events;
    qor::testing::RecordingMessageTarget m_target;
};

TEST_F(XmppLoginFailureTest, WrongPasswordEndsWithoutLoginAndReportsADisconnect)
{
    ASSERT_TRUE(startServer(ProsodyServer::Tls::Trusted)) << m_server->error().toStdString();
    ASSERT_TRUE(loginEndsWithDisconnect("not-the-password"));
    expectOnlyTheDisconnect();
}

TEST_F(XmppLoginFailureTest, CertificateFromAnotherAuthorityGetsNoLogin)
{
    ASSERT_TRUE(startServer(ProsodyServer::Tls::OtherCa)) << m_server->error().toStdString();
    // The peer is given the signer's file while the session reads caFile() from its settings. The
    // same server therefore accepts one and is refused by the other, which rules out a server that
    // is simply down.
    RobotPeer trustsTheSigner(kRobotJid, kRobotPassword, m_server->port(), m_server->signerFile());
    ASSERT_TRUE(trustsTheSigner.start()) << "the server itself lets clients in";
    ASSERT_TRUE(loginEndsWithDisconnect(kUserPassword));
    expectOnlyTheDisconnect();
}

TEST_F(XmppLoginFailureTest, ServerWithoutTlsGetsNoLogin)
{
    ASSERT_TRUE(startServer(ProsodyServer::Tls::None)) << m_server->error().toStdString();
    // No TLS handshake takes place here, so the peer's certificate check in onTLSConnect() is not
    // reached and the signer's file has no effect.
    RobotPeer plainText(kRobotJid, kRobotPassword, m_server->port(), m_server->signerFile());
    ASSERT_TRUE(plainText.start()) << "the server takes plain-text logins";
    ASSERT_TRUE(loginEndsWithDisconnect(kUserPassword));
    expectOnlyTheDisconnect();
}

TEST_F(XmppLoginFailureTest, UnreadableAuthorityFileGetsNoLogin)
{
    ASSERT_TRUE(startServer(ProsodyServer::Tls::Trusted)) << m_server->error().toStdString();
    m_folder = std::make_unique<ProgramFolder>(m_server->port(),
                                               m_server->folder() + QStringLiteral("/missing.pem"));
    ASSERT_TRUE(loginEndsWithDisconnect(kUserPassword));
    expectOnlyTheDisconnect();
}

TEST_F(XmppLoginFailureTest, LostConnectionIsReportedOnlyAsConnectionLost)
{
    ASSERT_TRUE(startServer(ProsodyServer::Tls::Trusted)) << m_server->error().toStdString();
    RobotPeer robot(kRobotJid, kRobotPassword, m_server->port(), m_server->signerFile());
    ASSERT_TRUE(robot.start());
    ASSERT_TRUE(CreateQORXmppSession(&m_session));
    m_session->SetRobotId(kRobotId);
    ASSERT_TRUE(m_session->Connect(kUserPassword, kUserId, m_target.hwnd(), &m_events));
    robot.subscribe(kUserBare);
    // A presence can arrive only after the login is complete, so the server is stopped under a
    // working connection and not during the attempt.
    ASSERT_TRUE(m_events.waitUntil([](const RecordingEvents& e) { return !e.presences.empty(); }));
    // The robot leaves while the server is still up, so the session is the client that loses its
    // connection.
    robot.stop();
    m_server->stop();
    ASSERT_TRUE(m_events.waitUntil([](const RecordingEvents& e) { return e.connectionLost == 1; }));
    // The condition never holds, so this dispatches messages for the full 100 ms. A status message
    // that follows the loss late would be recorded before the check below.
    qor::pumpingWait([] { return false; }, 100);
    EXPECT_TRUE(m_target.messagesOf(WM_MSG_SESSION_STATUS).empty());
    EXPECT_FALSE(m_session->StopPlay()) << "no longer connected";
}

} // namespace
} // namespace xmpptest
