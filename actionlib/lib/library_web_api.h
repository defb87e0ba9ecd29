// The requests of the library web service (internal to QORActionLib): the list queries and the
// package download of the library manager's tasks, and the detail, praise and collection
// requests of the action detail view.
//
// Rules:
// - Every request blocks on CHttpOper::HttpRequest with the caller's oper (its stop flag; may be
//   null) and keeps no state: any thread, several at once. No retries.
// - Addresses: "<Scheme>://<Host>:8080/" + the action or collection path, and
//   "<Scheme>://<Host>:8081/opencenter/app/accessGetListByPage", from [ActionLibrary] of
//   Robot/Config.ini, read at each request (service_settings.h). https checks the peer.
// - Bodies: one JSON object in UTF-8, the signed common members first, then the request's own
//   members in a fixed order, every value a JSON string ("page":"1"); a member left out takes
//   its comma with it. The signing key enters the digest only: never sent, logged or shown.
// - Replies are read by library_reply.h; a request that fails gives its operation's failure
//   result: an empty list with 0 pages, 0 for detail and praise, -1 for the collections.
#pragma once

#include "common/actionlib.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class CHttpOper;

inline constexpr int kLibraryActionPort = 8080;
inline constexpr int kLibraryAppPort = 8081;
inline constexpr char kLibPathActionList[] = "qor/action/getListByPage";
inline constexpr char kLibPathActionListHot[] = "qor/action/getListByPageHost";
inline constexpr char kLibPathActionListComment[] = "qor/action/getListByPageComment";
inline constexpr char kLibPathActionDetail[] = "qor/action/detail";
inline constexpr char kLibPathPraise[] = "qor/action/praise";
inline constexpr char kLibPathCollectAdd[] = "qor/collect/add";
inline constexpr char kLibPathCollectCancel[] = "qor/collect/cancel";
inline constexpr char kLibPathCollectFind[] = "qor/collect/find";
inline constexpr char kLibPathAppList[] = "/opencenter/app/accessGetListByPage";

// What signs one request: the program's FileVersion, the local time as 14 digits
// ("%Y%m%d%H%M%S") and the upper-case hexadecimal MD5 of the signing key followed by that time.
struct LibraryRequestStamp {
    QString version;
    QString time;
    QString key;
};
// From the given time, key and version.
LibraryRequestStamp MakeLibraryRequestStamp(const QDateTime& time, const QByteArray& signKey,
                                            const QString& version);
// From the request clock, [ActionLibrary] SignKey and the running program's version resource.
LibraryRequestStamp MakeLibraryRequestStamp();
// Test-only: the clock the stamps read; an empty function restores the local time. Any thread.
void SetLibraryClockForTesting(std::function<QDateTime()> clock);

// The common members, without braces:
// "appType":"2","serviceVersion":"...","requestKey":"...","requestTime":"..."
std::string GetRequestHeader(const LibraryRequestStamp& stamp);
std::string GetRequestHeader();

// The bodies. An actionType of 0 (actions) or -1 (apps), a pageSize of -1 and an id of -1 are
// left out.
std::string ActionListBody(const LibraryRequestStamp& stamp, int actionType, int page, int pageSize);
std::string AppListBody(const LibraryRequestStamp& stamp, int appType, int page, int pageSize);
std::string ActionDetailBody(const LibraryRequestStamp& stamp, int actionId, int userId);
std::string PraiseBody(const LibraryRequestStamp& stamp, int actionId, int userId);
// Add and cancel send "collectType":"1"; find does not.
std::string CollectBody(const LibraryRequestStamp& stamp, bool withType, int actionId, int userId);
// The body of a package download's GET: "{" + the common members + "}".
std::string DownloadRequestBody();

// The path of a sort kind: 0, 1, 2 the plain list, 3 hot, 4 most comments; null for others.
const char* ActionListPath(int sortKind);
// "<Scheme>://<Host>:8080/" + path.
QString LibraryActionUrl(const char* path);
QString LibraryAppListUrl();

// Sort kind as ActionListPath (another kind sends nothing and fails). Appends the page to list;
// totalPages takes "totalPage" when the reply has it (the caller starts it at 0) and is 0 after
// a failure. 1 when a usable reply came, else 0.
int QueryActionList(CHttpOper* oper, int sortKind, int actionType, int page, int pageSize,
                    std::vector<ActItemData>& list, int& totalPages);
// Every item of the page gets nType = appType. 1 / 0 as above.
int QueryAppList(CHttpOper* oper, int appType, int page, int pageSize, std::vector<ActItemData>& list);
// The praise count and whether this user praised the action, each changed only when the reply
// has it. 1 when a usable reply came, else 0.
int QueryActionDetail(CHttpOper* oper, int actionId, int userId, int& praiseCount, int& praised);
// 1 when the reply's "status" is true, else 0.
int PraiseAction(CHttpOper* oper, int actionId, int userId);
// 1 added ("0000"), 0 collected already ("4200"), -1 otherwise.
int AddCollect(CHttpOper* oper, int actionId, int userId);
// 1 cancelled ("0000"), -1 otherwise.
int CancelCollect(CHttpOper* oper, int actionId, int userId);
// 1 collected ("0000" with models), 0 not collected ("4200"), -1 otherwise.
int FindCollect(CHttpOper* oper, int actionId, int userId);
