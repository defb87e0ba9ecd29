/*
 * Runs a TLS client session in memory: received bytes go into m_in, OpenSSL works on them, and
 * what it leaves in m_out is handed to the gloox handler for sending. init() prepares the context,
 * handshake() creates the session and sends the first message, and decrypt() carries the handshake
 * on until m_secure is set, after which encrypt() accepts data. Where both locks are needed,
 * m_writeLock is taken before m_lock, and m_lock is released before a handler runs.
 */
#include "robotlink/xmpp/xmpp_tls.h"

#include <gloox/tlshandler.h>

#include <arpa/inet.h>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

namespace
{

// Turns OpenSSL's verification code into gloox flags: a failure gives CertInvalid, joined by the
// reason where a case names one, so an expired certificate yields CertInvalid | CertExpired.
int statusOf(long verifyResult)
{
    switch (verifyResult) {
    case X509_V_OK:
        return gloox::CertOk;
    case X509_V_ERR_HOSTNAME_MISMATCH:
        return gloox::CertInvalid | gloox::CertWrongPeer;
    case X509_V_ERR_CERT_HAS_EXPIRED:
        return gloox::CertInvalid | gloox::CertExpired;
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return gloox::CertInvalid | gloox::CertNotActive;
    case X509_V_ERR_CERT_REVOKED:
        return gloox::CertInvalid | gloox::CertRevoked;
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        return gloox::CertInvalid | gloox::CertSignerUnknown;
    case X509_V_ERR_INVALID_CA:
        return gloox::CertInvalid | gloox::CertSignerNotCa;
    default:
        return gloox::CertInvalid;
    }
}

std::string nameText(X509_NAME* name)
{
    if (!name) return std::string();
    char buf[256];
    X509_NAME_oneline(name, buf, sizeof buf);
    return buf;
}

} // namespace

XmppTls::XmppTls(gloox::TLSHandler* handler, const std::string& server, const std::string& caFile)
    : gloox::TLSBase(handler, server), m_caFile(caFile)
{
    m_certInfo = gloox::CertInfo{};
}

XmppTls::~XmppTls()
{
    std::lock_guard lock(m_lock);
    // SSL_free also frees both BIOs, which the session owns from SSL_set_bio() on.
    if (m_ssl) SSL_free(m_ssl);
    if (m_ctx) SSL_CTX_free(m_ctx);
}

bool XmppTls::init(const std::string&, const std::string&, const gloox::StringList&)
{
    std::lock_guard lock(m_lock);
    if (m_ctx) return true;
    if (m_caFile.empty()) return false;
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    if (!ctx) return false;
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    // In this mode a client handshake fails when the server's certificate does not verify.
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    if (SSL_CTX_load_verify_locations(ctx, m_caFile.c_str(), nullptr) != 1) {
        ERR_clear_error();
        SSL_CTX_free(ctx);
        return false;
    }
    // Stored last, so a failed attempt leaves m_ctx null and init() can be tried again.
    m_ctx = ctx;
    m_valid = true;
    return true;
}

bool XmppTls::handshake()
{
    std::lock_guard write(m_writeLock);
    std::unique_lock lock(m_lock);
    if (!m_ctx) return false;
    if (m_ssl) SSL_free(m_ssl);
    m_secure = false;
    m_ssl = SSL_new(m_ctx);
    m_in = BIO_new(BIO_s_mem());
    m_out = BIO_new(BIO_s_mem());
    if (!m_ssl || !m_in || !m_out) {
        // Before SSL_set_bio() the session does not own the BIOs, so each is freed on its own.
        if (m_ssl) SSL_free(m_ssl);
        if (m_in) BIO_free(m_in);
        if (m_out) BIO_free(m_out);
        m_ssl = nullptr;
        m_in = m_out = nullptr;
        return false;
    }
    SSL_set_bio(m_ssl, m_in, m_out);
    SSL_set_connect_state(m_ssl);
    // The certificate must name the server we meant to reach (an address, or a host name).
    in6_addr address;
    // in6_addr has room for either family; the parsed bytes are not used, just whether the text is
    // an address.
    const bool isAddress = inet_pton(AF_INET, m_server.c_str(), &address) == 1 ||
                           inet_pton(AF_INET6, m_server.c_str(), &address) == 1;
    if (isAddress) {
        if (X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(m_ssl), m_server.c_str()) != 1) return false;
    } else {
        SSL_set_tlsext_host_name(m_ssl, m_server.c_str());
        // A wildcard has to fill a whole label: "*" can match, "w*" cannot.
        SSL_set_hostflags(m_ssl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        if (SSL_set1_host(m_ssl, m_server.c_str()) != 1) return false;
    }
    // m_in is still empty, so this writes the client's first message to m_out and stops to wait
    // for the server; decrypt() continues from there.
    SSL_do_handshake(m_ssl);
    const std::string out = takeOutputLocked();
    lock.unlock();
    deliver(out);
    return true;
}

bool XmppTls::encrypt(const std::string& data)
{
    std::lock_guard write(m_writeLock);
    std::string out;
    bool written = true;
    {
        std::lock_guard lock(m_lock);
        if (!m_ssl || !m_secure) return false;
        // The output buffer is memory: one call takes everything or fails.
        size_t done = 0;
        while (done < data.size()) {
            size_t n = 0;
            if (SSL_write_ex(m_ssl, data.data() + done, data.size() - done, &n) != 1 || n == 0) {
                ERR_clear_error();
                written = false;
                break;
            }
            done += n;
        }
        // Taken even after a failed write, so records already produced still go out in order.
        out = takeOutputLocked();
    }
    deliver(out);
    return written;
}

// Feeds received bytes to the session, advances a pending handshake, then collects the plain text.
// The result counts the encrypted bytes taken, not the plain ones; -1 means no session, a failed
// handshake or a refused certificate.
int XmppTls::decrypt(const std::string& data)
{
    std::lock_guard write(m_writeLock);
    enum class Handshake { Running, Succeeded, Failed } outcome = Handshake::Running;
    std::string plain;
    std::string out;
    {
        std::lock_guard lock(m_lock);
        if (!m_ssl) return -1;
        if (!data.empty() && BIO_write(m_in, data.data(), int(data.size())) != int(data.size())) return -1;
        if (!m_secure) {
            const int r = SSL_do_handshake(m_ssl);
            if (r == 1) {
                m_secure = true;
                fillCertInfoLocked(true);
                outcome = Handshake::Succeeded;
            } else {
                // SSL_get_error() looks at the thread's error queue, so it must run before
                // ERR_clear_error(). WANT_READ means that more bytes have to arrive first.
                const int err = SSL_get_error(m_ssl, r);
                if (err != SSL_ERROR_WANT_READ && err != SSL_ERROR_WANT_WRITE) {
                    fillCertInfoLocked(false);
                    outcome = Handshake::Failed;
                }
            }
            ERR_clear_error();
        }
        if (m_secure) {
            char buf[16384];
            // One chunk may hold the end of the handshake followed by data, or several records, so
            // read until nothing complete is left.
            for (;;) {
                size_t n = 0;
                if (SSL_read_ex(m_ssl, buf, sizeof buf, &n) != 1) break;
                plain.append(buf, n);
            }
            ERR_clear_error();
        }
        // This may hold the last handshake message or an alert. It is sent before the handler
        // learns the result, so data the handler encrypts follows it on the wire.
        out = takeOutputLocked();
    }
    // The handlers below may send (encrypt) or drop the connection (cleanup): the lock is free.
    deliver(out);
    if (outcome == Handshake::Failed) {
        m_handler->handleHandshakeResult(this, false, m_certInfo);
        return -1;
    }
    if (outcome == Handshake::Succeeded) {
        m_handler->handleHandshakeResult(this, true, m_certInfo);
        if (!m_secure) return -1; // refused by a listener: the connection is gone
    }
    if (!plain.empty()) m_handler->handleDecryptedData(this, plain);
    return int(data.size());
}

// Ends the session but keeps m_ctx, so handshake() can start another without init().
void XmppTls::cleanup()
{
    std::lock_guard lock(m_lock);
    if (m_ssl) SSL_free(m_ssl);
    m_ssl = nullptr;
    m_in = m_out = nullptr;
    m_secure = false;
    m_certInfo = gloox::CertInfo{};
}

std::string XmppTls::takeOutputLocked()
{
    std::string out;
    if (!m_out) return out;
    char buf[16384];
    int n;
    while ((n = BIO_read(m_out, buf, sizeof buf)) > 0)
        out.append(buf, size_t(n));
    return out;
}

void XmppTls::deliver(const std::string& out)
{
    if (!out.empty()) m_handler->handleEncryptedData(this, out);
}

void XmppTls::fillCertInfoLocked(bool handshakeDone)
{
    gloox::CertInfo info{};
    X509* peer = SSL_get1_peer_certificate(m_ssl);
    const long verify = SSL_get_verify_result(m_ssl);
    // OpenSSL also reports X509_V_OK when no certificate was received, hence the test of peer.
    info.status = peer ? statusOf(verify) : gloox::CertInvalid;
    info.chain = handshakeDone && peer && verify == X509_V_OK;
    if (peer) {
        info.issuer = nameText(X509_get_issuer_name(peer));
        info.server = nameText(X509_get_subject_name(peer));
        // Gives back the reference from SSL_get1_peer_certificate(); the names point into peer, so
        // they are copied first.
        X509_free(peer);
    }
    if (const char* v = SSL_get_version(m_ssl)) info.protocol = v;
    if (const char* c = SSL_get_cipher_name(m_ssl)) info.cipher = c;
    m_certInfo = info;
}
