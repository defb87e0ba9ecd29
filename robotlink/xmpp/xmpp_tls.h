// XmppTls: the TLS layer of the XMPP connection, on OpenSSL over memory buffers, in place of
// the XMPP library's own (which trusts the system's authorities and ignores the configured
// ones).
//
// Rules:
// - The server's certificate must chain to the configured authority file and match the host
//   name; otherwise the handshake fails and the library drops the connection. Nothing else is
//   trusted: neither the system's store nor any certificate the library would offer.
// - TLS 1.2 at least.
// - init() loads the authority file; false when it cannot be read (the caller must not
//   connect then).
// - encrypt() and decrypt() may run on different threads: one lock guards the TLS state and no
//   handler of the library is called while it is held (a failed write drops the connection,
//   which calls cleanup()); a second, re-entrant lock keeps the records of one thread's
//   encrypt() together on the wire.
#pragma once

#include <gloox/tlsbase.h>

#include <mutex>
#include <string>

typedef struct ssl_ctx_st SSL_CTX;
typedef struct ssl_st SSL;
typedef struct bio_st BIO;

class XmppTls : public gloox::TLSBase
{
public:
    XmppTls(gloox::TLSHandler* handler, const std::string& server, const std::string& caFile);
    ~XmppTls() override;

    bool init(const std::string& clientKey = gloox::EmptyString,
              const std::string& clientCerts = gloox::EmptyString,
              const gloox::StringList& cacerts = gloox::StringList()) override;
    bool encrypt(const std::string& data) override;
    int decrypt(const std::string& data) override;
    void cleanup() override;
    bool handshake() override;
    // The authorities come from the settings only.
    void setCACerts(const gloox::StringList&) override {}
    void setClientCert(const std::string&, const std::string&) override {}

private:
    // What OpenSSL wrote since the last call; called with m_lock held.
    std::string takeOutputLocked();
    // Hands encrypted bytes to the library; called with m_writeLock held and m_lock free.
    void deliver(const std::string& out);
    void fillCertInfoLocked(bool handshakeDone);

    std::recursive_mutex m_writeLock;
    std::mutex m_lock;
    std::string m_caFile;
    SSL_CTX* m_ctx = nullptr;
    SSL* m_ssl = nullptr;
    BIO* m_in = nullptr;  // owned by m_ssl
    BIO* m_out = nullptr; // owned by m_ssl
};
