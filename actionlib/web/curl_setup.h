// Shared set-up of libcurl transfers for the web layer (internal).
#pragma once

#include <curl/curl.h>

#include <QString>

#include <chrono>

namespace qor::web
{

// Initialises libcurl once per process (thread-safe); false when it cannot be initialised.
bool ensureCurl();
// Connect time-out and receive time-out (the longest a transfer may move no byte), in ms.
long connectTimeoutMs();
long receiveTimeoutMs();
// Values of 0 or less restore 10000 ms and 20000 ms.
void setTimeouts(long connectMs, long receiveMs);

// Turns on the peer and host-name checks of a TLS transfer; with caFile (PEM) only that
// authority is trusted, otherwise the system's. False when an option cannot be set.
bool requireVerifiedPeer(CURL* curl, const QString& caFile);

// Tells, from a transfer's progress callback, when nothing has moved for the receive time-out.
class IdleWatch
{
public:
    IdleWatch();
    // true once the byte counts have stood still for longer than the receive time-out.
    bool expired(curl_off_t received, curl_off_t sent);

private:
    std::chrono::steady_clock::time_point m_lastMove;
    curl_off_t m_received = 0;
    curl_off_t m_sent = 0;
    long m_limitMs;
};

} // namespace qor::web
