// The library's pool tasks: the list queries and the download, each telling the manager's
// observers its result.
//
// Notifications, NotifyObservers(id, dwData, wParam, lParam) on the task's pool thread:
//   NOTIFY_MSG_ACTLIB_QUERYLIST_RECV     dwData the requester's token, wParam the total pages,
//                                        lParam the page (ActListPage*)
//   NOTIFY_MSG_APPLIB_QUERYLIST_RECV     dwData the requester's token, wParam 0, lParam the page
//   NOTIFY_MSG_ACTLIB_DOWNLOAD_READY     wParam 1, lParam the task's item (ActItemData*)
//   NOTIFY_MSG_ACTLIB_DOWNLOAD_PROGRESS  wParam the item's nItemId, lParam the whole percent
//                                        (1 to 100, each at most once, rising)
//   NOTIFY_MSG_ACTLIB_DOWNLOAD_RESULT    wParam 1 success / 0 failure, lParam the task's item
// Pointers are valid during the call only. A failed query notifies an empty page marked failed
// and 0 pages. The panels run their queries with CActUpdateMangr::RunQuery, each on a thread of
// its own.
//
// A download: the action folder is made when missing (every level); the item is recorded in
// "downloadinginfo.xml"; READY; the package is fetched into the item folder (below); on
// success the record moves to "downloadedinfo.xml"; RESULT. An action folder that cannot be
// made shows the box "create act dir failed" and notifies RESULT 0. A failed download stays
// in "downloadinginfo.xml". There is no retry.
#pragma once

#include "common/actionlib.h"
#include "common/qor_types.h"
#include "utility/qmthreadpool.h"

#include <QString>

#include <vector>

class CActUpdateMangr;

// lParam of the list notifications: the page, and whether the query failed (no usable reply:
// no answer, an error status, or a reply that does not read as a list).
struct ActListPage {
    std::vector<ActItemData> items;
    bool failed = false;
};
class CHttpOper;

// A task of the library: it knows the subject that it notifies.
class CActThreadTask : public qmLib::IThreadTask
{
public:
    explicit CActThreadTask(CActUpdateMangr* subject) : m_pSubject(subject) {}

protected:
    CActUpdateMangr* m_pSubject;
};

// A page of the action list (QueryActionList of library_web_api.h).
class CActQueryTask : public CActThreadTask
{
public:
    // requester: a token of the panel that asks (NewRequesterToken), returned as dwData.
    CActQueryTask(CActUpdateMangr* subject, int sortKind, int actionType, int page, int pageSize,
                  DWORD requester = 0);
    void Run() override;

private:
    int m_nSortKind;
    int m_nActionType;
    int m_nPage;
    int m_nPageSize;
    DWORD m_dwRequester;
};

// A page of the app list (QueryAppList).
class CAppQueryTask : public CActThreadTask
{
public:
    CAppQueryTask(CActUpdateMangr* subject, int appType, int page, int pageSize, DWORD requester = 0);
    void Run() override;

private:
    int m_nAppType;
    int m_nPage;
    int m_nPageSize;
    DWORD m_dwRequester;
};

// The download of one item's package into the action folder.
class CActDownloadTask : public CActThreadTask
{
public:
    CActDownloadTask(CActUpdateMangr* subject, const ActItemData& item);
    void Run() override;

    const ActItemData& Item() const { return m_item; }
    // The progress callback of the request (context: the task). Notifies each whole percent
    // of received / total at most once; a report of 0 or less starts the count again.
    static void OnDownloadProgress(void* task, const QString& url, int total, int received);

private:
    ActItemData m_item;
    int m_nLastPercent = 0;
};

// A new token for a panel's queries; never 0. Any thread.
DWORD NewRequesterToken();

// Queues a download of a copy of item (its GUID kept) on the shared pool for g_actUpdateMangr.
void AddDownloadTask(const ActItemData& item);

// Where a download goes: actPath + base name + "/" + file name, the file name being the URL's
// last "/" segment (its query and fragment dropped) and the base name that name without its
// last extension (the whole name when it has no "."). False, and nothing in target, when the
// item folder would not lie strictly inside actPath ("", ".", "..", "...zip") or would take
// the name of one of the folder's list files.
bool DownloadTargetPath(const QString& actPath, const QString& url, QString* target);

// Fetches url (a GET with the signed common members as its body; progress to the task) and
// stores it at target: a ".zip" (any letter case) is unpacked into target's folder
// (zip_unpack.h) and not kept; anything else is written as target, its folder made first.
// 1 on success, 0 on failure. task may be null (no progress).
int DownloadAndUnpack(CHttpOper* oper, const QString& url, CActDownloadTask* task, const QString& target);
