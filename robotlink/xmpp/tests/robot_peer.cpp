/*
 * Runs one gloox client on a thread of its own and lets other threads talk to it. Outgoing work is
 * queued as closures under a mutex and run on the client's thread between two recv() turns.
 * Incoming stanzas and subscriptions are appended to vectors under the same mutex, and a condition
 * variable wakes the waiting tests. start() creates the only thread that drains the queue, so
 * nothing is sent without it; stop() ends the loop and joins.
 */
#include "robotlink/xmpp/tests/robot_peer.h"

#include "robotlink/xmpp/xmpp_stanza.h"
#include "robotlink/xmpp/xmpp_tls.h"

#include <QFile>

#include <gloox/client.h>
#include <gloox/connectionlistener.h>
#include <gloox/iq.h>
#include <gloox/iqhandler.h>
#include <gloox/rostermanager.h>
#include <gloox/subscription.h>
#include <gloox/subscriptionhandler.h>

#include <atomic>
#include <chrono>
#include <deque>

namespace xmpptest
{

namespace
{

class PeerClient : public gloox::Client
{
public:
    using gloox::Client::Client;
    // The qualified call picks the base class's string overload, so finished XML goes out as it is
    // instead of as a gloox stanza object.
    void sendXml(const std::string& xml) { gloox::ClientBase::send(xml); }
};

} // namespace

class RobotPeer::Impl : public gloox::ConnectionListener,
                        public gloox::IqHandler,
                        public gloox::SubscriptionHandler
{
public:
    Impl(RobotPeer& owner, std::string jid, std::string password, int port, QString caFile)
        : m_owner(owner), m_jid(std::move(jid)), m_password(std::move(password)), m_port(port),
          m_caFile(QFile::encodeName(caFile).toStdString())
    {
    }

    // Waits for the login or for the end of the thread, so a refused connection returns false at
    // once and not after the whole timeout. Call it once per peer: m_stop, m_connected and m_ended
    // are never set back.
    bool start(int timeoutMs)
    {
        m_thread = std::thread([this] { run(); });
        std::unique_lock lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            return m_connected || m_ended;
        }) && m_connected;
    }

    // May be called again, as the destructor does after an explicit stop(); the joinable() test
    // makes that harmless. It must not be called from the handler, because the peer's thread would
    // then join itself.
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }

    void run()
    {
        PeerClient client(gloox::JID(m_jid), m_password, m_port);
        client.setServer(kServer);
        client.setCompression(false);
        // Optional TLS lets the peer log in to a server that offers no STARTTLS, which the test
        // against Tls::None needs.
        client.setTls(gloox::TLSOptional);
        auto* tls = new XmppTls(&client, kServer, m_caFile);
        tls->init();
        // The client owns the TLS object from here on, so it is not deleted in this function.
        client.setEncryptionImpl(tls);
        client.registerConnectionListener(this);
        // Without this prototype gloox would not parse the robot payload, and findExtension() in
        // handleIq() would find nothing.
        client.registerStanzaExtension(new CQORMyStanza);
        client.registerIqHandler(this, kQorStanzaType);
        client.registerIqHandler(this, gloox::ExtError);
        client.registerSubscriptionHandler(this);
        // Used on this thread only, by flush() and handleSubscription(), so it needs no lock. It
        // is cleared before the local client goes out of scope.
        m_client = &client;
        if (client.connect(false)) {
            while (!m_stop) {
                flush();
                // The timeout is in microseconds: 20000 is 20 ms, which is about the longest a
                // posted job or a stop() waits while the line is idle.
                if (client.recv(20000) != gloox::ConnNoError) break;
            }
            client.disconnect();
        }
        m_client = nullptr;
        std::lock_guard lock(m_mutex);
        m_ended = true;
        m_cv.notify_all();
    }

    // Takes the whole queue under the lock but runs the jobs without it. A job that posted again,
    // or set off a callback that locks m_mutex, would otherwise deadlock.
    void flush()
    {
        std::deque<std::function<void(PeerClient&)>> jobs;
        {
            std::lock_guard lock(m_mutex);
            jobs.swap(m_jobs);
        }
        for (auto& job : jobs)
            job(*static_cast<PeerClient*>(m_client));
    }

    void post(std::function<void(PeerClient&)> job)
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }

    void onConnect() override
    {
        std::lock_guard lock(m_mutex);
        m_connected = true;
        m_cv.notify_all();
    }
    void onDisconnect(gloox::ConnectionError) override {}
    bool onTLSConnect(const gloox::CertInfo& info) override { return info.status == gloox::CertOk; }

    // Returns true for what it has dealt with and false for an IQ without the robot payload. Error
    // answers are recorded with the IQ's own id, since there is no payload id to take.
    bool handleIq(const gloox::IQ& iq) override
    {
        if (iq.subtype() == gloox::IQ::Error) {
            // The other side refused one of our stanzas.
            std::lock_guard lock(m_mutex);
            m_received.push_back(PeerStanza{iq.from().full(), iq.id(), "error", std::string(), 0});
            m_cv.notify_all();
            return true;
        }
        const auto* ext = iq.findExtension<CQORMyStanza>(kQorStanzaType);
        if (!ext) return false;
        PeerStanza s{iq.from().full(), ext->GetId(), ext->GetTitle(), ext->GetMessages(),
                     ext->GetHashValue()};
        // The handler is copied under the lock and called after it is released, because it may
        // call send(), which locks m_mutex again. The stanza is recorded first, so a test that
        // sees the answer also finds the request in received().
        Handler handler;
        {
            std::lock_guard lock(m_mutex);
            m_received.push_back(s);
            handler = m_handler;
            m_cv.notify_all();
        }
        if (handler) handler(m_owner, s);
        return true;
    }
    void handleIqID(const gloox::IQ&, int) override {}

    void handleSubscription(const gloox::Subscription& s) override
    {
        // The order follows gloox's subscription enum, because the subtype is used as the index. A
        // Subscribed from "1001@localhost/Smack" is recorded as "subscribed 1001@localhost".
        static const char* const names[] = {"subscribe", "subscribed", "unsubscribe", "unsubscribed"};
        const int type = int(s.subtype());
        {
            std::lock_guard lock(m_mutex);
            m_subscriptions.push_back(std::string(type >= 0 && type < 4 ? names[type] : "other") + " " +
                                      s.from().bare());
            m_cv.notify_all();
        }
        if (s.subtype() == gloox::Subscription::Subscribe && m_client) {
            // A robot lets its user see it.
            m_client->send(gloox::Subscription(gloox::Subscription::Subscribed, s.from().bareJID()));
        }
    }

    static constexpr const char* kServer = "localhost";

    RobotPeer& m_owner;
    std::string m_jid;
    std::string m_password;
    int m_port;
    std::string m_caFile;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    gloox::Client* m_client = nullptr;
    uint64_t m_nextId = 1;

    // Guards the members below it. m_cv is notified on login, at the end of the thread and after
    // each recorded stanza or subscription.
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_cv;
    bool m_connected = false;
    bool m_ended = false;
    Handler m_handler;
    std::deque<std::function<void(PeerClient&)>> m_jobs;
    std::vector<PeerStanza> m_received;
    std::vector<std::string> m_subscriptions;
};

RobotPeer::RobotPeer(std::string jid, std::string password, int port, QString caFile)
    : m_impl(std::make_unique<Impl>(*this, std::move(jid), std::move(password), port, std::move(caFile)))
{
}

RobotPeer::~RobotPeer()
{
    stop();
}

void RobotPeer::setHandler(Handler handler)
{
    std::lock_guard lock(m_impl->m_mutex);
    m_impl->m_handler = std::move(handler);
}

bool RobotPeer::start(int timeoutMs)
{
    return m_impl->start(timeoutMs);
}

void RobotPeer::stop()
{
    m_impl->stop();
}

void RobotPeer::send(const std::string& to, const std::string& title, const std::string& messages,
                     int32_t hash, const std::string& id)
{
    CQORMyStanza ext;
    ext.setId(id);
    ext.setTitle(title);
    ext.setMessages(messages);
    ext.setHashValue(hash);
    Impl* impl = m_impl.get();
    // The job runs after send() has returned, so it holds copies. The raw impl pointer stays valid
    // because the destructor joins the thread before Impl is destroyed. The counter gives each IQ
    // its own id ("peer1", "peer2"), apart from the payload's id.
    m_impl->post([impl, ext, to](PeerClient& client) {
        client.sendXml(stanzaIqXml(ext, to, "peer" + std::to_string(impl->m_nextId++)));
    });
}

void RobotPeer::subscribe(const std::string& bareJid)
{
    m_impl->post([bareJid](PeerClient& client) {
        client.send(gloox::Subscription(gloox::Subscription::Subscribe, gloox::JID(bareJid)));
    });
}

std::vector<PeerStanza> RobotPeer::received() const
{
    std::lock_guard lock(m_impl->m_mutex);
    return m_impl->m_received;
}

std::vector<PeerStanza> RobotPeer::receivedWithTitle(const std::string& title) const
{
    std::vector<PeerStanza> out;
    for (const PeerStanza& s : received())
        if (s.title == title) out.push_back(s);
    return out;
}

void RobotPeer::clearReceived()
{
    std::lock_guard lock(m_impl->m_mutex);
    m_impl->m_received.clear();
}

// The predicate is tested at once, so stanzas that have already arrived count. It runs with the
// lock held and must use only the vector it is given: calling received() from it would deadlock.
bool RobotPeer::waitFor(const std::function<bool(const std::vector<PeerStanza>&)>& pred, int timeoutMs) const
{
    std::unique_lock lock(m_impl->m_mutex);
    return m_impl->m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                 [&] { return pred(m_impl->m_received); });
}

std::vector<std::string> RobotPeer::subscriptions() const
{
    std::lock_guard lock(m_impl->m_mutex);
    return m_impl->m_subscriptions;
}

// Needs an exact match. Entries are never removed, not even by clearReceived(), so an older equal
// entry satisfies the wait immediately.
bool RobotPeer::waitForSubscription(const std::string& entry, int timeoutMs) const
{
    std::unique_lock lock(m_impl->m_mutex);
    return m_impl->m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        for (const auto& s : m_impl->m_subscriptions)
            if (s == entry) return true;
        return false;
    });
}

} // namespace xmpptest
