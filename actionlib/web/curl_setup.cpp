/*
 * Holds what libcurl transfers in the web layer share: one-time initialisation, process-wide
 * time-outs, TLS verification and a stall clock. ensureCurl comes before a handle is made. The
 * time-outs are atomics, so they may change while transfers run, but an IdleWatch keeps the limit
 * it read when built.
 */
#include "actionlib/web/curl_setup.h"

#include <QFile>

#include <atomic>
#include <mutex>

namespace qor::web
{
namespace
{
constexpr long kConnectMs = 10000;
constexpr long kReceiveMs = 20000;
std::atomic<long> g_connectMs{kConnectMs};
std::atomic<long> g_receiveMs{kReceiveMs};
} // namespace

bool ensureCurl()
{
    // A failed first attempt is remembered too: later calls return false without trying again.
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    return ok;
}

long connectTimeoutMs()
{
    return g_connectMs.load();
}
long receiveTimeoutMs()
{
    return g_receiveMs.load();
}

void setTimeouts(long connectMs, long receiveMs)
{
    g_connectMs.store(connectMs > 0 ? connectMs : kConnectMs);
    g_receiveMs.store(receiveMs > 0 ? receiveMs : kReceiveMs);
}

bool requireVerifiedPeer(CURL* curl, const QString& caFile)
{
    bool ok = curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
    // CAPATH is cleared because a default certificate directory would add further authorities
    // beside caFile.
    if (ok && !caFile.isEmpty()) {
        const QByteArray path = QFile::encodeName(caFile);
        ok = curl_easy_setopt(curl, CURLOPT_CAINFO, path.constData()) == CURLE_OK && // copied by curl
             curl_easy_setopt(curl, CURLOPT_CAPATH, static_cast<char*>(nullptr)) == CURLE_OK;
    }
    return ok;
}

IdleWatch::IdleWatch() : m_lastMove(std::chrono::steady_clock::now()), m_limitMs(receiveTimeoutMs()) {}

bool IdleWatch::expired(curl_off_t received, curl_off_t sent)
{
    auto now = std::chrono::steady_clock::now();
    // Compares for difference, not growth, so counts that start again from zero also restart the
    // clock.
    if (received != m_received || sent != m_sent) {
        m_received = received;
        m_sent = sent;
        m_lastMove = now;
        return false;
    }
    return now - m_lastMove > std::chrono::milliseconds(m_limitMs);
}

} // namespace qor::web
