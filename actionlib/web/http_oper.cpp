/*
 * Performs one blocking HTTP GET or POST through libcurl and gathers the reply in a growing block
 * of memory. HttpRequest checks the verb and URL, makes the handle and gives a Transfer to
 * perform, which sets the options and runs it. Meanwhile onData checks the reply's head when the
 * first bytes arrive and then appends data, and onTick looks for a stop or a stall. Both report
 * through the Transfer, so perform reads its flags before the libcurl result. HttpRequest finally
 * hands the block to the caller or frees it.
 */
#include "actionlib/web/http_oper.h"

#include "actionlib/web/curl_setup.h"
#include "actionlib/web/service_settings.h"

#include <QUrl>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace
{

const char16_t kErrMethod[] = u"method not support";
const char16_t kErrSetOption[] = u"SetOption出错";
const char16_t kErrUrl[] = u"URL出错";
const char16_t kErrConnection[] = u"GetHttpConnection出错";
const char16_t kErrOpenRequest[] = u"OpenRequest出错";
const char16_t kErrSend[] = u"SendRequest出错";
const char16_t kErrStatusQuery[] = u"QueryInfoStatusCode出错";
const char16_t kErrStatus[] = u"访问出错";
const char16_t kErrLengthQuery[] = u"QueryInfo出错";
const char16_t kErrLengthZero[] = u"文件长度错误";
const char16_t kErrMemory[] = u"内存分配失败";
const char16_t kErrLengthMismatch[] = u"接收文件长度错误";

const char kGetAccept[] = "Accept: */*";
const char kGetAgent[] = "User-Agent:HttpClient";
const char kPostAccept[] = "Accept:*/*";
const char kPostAgent[] = "User-Agent:Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1;SV1)";
const char kPostType[] = "Content-Type:application/json;charset=UTF-8";
const char kPostConnection[] = "Connection:Keep-Alive";

// One request in flight: what the callbacks need and what they found.
struct Transfer {
    CURL* curl = nullptr;
    CHttpOper* oper = nullptr;
    bool get = false;
    // Borrowed from HttpRequest's caller; valid throughout because the request finishes before
    // that call returns.
    const QString* url = nullptr;
    HttpProgressFn progress = nullptr;
    void* context = nullptr;

    bool started = false; // status and length checked, first progress call made
    int contentLength = 0;
    // Grown with malloc and realloc, without a terminating zero; total is its only length.
    char* block = nullptr;
    size_t total = 0;
    bool failed = false;  // a check failed; error holds its text
    bool stopped = false; // the stop flag ended the read
    long status = 0;      // of the reply's head; 0 without one
    QString error;
    // Starts counting when the Transfer is built, so time spent before the first byte counts as
    // well.
    qor::web::IdleWatch idle;

    void fail(const char16_t* text)
    {
        failed = true;
        error = QString::fromUtf16(text);
    }
    bool stopRequested() const { return oper && oper->IsStopped(); }
};

// The checks made once the reply's head is in: status 200, and for GET a usable length.
bool startReply(Transfer* t)
{
    // Set before the checks, so they run once per request whatever their outcome.
    t->started = true;
    long status = 0;
    if (curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK) {
        t->fail(kErrStatusQuery);
        return false;
    }
    t->status = status;
    if (status != 200) {
        t->fail(kErrStatus);
        return false;
    }
    // A POST reply needs no declared length: contentLength stays 0 and the size is whatever
    // arrives.
    if (!t->get) return true;
    // libcurl reports -1 when the reply declares no length, so a GET answered in chunks without
    // one fails here.
    curl_off_t length = -1;
    if (curl_easy_getinfo(t->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK || length < 0 ||
        length > INT_MAX) {
        t->fail(kErrLengthQuery);
        return false;
    }
    if (length == 0) {
        t->fail(kErrLengthZero);
        return false;
    }
    t->contentLength = int(length);
    if (t->progress) t->progress(t->context, *t->url, t->contentLength, 0);
    return true;
}

size_t onData(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    size_t len = size * count;
    // Returning 0 for an empty chunk equals its length and lets the transfer go on; the other
    // returns of 0 differ from len and make libcurl abort.
    if (len == 0) return 0;
    if (t->stopRequested()) {
        t->stopped = true;
        return 0;
    }
    if (!t->started && !startReply(t)) return 0;
    // The length travels as int (progress) and as a 32-bit count (the caller).
    if (len > size_t(INT_MAX) - t->total) {
        t->fail(kErrMemory);
        return 0;
    }
    // The result goes into a separate pointer because a failed realloc leaves the old block
    // allocated; t->block still holds it for HttpRequest to free.
    char* grown = static_cast<char*>(t->block ? std::realloc(t->block, t->total + len) : std::malloc(len));
    if (!grown) {
        t->fail(kErrMemory);
        return 0;
    }
    t->block = grown;
    std::memcpy(t->block + t->total, data, len);
    t->total += len;
    if (t->get && t->progress) t->progress(t->context, *t->url, t->contentLength, int(t->total));
    return len;
}

// Ends a request that is stopped, or that waits on the peer past the receive time-out.
int onTick(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent)
{
    auto* t = static_cast<Transfer*>(user);
    if (t->stopRequested()) {
        t->stopped = true;
        return 1;
    }
    // A non-zero return aborts the transfer. A stall sets no flag, so perform sorts it by status:
    // before a reply head it becomes the send error, later it fails without text.
    return t->idle.expired(received, sent) ? 1 : 0;
}

// Runs the request; the result and error are left in t.
bool perform(Transfer& t, const QByteArray& url, bool secure, int verb, const char* body)
{
    CURL* curl = t.curl;
    // Connect within its time-out; afterwards the progress callback ends a transfer that moves
    // no byte for the receive time-out (sending included).
    bool optionsOk =
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, qor::web::connectTimeoutMs()) == CURLE_OK;
    if (!optionsOk) {
        t.fail(kErrSetOption);
        return false;
    }
    // Redirects keep the scheme: a password posted over https never follows one to http.
    if (curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, secure ? "https" : "http") != CURLE_OK ||
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http") != CURLE_OK ||
        curl_easy_setopt(curl, CURLOPT_URL, url.constData()) != CURLE_OK) {
        t.fail(kErrUrl);
        return false;
    }
    if (secure && !qor::web::requireVerifiedPeer(curl, WebCaFile())) {
        t.fail(kErrSetOption);
        return false;
    }

    curl_slist* headers = nullptr;
    // A failed append returns null but leaves the list as it was, so headers keeps the old head
    // and can still be freed.
    auto add = [&headers](const char* line) {
        curl_slist* next = curl_slist_append(headers, line);
        if (next) headers = next;
        return next != nullptr;
    };
    // A name with nothing after the colon removes the header libcurl would add itself. Without
    // "Expect:" a larger body could first wait for the server's 100 reply.
    bool headersOk;
    if (verb == CHttpOper::VerbGet)
        headersOk = add(kGetAccept) && add(kGetAgent) && add("Content-Type:") && add("Expect:");
    else
        headersOk =
            add(kPostAccept) && add(kPostAgent) && add(kPostType) && add(kPostConnection) && add("Expect:");

    // libcurl keeps this pointer and does not copy the text, so body must outlive the transfer.
    // Its size comes from strlen, so it ends at the first zero byte; a null body is sent as zero
    // bytes.
    const char* sent = body ? body : "";
    bool requestOk = headersOk && curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers) == CURLE_OK &&
                     curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
                     curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L) == CURLE_OK &&
                     curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 1024L) == CURLE_OK &&
                     curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onData) == CURLE_OK &&
                     curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t) == CURLE_OK &&
                     curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onTick) == CURLE_OK &&
                     curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t) == CURLE_OK &&
                     curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
    if (requestOk && (verb == CHttpOper::VerbPost || body)) {
        // Setting POSTFIELDS turns the request into a POST, so a GET with a body needs its method
        // name put back.
        if (verb == CHttpOper::VerbGet)
            requestOk = curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "GET") == CURLE_OK;
        requestOk =
            requestOk &&
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(std::strlen(sent))) == CURLE_OK &&
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, sent) == CURLE_OK;
    }
    if (!requestOk) {
        curl_slist_free_all(headers);
        t.fail(kErrOpenRequest);
        return false;
    }

    CURLcode rc = curl_easy_perform(curl);
    // Freed only now because libcurl reads the list during the transfer without copying it.
    curl_slist_free_all(headers);

    // The callbacks' own verdict comes first: their abort also shows up in rc, where the reason
    // would be lost.
    if (t.failed) return false;
    if (t.stopped) return false; // stopped: no text
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    t.status = status;
    if (status == 0) {
        t.fail(kErrSend); // no reply head: no connection, refused, time-out, or nothing sent back
        return false;
    }
    // onData never got as far as the checks if no body came. An empty 404 reply thus still gets
    // the status error, and a GET declaring length 0 the length error.
    if (!t.started && !startReply(&t)) return false;
    if (t.total == 0) return false; // an empty reply is a failure without text
    // With 1000 bytes declared and 600 received before a clean close, rc is CURLE_PARTIAL_FILE and
    // the mismatch text is set; a connection reset at the same point gives another code and no
    // text.
    if (t.get && (rc == CURLE_OK || rc == CURLE_PARTIAL_FILE) && t.total != size_t(t.contentLength)) {
        t.fail(kErrLengthMismatch);
        return false;
    }
    // Any other break while reading (time-out, reset, a reply cut short) fails without text.
    return rc == CURLE_OK;
}

} // namespace

int CHttpOper::HttpRequest(const QString& url, char** reply, CHttpOper* oper, int verb, const char* body,
                           uint32_t* replySize, QString* errorText, HttpProgressFn progress, void* context,
                           int* httpStatus)
{
    Transfer t;
    t.oper = oper;
    t.get = verb == VerbGet;
    t.url = &url;
    // Progress is reported for GET only, since its calls need the declared length.
    t.progress = t.get ? progress : nullptr;
    t.context = context;

    bool ok = false;
    if (verb != VerbPost && verb != VerbGet) {
        t.fail(kErrMethod);
    } else {
        // Clears a stop left by an earlier request on this object; a stop counts only when it is
        // set after this point.
        if (oper) oper->m_nStop.store(0);
        QUrl parsed(url, QUrl::TolerantMode);
        const QString scheme = parsed.scheme().toLower();
        const bool secure = scheme == QLatin1String("https");
        if (!parsed.isValid() || (scheme != QLatin1String("http") && !secure) || parsed.host().isEmpty()) {
            t.fail(kErrUrl);
        } else if (!qor::web::ensureCurl()) {
            t.fail(kErrSetOption);
        } else if (!(t.curl = curl_easy_init())) {
            t.fail(kErrConnection);
        } else {
            ok = perform(t, parsed.toEncoded(), secure, verb, body);
            curl_easy_cleanup(t.curl);
        }
    }

    // Written on failure as well: a 404 gives 404, and a request that got no reply head gives 0.
    if (httpStatus) *httpStatus = int(t.status);
    if (ok && reply) {
        *reply = t.block;
        // From here the caller owns the block, which came from malloc, and must use this size to
        // find its end.
        if (replySize) *replySize = uint32_t(t.total);
        return 1;
    }
    // Drops whatever a failed transfer had gathered, so a partial reply is not handed out;
    // replySize is left untouched. After a stop the error text is empty.
    std::free(t.block);
    if (reply) *reply = nullptr;
    if (errorText) *errorText = t.error;
    return 0;
}

void CHttpOper::SetTimeoutsForTesting(int connectMs, int receiveMs)
{
    qor::web::setTimeouts(connectMs, receiveMs);
}
