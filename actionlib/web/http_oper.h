// One blocking HTTP or HTTPS request, run on the calling (worker) thread.
#pragma once

#include <QString>

#include <atomic>
#include <cstdint>

// Called on the requesting thread: (context, url, total length in bytes, bytes received so far).
using HttpProgressFn = void (*)(void* context, const QString& url, int total, int received);

// Owner of the stop flag that a running request checks while it reads. One instance is shared
// by all requests of a library; every request clears the flag when it starts.
class CHttpOper
{
public:
    enum Verb { VerbPost = 0, VerbGet = 1 };

    CHttpOper() = default;
    virtual ~CHttpOper() = default;
    CHttpOper(const CHttpOper&) = delete;
    CHttpOper& operator=(const CHttpOper&) = delete;

    // Makes the requests running now end their read loop as failures. Any thread.
    void Stop() { m_nStop.store(1); }
    bool IsStopped() const { return m_nStop.load() != 0; }

    // Sends one request and reads the whole reply; 1 on success, 0 on failure. Blocks.
    // url: absolute "http://" or "https://" URL (other schemes are refused). https checks the
    //   peer's certificate and host name against the authority of WebCaFile(), or the system's.
    // reply: receives a malloc'd block of *replySize bytes, not NUL-terminated; the caller frees
    //   it with free(). Null on failure.
    // oper: owner of the stop flag (may be null). verb: VerbPost (a JSON body) or VerbGet.
    // body: NUL-terminated bytes sent as the request body (GET too), or null for none.
    // errorText: on failure receives the fixed error text, possibly empty (may be null).
    // progress, context: GET only; progress is called once with (total, 0) before the body
    //   and after each chunk of at most 1024 bytes. GET succeeds only with a Content-Length
    //   that the received length matches.
    // httpStatus: receives the status of the reply's head, 0 when none came (may be null).
    static int HttpRequest(const QString& url, char** reply, CHttpOper* oper, int verb, const char* body,
                           uint32_t* replySize, QString* errorText, HttpProgressFn progress = nullptr,
                           void* context = nullptr, int* httpStatus = nullptr);

    // The POST form that the user account client uses: a JSON body, no progress.
    static int HttpRequest(const QString& url, char** reply, CHttpOper* oper, const char* body,
                           uint32_t* replySize, QString* errorText, int* httpStatus = nullptr)
    {
        return HttpRequest(url, reply, oper, VerbPost, body, replySize, errorText, nullptr, nullptr,
                           httpStatus);
    }

    // Test-only: shortens the connect time-out and the receive time-out (the longest a request
    // may wait on the peer, checked about once a second) of every later request, in ms;
    // (0, 0) restores 10000 ms and 20000 ms.
    static void SetTimeoutsForTesting(int connectMs, int receiveMs);

private:
    std::atomic<int32_t> m_nStop{0}; // non-zero: stop reading
};
