// A test peer on the XMPP server: a gloox client of its own thread that plays a robot (or any
// other account). It records every robot stanza it receives, answers them through a handler,
// sends stanzas of its own, and takes part in subscriptions.
//
// Rules:
// - The handler runs on the peer's thread; it may call send() and subscribe().
// - received(), subscriptionsReceived() and the other readers may be called from any thread.
// - The peer trusts the authority it is given (the one that signed the test server's
//   certificate) and takes TLS when the server offers it.
// - An error answer to one of the peer's stanzas is recorded with the title "error".
#pragma once

#include <QString>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace xmpptest
{

struct PeerStanza {
    std::string from;
    std::string id;
    std::string title;
    std::string messages;
    int32_t hash = 0;
};

class RobotPeer
{
public:
    using Handler = std::function<void(RobotPeer&, const PeerStanza&)>;

    RobotPeer(std::string jid, std::string password, int port, QString caFile);
    ~RobotPeer();

    void setHandler(Handler handler);
    // Connects and waits until logged in (and its presence is out).
    bool start(int timeoutMs = 10000);
    void stop();

    // Sends one stanza to `to` (from the peer's thread, at its next turn).
    void send(const std::string& to, const std::string& title, const std::string& messages, int32_t hash,
              const std::string& id = "");
    void subscribe(const std::string& bareJid);

    std::vector<PeerStanza> received() const;
    std::vector<PeerStanza> receivedWithTitle(const std::string& title) const;
    void clearReceived();
    // Waits until pred holds over the received stanzas.
    bool waitFor(const std::function<bool(const std::vector<PeerStanza>&)>& pred,
                 int timeoutMs = 10000) const;
    // Subscription stanzas the peer received, as "type from" ("unsubscribed 1001@localhost").
    std::vector<std::string> subscriptions() const;
    bool waitForSubscription(const std::string& entry, int timeoutMs = 10000) const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace xmpptest
