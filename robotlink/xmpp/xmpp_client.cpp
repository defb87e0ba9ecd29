/*
 * Runs one gloox connection on behalf of the robot session. Login configures a fresh client and
 * starts connecting; repeated Receive calls then carry the handshake, the login and the incoming
 * traffic forward, and gloox calls the handlers here from within them. handleIq filters stanzas by
 * sender, then passes replies and transfer steps to the session and gathers file chunks until a
 * file or an app list is complete. Outgoing stanzas leave through Send, directly or by way of the
 * outbox.
 */
#include "robotlink/xmpp/xmpp_client.h"

#include "platform/paths.h"
#include "platform/text.h"
#include "robotlink/protocol/session_packet.h"
#include "robotlink/xmpp/xmpp_base64.h"
#include "robotlink/xmpp/xmpp_session.h"
#include "robotlink/xmpp/xmpp_tls.h"

#include <gloox/client.h>
#include <gloox/disco.h>
#include <gloox/glooxversion.h>
#include <gloox/iq.h>
#include <gloox/rostermanager.h>

#include <QDir>
#include <QSaveFile>

// The library's client with a way to send one stanza written here: its own writer drops the
// carriage returns of the base64 texts on the way.
class QorGlooxClient : public gloox::Client
{
public:
    using gloox::Client::Client;
    // The text goes out as given, so the caller must pass a complete, already escaped stanza.
    void sendXml(const std::string& xml) { gloox::ClientBase::send(xml); }
};

namespace
{
const char* const kResource = "Smack";
} // namespace

// Constructor and destructor are defined here because the unique_ptr member needs the full
// QorGlooxClient type, which the header only declares.
CQORXmppClient::CQORXmppClient() = default;

CQORXmppClient::~CQORXmppClient() = default;

bool CQORXmppClient::Login(int userId, const std::string& password, const XmppSettings& settings)
{
    // The old connection goes before any check, so after a failed setup Receive and Send find no
    // client and return false.
    m_loginSucceeded = false;
    m_client.reset();
    m_userId = userId;
    m_robotDomain = settings.robotDomain;
    if (settings.host.empty() || settings.caFile.isEmpty()) return false;
    const gloox::JID jid(std::to_string(userId) + "@" + settings.host + "/" + kResource);
    if (!jid) return false;

    auto client = std::make_unique<QorGlooxClient>(jid, password, settings.port);
    client->registerConnectionListener(this);
    // gloox takes ownership of this prototype and uses it to parse matching stanzas; without it
    // findExtension in handleIq would find nothing.
    client->registerStanzaExtension(new CQORMyStanza);
    client->registerIqHandler(this, kQorStanzaType);
    // True asks for synchronous subscription handling, where the return value of
    // handleSubscriptionRequest is the answer.
    client->rosterManager()->registerRosterListener(this, true);
    client->disco()->setVersion("messageTest", gloox::GLOOX_VERSION, "Linux");
    client->disco()->setIdentity("client", "bot");
    client->setCompression(false);
    client->setTls(gloox::TLSRequired);
    auto* tls = new XmppTls(client.get(), settings.host, QFile::encodeName(settings.caFile).toStdString());
    if (!tls->init()) {
        delete tls;
        return false;
    }
    client->setEncryptionImpl(tls); // the client owns it
    m_client = std::move(client);
    // False means do not block: this only starts the connection, and Receive has to be called for
    // the login to proceed.
    return m_client->connect(false);
}

bool CQORXmppClient::Receive(int timeoutMs)
{
    if (!m_client) return false;
    std::deque<std::pair<CQORMyStanza, std::string>> posted;
    {
        std::lock_guard lock(m_lock);
        // Swapping keeps the lock short, so Post does not wait for network sends.
        posted.swap(m_outbox);
    }
    // Send's result is not looked at: a stanza posted before the login has succeeded is dropped
    // here, not kept for later.
    for (const auto& [ext, to] : posted)
        Send(ext, to);
    // gloox counts the timeout in microseconds, so 250 ms becomes 250000.
    return m_client->recv(timeoutMs * 1000) == gloox::ConnNoError;
}

void CQORXmppClient::Disconnect()
{
    if (m_client) m_client->disconnect();
}

bool CQORXmppClient::Send(const CQORMyStanza& ext, const std::string& to)
{
    // m_loginSucceeded stays true after a disconnect, so it is the state check that refuses
    // stanzas on a lost connection.
    if (!m_client || !m_loginSucceeded || m_client->state() != gloox::StateConnected || to.empty())
        return false;
    // Ids run "qor1", "qor2" and so on, and Login does not restart them.
    m_client->sendXml(stanzaIqXml(ext, to, "qor" + std::to_string(m_nextIqId++)));
    return true;
}

void CQORXmppClient::Post(const CQORMyStanza& ext, const std::string& to)
{
    std::lock_guard lock(m_lock);
    m_outbox.emplace_back(ext, to);
}

void CQORXmppClient::ClearOutbox()
{
    // Stanzas that Receive has already swapped out are not affected.
    std::lock_guard lock(m_lock);
    m_outbox.clear();
}

void CQORXmppClient::SetPeerJid(const std::string& jid)
{
    std::lock_guard lock(m_lock);
    m_peerJid = jid;
}

std::string CQORXmppClient::peerBareJid() const
{
    std::lock_guard lock(m_lock);
    // The bare form drops the resource, so handleIq matches the robot whichever resource it uses.
    return m_peerJid.empty() ? std::string() : gloox::JID(m_peerJid).bare();
}

// ---- connection ----

void CQORXmppClient::onConnect()
{
    // Set before the session is told, so a Send made from within SetConnected passes the login
    // check.
    m_loginSucceeded = true;
    if (m_session) m_session->SetConnected(true);
}

void CQORXmppClient::onDisconnect(gloox::ConnectionError)
{
    if (m_session) m_session->SetConnected(false);
}

bool CQORXmppClient::onTLSConnect(const gloox::CertInfo& info)
{
    // The TLS layer has verified the chain against the configured authority and the host name;
    // anything short of that ends the attempt here too.
    return info.status == gloox::CertOk && info.chain;
}

// ---- roster ----

void CQORXmppClient::handleRosterPresence(const gloox::RosterItem& item, const std::string&,
                                          gloox::Presence::PresenceType presence, const std::string&)
{
    if (m_session) m_session->ForwardPresence(int(presence), item.jidJID().bare().c_str());
}

// The configured domain is parsed as a JID with a dummy user, so both sides are compared in
// gloox's normalized form.
bool CQORXmppClient::handleSubscriptionRequest(const gloox::JID& jid, const std::string&)
{
    // Only robots may add themselves to the user's roster.
    if (m_robotDomain.empty() || jid.server() != gloox::JID("x@" + m_robotDomain).server()) return false;
    // Asks for the robot's presence in return, so the subscription runs both ways.
    m_client->rosterManager()->subscribe(jid.bareJID(), gloox::EmptyString, gloox::StringList(),
                                         gloox::EmptyString);
    return true;
}

// ---- the robot's stanzas ----

bool CQORXmppClient::handleIq(const gloox::IQ& iq)
{
    const auto* ext = iq.findExtension<CQORMyStanza>(kQorStanzaType);
    // False tells gloox that the stanza was not handled here; the later returns of true accept it
    // even when nothing is done with it.
    if (!ext || !ext->IsValid() || iq.subtype() != gloox::IQ::Get) return false;
    const std::string peer = peerBareJid();
    if (peer.empty() || iq.from().bare() != peer) return false;
    if (!m_session) return true;

    const std::string& title = ext->GetTitle();
    const std::string& messages = ext->GetMessages();
    // These tests are not exclusive: this one compares the message text, the others the title, so
    // one stanza can trigger both.
    if (messages == stanza::kStartOk) m_session->OnControlAccepted();
    if (title == stanza::kCommandRev) {
        // Text that fails to decode or is shorter than the header is dropped; a frame of exactly
        // header size is dispatched with zero bytes.
        const auto frame = xmppwire::decodeBase64(messages);
        // The frame header is not looked at: the stanza already delimits the message.
        if (frame && frame->size() >= CSessionPacket::kHeaderSize)
            m_session->DispatchReply(frame->data() + CSessionPacket::kHeaderSize,
                                     frame->size() - CSessionPacket::kHeaderSize);
    }
    if (title == stanza::kTransferInitRev) m_session->SendFile();
    if (title == stanza::kTransferInit) {
        // Here the hash value is the announced size and the message the name; in a chunk the hash
        // value is the group number. The transfer is set up before the robot gets its reply.
        m_incoming.begin(ext->GetHashValue(), messages);
        m_session->ReplyTransferInit();
    }
    if (title == stanza::kTransfer) handleTransferChunk(*ext);
    return true;
}

// Uses m_session unchecked, relying on handleIq having returned early when there is none.
void CQORXmppClient::handleTransferChunk(const CQORMyStanza& ext)
{
    const auto bytes = xmppwire::decodeBase64(ext.GetMessages());
    if (!bytes) return;
    using Result = xmpptransfer::IncomingTransfer::Result;
    switch (m_incoming.add(ext.GetHashValue(), bytes->data(), bytes->size())) {
    case Result::FileComplete:
        SaveReceivedFile();
        break;
    case Result::ListComplete:
        m_session->ReplaceInstalledApps(m_incoming.takeAppNames());
        break;
    default:
        break;
    }
}

void CQORXmppClient::SaveReceivedFile()
{
    const QString path = xmpptransfer::receivedFilePath(m_incoming.fileName());
    if (path.isEmpty()) return; // a name that would lead outside "Actions/"
    QDir().mkpath(qor::programPath(QStringLiteral("Actions")));
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file as it was.
    QSaveFile file(path);
    const auto& bytes = m_incoming.fileBytes();
    if (!file.open(QIODevice::WriteOnly)) return;
    if (file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) !=
            qint64(bytes.size()) ||
        !file.commit())
        return;
    const int size = int(bytes.size());
    // Reached only after the commit, so the session hears of a file once it is in place under its
    // final name.
    m_session->ForwardFileReceiveProgress(path, size, xmpptransfer::kRateValue, size, 2);
    m_session->ForwardFileReceived();
}
