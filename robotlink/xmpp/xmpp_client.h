// CQORXmppClient: the XMPP side of the XMPP robot session. It logs in with the user's numeric
// id, keeps the roster in which robots appear, answers subscriptions, reports robot presence,
// sends the session's stanzas and hands every stanza from the robot to the session.
//
// Rules:
// - Everything that touches the XMPP library runs on the session thread: Login, Receive,
//   Send, Disconnect and every callback (inside Receive). Other threads hand stanzas over with
//   Post(); the session thread sends them at its next Receive, in the order posted.
// - TLS is required and the server's certificate must chain to the configured authority file;
//   a server without STARTTLS or with another certificate gets no login.
// - Connected means authenticated and bound: the session is told when the login has succeeded
//   and when the connection is gone.
// - Subscription requests are accepted (and returned) only from the robots' service domain.
// - Stanzas are taken only from the robot JID set with SetPeerJid (its bare form); none before.
#pragma once

#include "robotlink/xmpp/xmpp_settings.h"
#include "robotlink/xmpp/xmpp_stanza.h"
#include "robotlink/xmpp/xmpp_transfer.h"

#include <gloox/connectionlistener.h>
#include <gloox/iqhandler.h>
#include <gloox/rosterlistener.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

class CQORXmppSessionImpl;
class QorGlooxClient;

class CQORXmppClient : public gloox::ConnectionListener, public gloox::IqHandler, public gloox::RosterListener
{
public:
    CQORXmppClient();
    ~CQORXmppClient() override;

    // Once, before the session thread starts.
    void SetSession(CQORXmppSessionImpl* session) { m_session = session; }

    // Session thread: makes a new connection object and starts connecting. False when the
    // settings are incomplete, the authority file cannot be read or the connect fails.
    bool Login(int userId, const std::string& password, const XmppSettings& settings);
    // Session thread: sends what was posted, then receives for up to timeoutMs. False once the
    // connection has ended (or never began).
    bool Receive(int timeoutMs);
    // Session thread: closes the stream and the connection.
    void Disconnect();
    // Session thread: sends one stanza at once. False while not connected.
    bool Send(const CQORMyStanza& ext, const std::string& to);
    // Whether the last Login reached an authenticated, bound connection (session thread).
    bool LoginSucceeded() const { return m_loginSucceeded; }

    // Any thread.
    void Post(const CQORMyStanza& ext, const std::string& to);
    void ClearOutbox();
    void SetPeerJid(const std::string& jid);

    // gloox::ConnectionListener
    void onConnect() override;
    void onDisconnect(gloox::ConnectionError e) override;
    bool onTLSConnect(const gloox::CertInfo& info) override;

    // gloox::IqHandler
    bool handleIq(const gloox::IQ& iq) override;
    void handleIqID(const gloox::IQ&, int) override {}

    // gloox::RosterListener
    void handleItemAdded(const gloox::JID&) override {}
    void handleItemSubscribed(const gloox::JID&) override {}
    void handleItemRemoved(const gloox::JID&) override {}
    void handleItemUpdated(const gloox::JID&) override {}
    void handleItemUnsubscribed(const gloox::JID&) override {}
    void handleRoster(const gloox::Roster&) override {}
    void handleRosterPresence(const gloox::RosterItem& item, const std::string& resource,
                              gloox::Presence::PresenceType presence, const std::string& msg) override;
    void handleSelfPresence(const gloox::RosterItem&, const std::string&, gloox::Presence::PresenceType,
                            const std::string&) override
    {
    }
    bool handleSubscriptionRequest(const gloox::JID& jid, const std::string& msg) override;
    bool handleUnsubscriptionRequest(const gloox::JID&, const std::string&) override { return true; }
    void handleNonrosterPresence(const gloox::Presence&) override {}
    void handleRosterError(const gloox::IQ&) override {}

private:
    std::string peerBareJid() const;
    void handleTransferChunk(const CQORMyStanza& ext);
    // Writes a completed incoming file under "Actions/".
    void SaveReceivedFile();

    CQORXmppSessionImpl* m_session = nullptr;
    std::unique_ptr<QorGlooxClient> m_client;
    int m_userId = 0;
    std::string m_robotDomain;
    bool m_loginSucceeded = false;
    uint64_t m_nextIqId = 1;
    xmpptransfer::IncomingTransfer m_incoming;

    mutable std::mutex m_lock; // guards the peer JID and the outbox
    std::string m_peerJid;
    std::deque<std::pair<CQORMyStanza, std::string>> m_outbox;
};
