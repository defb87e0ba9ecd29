/*
 * Builds signed JSON bodies, posts them to the library service and turns the replies into results.
 * Each request takes a fresh stamp, starts its body with the signed members, and goes through
 * postAndRead. That helper calls the reader even when the request failed, with null and 0, so the
 * failure value is decided in the reader alone. The body builders take the stamp as an argument,
 * so a fixed stamp gives a repeatable body. The replaceable clock is guarded by a mutex, as stamps
 * may be made on several threads.
 */
#include "actionlib/lib/library_web_api.h"

#include "actionlib/lib/library_reply.h"
#include "actionlib/web/http_oper.h"
#include "actionlib/web/json_body.h"
#include "actionlib/web/md5.h"
#include "actionlib/web/service_settings.h"
#include "actionlib/web/version_info.h"

#include <QFileInfo>

#include <cstdlib>
#include <mutex>
#include <optional>

namespace
{

std::mutex g_clockLock;
std::function<QDateTime()> g_clock;

QDateTime now()
{
    // The lock is held while the clock function runs and is not recursive, so that function must
    // not make a stamp or set the clock itself.
    std::lock_guard lock(g_clockLock);
    return g_clock ? g_clock() : QDateTime::currentDateTime();
}

// The FileVersion of the running program; empty when it has no version resource.
const QString& programVersion()
{
    // Looked up once, on first use, with initialisation that is safe between threads. An empty
    // result is kept too and is not tried again.
    static const QString version = [] {
        FileVersionStrings texts;
        // On Linux this link leads to the running executable; the canonical path is the real file
        // behind it.
        const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        return GetFileVersionStrings(self, &texts) ? texts[FVI_FileVersion] : QString();
    }();
    return version;
}

QString numberText(int value)
{
    return QString::number(value);
}

// The start of each body. Callers append their own members to the returned object, which keeps the
// common ones in front.
JsonBody signedBody(const LibraryRequestStamp& stamp)
{
    JsonBody body;
    body.text("appType", QStringLiteral("2"))
        .text("serviceVersion", stamp.version)
        .text("requestKey", stamp.key)
        .text("requestTime", stamp.time);
    return body;
}

// A member sent as text unless its value is the one that leaves it out.
void optional(JsonBody& body, const char* name, int value, int leftOutBy)
{
    // The value that leaves a member out differs by caller: an actionType of 0 is dropped from the
    // action list but sent for the app list, where -1 drops it.
    if (value != leftOutBy) body.text(name, numberText(value));
}

// "<Scheme>://<Host>:<port>/" + path (without its own leading "/").
QString serviceUrl(int port, const char* path)
{
    // The app list path begins with "/" and the action paths do not; dropping it here gives one
    // slash after the port in both cases. The path must not be null, as its first character is
    // read.
    return QStringLiteral("%1://%2:%3/").arg(LibraryServiceScheme(), LibraryServiceHost()).arg(port) +
           QLatin1String(path[0] == '/' ? path + 1 : path);
}

// The reply of one POST; nothing when the request failed.
std::optional<std::string> post(CHttpOper* oper, const QString& url, const std::string& body)
{
    char* reply = nullptr;
    uint32_t size = 0;
    const int ok =
        CHttpOper::HttpRequest(url, &reply, oper, CHttpOper::VerbPost, body.c_str(), &size, nullptr);
    std::optional<std::string> read;
    // Copied with its size, so NUL bytes survive until the reader cuts at them.
    if (ok && reply) read.emplace(reply, size);
    // Runs whether or not the request succeeded; free accepts null.
    std::free(reply);
    return read;
}

// The reply read by read(data, size); a failed request reads as no reply.
template <typename Read>
int postAndRead(CHttpOper* oper, const QString& url, const std::string& body, Read read)
{
    // The string must live until read returns, because read gets a pointer into it.
    const std::optional<std::string> reply = post(oper, url, body);
    return reply ? read(reply->data(), reply->size()) : read(nullptr, 0);
}

// The one request value picks the path, the body and the meaning of the reply codes, so the three
// stay in step. Add, for example, posts to qor/collect/add with the type and takes "4200" as 0.
int collect(CHttpOper* oper, CollectRequest request, int actionId, int userId)
{
    const char* path = request == CollectRequest::Add      ? kLibPathCollectAdd
                       : request == CollectRequest::Cancel ? kLibPathCollectCancel
                                                           : kLibPathCollectFind;
    // Only add and cancel name the kind of what is collected (1, an action).
    const std::string body =
        CollectBody(MakeLibraryRequestStamp(), request != CollectRequest::Find, actionId, userId);
    return postAndRead(oper, LibraryActionUrl(path), body, [request](const char* data, size_t size) {
        return ReadCollectReply(request, data, size);
    });
}

} // namespace

LibraryRequestStamp MakeLibraryRequestStamp(const QDateTime& time, const QByteArray& signKey,
                                            const QString& version)
{
    const QDate d = time.date();
    const QTime t = time.time();
    LibraryRequestStamp stamp;
    stamp.version = version;
    // Zero padding keeps each part at a fixed width: 07:08:09 becomes 070809, not 789.
    stamp.time = QString::asprintf("%04d%02d%02d%02d%02d%02d", d.year(), d.month(), d.day(), t.hour(),
                                   t.minute(), t.second());
    // The digest covers the very digits sent as requestTime, with the key in front. Changing the
    // format or the order on one side only would make the signature differ.
    const QByteArray signedText = signKey + stamp.time.toLatin1();
    uint8_t digest[16];
    Md5Digest(signedText.constData(), size_t(signedText.size()), digest);
    stamp.key = Md5ToHex(digest);
    return stamp;
}

LibraryRequestStamp MakeLibraryRequestStamp()
{
    // Clock and key are read again at each call; only the version is cached.
    return MakeLibraryRequestStamp(now(), LibrarySignKey(), programVersion());
}

void SetLibraryClockForTesting(std::function<QDateTime()> clock)
{
    std::lock_guard lock(g_clockLock);
    g_clock = std::move(clock);
}

std::string GetRequestHeader(const LibraryRequestStamp& stamp)
{
    const std::string body = signedBody(stamp).str(); // "{...}"
    // Drops the outer braces. The body holds four members, so both are there to drop.
    return body.substr(1, body.size() - 2);
}

std::string GetRequestHeader()
{
    return GetRequestHeader(MakeLibraryRequestStamp());
}

std::string ActionListBody(const LibraryRequestStamp& stamp, int actionType, int page, int pageSize)
{
    JsonBody body = signedBody(stamp);
    optional(body, "actionType", actionType, 0);
    body.text("page", numberText(page));
    optional(body, "pageSize", pageSize, -1);
    return body.str();
}

std::string AppListBody(const LibraryRequestStamp& stamp, int appType, int page, int pageSize)
{
    JsonBody body = signedBody(stamp);
    // The app type travels under the name "actionType", the same as in the action list.
    optional(body, "actionType", appType, -1);
    body.text("page", numberText(page));
    optional(body, "pageSize", pageSize, -1);
    return body.str();
}

std::string ActionDetailBody(const LibraryRequestStamp& stamp, int actionId, int userId)
{
    JsonBody body = signedBody(stamp);
    optional(body, "actionId", actionId, -1);
    // Sent whatever its value, so a userId of -1 goes out as "-1".
    body.text("userId", numberText(userId));
    return body.str();
}

std::string PraiseBody(const LibraryRequestStamp& stamp, int actionId, int userId)
{
    JsonBody body = signedBody(stamp);
    // No member is optional here: both ids are sent even when they are -1.
    body.text("praiseObjectId", numberText(actionId))
        .text("praiseUserId", numberText(userId))
        .text("praiseType", QStringLiteral("1"));
    return body.str();
}

std::string CollectBody(const LibraryRequestStamp& stamp, bool withType, int actionId, int userId)
{
    JsonBody body = signedBody(stamp);
    optional(body, "collectRelationId", actionId, -1);
    body.text("collectUserId", numberText(userId));
    if (withType) body.text("collectType", QStringLiteral("1"));
    return body.str();
}

std::string DownloadRequestBody()
{
    // The stamp is made here, so the body carries the time of this call.
    return signedBody(MakeLibraryRequestStamp()).str();
}

const char* ActionListPath(int sortKind)
{
    switch (sortKind) {
    // Kinds 0, 1 and 2 lead to the same request, since the sort kind appears nowhere but in the
    // path.
    case 0:
    case 1:
    case 2:
        return kLibPathActionList;
    case 3:
        return kLibPathActionListHot;
    case 4:
        return kLibPathActionListComment;
    default:
        return nullptr;
    }
}

QString LibraryActionUrl(const char* path)
{
    return serviceUrl(kLibraryActionPort, path);
}

QString LibraryAppListUrl()
{
    return serviceUrl(kLibraryAppPort, kLibPathAppList);
}

int QueryActionList(CHttpOper* oper, int sortKind, int actionType, int page, int pageSize,
                    std::vector<ActItemData>& list, int& totalPages)
{
    const char* path = ActionListPath(sortKind);
    // Checked before the URL is built, which needs a non-null path. Setting totalPages to 0
    // matches what ReadActionListReply does on failure.
    if (!path) {
        totalPages = 0;
        return 0;
    }
    const std::string body = ActionListBody(MakeLibraryRequestStamp(), actionType, page, pageSize);
    // Capturing by reference is sound because postAndRead calls the lambda before it returns.
    return postAndRead(oper, LibraryActionUrl(path), body, [&](const char* data, size_t size) {
        return ReadActionListReply(data, size, list, totalPages);
    });
}

int QueryAppList(CHttpOper* oper, int appType, int page, int pageSize, std::vector<ActItemData>& list)
{
    const std::string body = AppListBody(MakeLibraryRequestStamp(), appType, page, pageSize);
    return postAndRead(oper, LibraryAppListUrl(), body, [&](const char* data, size_t size) {
        // appType is both the filter sent and the nType of the items. With -1 the filter is left
        // out, but the items still get -1.
        return ReadAppListReply(data, size, appType, list);
    });
}

// After a failed request both outputs keep the values the caller gave them.
int QueryActionDetail(CHttpOper* oper, int actionId, int userId, int& praiseCount, int& praised)
{
    return postAndRead(oper, LibraryActionUrl(kLibPathActionDetail),
                       ActionDetailBody(MakeLibraryRequestStamp(), actionId, userId),
                       [&](const char* data, size_t size) {
                           return ReadActionDetailReply(data, size, praiseCount, praised);
                       });
}

int PraiseAction(CHttpOper* oper, int actionId, int userId)
{
    return postAndRead(oper, LibraryActionUrl(kLibPathPraise),
                       PraiseBody(MakeLibraryRequestStamp(), actionId, userId), ReadPraiseReply);
}

int AddCollect(CHttpOper* oper, int actionId, int userId)
{
    return collect(oper, CollectRequest::Add, actionId, userId);
}

int CancelCollect(CHttpOper* oper, int actionId, int userId)
{
    return collect(oper, CollectRequest::Cancel, actionId, userId);
}

// Test for 1 rather than for non-zero: -1 stands for a failed request or an unexpected code, and
// would pass as collected.
int FindCollect(CHttpOper* oper, int actionId, int userId)
{
    return collect(oper, CollectRequest::Find, actionId, userId);
}
