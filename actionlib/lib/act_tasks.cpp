/*
 * Carries out the list queries and package downloads and reports each outcome through notify. A
 * query fills a page on its own stack and sends its address, which works because observers are
 * called before Run returns. A download goes through DownloadTargetPath, which derives a folder
 * and file name from the URL, and then DownloadAndUnpack, which fetches into memory and stores the
 * result. The item's record in the two list files follows these steps.
 */
#include "actionlib/lib/act_tasks.h"

#include "actionlib/lib/act_list.h"
#include "actionlib/lib/act_update_mangr.h"
#include "actionlib/lib/library_web_api.h"
#include "actionlib/lib/registered_names.h"
#include "actionlib/lib/zip_unpack.h"
#include "actionlib/web/http_oper.h"
#include "actionlib/web/web_helpers.h"
#include "platform/file_write.h"
#include "uibase/message_box.h"
#include "uibase/thread_pool.h"

#include <QByteArray>
#include <QFileInfo>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{

// The reply of a request, freed with the object.
struct Reply {
    // Released with free, so it must hold a block from the C allocator or null, which free
    // ignores.
    char* data = nullptr;
    uint32_t size = 0;
    ~Reply() { std::free(data); }
};

QString fileNameOfUrl(const QString& url)
{
    QString path = url;
    const qsizetype fragment = path.indexOf(QLatin1Char('#'));
    if (fragment >= 0) path.truncate(fragment);
    const qsizetype query = path.indexOf(QLatin1Char('?'));
    if (query >= 0) path.truncate(query);
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// Only the last extension goes: "a.tar.gz" gives "a.tar", and ".zip" gives an empty name, which
// DownloadTargetPath refuses.
QString baseName(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.left(dot);
}

bool isZip(const QString& target)
{
    const QString name = QFileInfo(target).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && name.mid(dot).compare(QLatin1String(".zip"), Qt::CaseInsensitive) == 0;
}

void notify(CActUpdateMangr* subject, UINT id, DWORD data, UINT wParam, LPARAM lParam)
{
    subject->NotifyObservers(int(id), data, wParam, lParam);
}

} // namespace

// ---- queries ----

CActQueryTask::CActQueryTask(CActUpdateMangr* subject, int sortKind, int actionType, int page, int pageSize,
                             DWORD requester)
    : CActThreadTask(subject), m_nSortKind(sortKind), m_nActionType(actionType), m_nPage(page),
      m_nPageSize(pageSize), m_dwRequester(requester)
{
}

void CActQueryTask::Run()
{
    ActListPage page;
    int totalPages = 0;
    // Any result other than 1 marks the page as failed, so an observer can tell a failed query
    // from a list that is merely empty.
    page.failed = QueryActionList(m_pSubject->HttpOper(), m_nSortKind, m_nActionType, m_nPage, m_nPageSize,
                                  page.items, totalPages) != 1;
    notify(m_pSubject, NOTIFY_MSG_ACTLIB_QUERYLIST_RECV, m_dwRequester, UINT(totalPages), LPARAM(&page));
}

CAppQueryTask::CAppQueryTask(CActUpdateMangr* subject, int appType, int page, int pageSize, DWORD requester)
    : CActThreadTask(subject), m_nAppType(appType), m_nPage(page), m_nPageSize(pageSize),
      m_dwRequester(requester)
{
}

void CAppQueryTask::Run()
{
    ActListPage page;
    page.failed = QueryAppList(m_pSubject->HttpOper(), m_nAppType, m_nPage, m_nPageSize, page.items) != 1;
    notify(m_pSubject, NOTIFY_MSG_APPLIB_QUERYLIST_RECV, m_dwRequester, 0, LPARAM(&page));
}

DWORD NewRequesterToken()
{
    static std::atomic<DWORD> next{0};
    DWORD token;
    // After the largest DWORD the counter wraps to 0, which is also the default requester of the
    // query tasks. The loop then takes the next value, 1.
    while ((token = ++next) == 0) {
    }
    return token;
}

// ---- download ----

CActDownloadTask::CActDownloadTask(CActUpdateMangr* subject, const ActItemData& item)
    : CActThreadTask(subject), m_item(item)
{
}

void CActDownloadTask::Run()
{
    // One copy of the paths serves the whole run. If SetActPath changes the folder during the
    // download, the package and both list records still belong to the same folder.
    const ActPaths paths = CurrentActPaths();
    const bool folderMade = CreateDirectoryPath(paths.actPath) == 1;
    AddActListItem(paths.downloadingInfoPath, m_item);
    notify(m_pSubject, NOTIFY_MSG_ACTLIB_DOWNLOAD_READY, 0, 1, LPARAM(&m_item));
    if (!folderMade) {
        qor::AfxMessageBox(QStringLiteral("create act dir failed"));
        notify(m_pSubject, NOTIFY_MSG_ACTLIB_DOWNLOAD_RESULT, 0, 0, LPARAM(&m_item));
        return;
    }

    QString target;
    int result = 0;
    // A refused target leaves result at 0, so the item is reported as failed without any request
    // being sent.
    if (DownloadTargetPath(paths.actPath, m_item.sDownloadUrl, &target))
        result = DownloadAndUnpack(m_pSubject->HttpOper(), m_item.sDownloadUrl, this, target);
    if (result == 1) {
        // Only a stored package moves the record. The GUID in m_item links the two steps: it was
        // written when the download began and finds the same record now.
        RemoveActListItem(paths.downloadingInfoPath, m_item);
        AddActListItem(paths.downloadedInfoPath, m_item);
    }
    notify(m_pSubject, NOTIFY_MSG_ACTLIB_DOWNLOAD_RESULT, 0, UINT(result), LPARAM(&m_item));
}

void CActDownloadTask::OnDownloadProgress(void* context, const QString&, int total, int received)
{
    auto* task = static_cast<CActDownloadTask*>(context);
    // Without a positive total there is no percentage to work out, and the division below would
    // have no meaning.
    if (!task || total <= 0) return;
    // In floating point: received * 100 passes the range of int from about 21 MB on.
    const double percent = double(received) * 100.0 / double(total);
    const int whole = int(percent);
    if (whole <= 0) task->m_nLastPercent = 0;
    // The exact percentage is compared with the last whole one sent. After 5, a report of 5.9
    // sends nothing, 6.0 sends 6, and a jump to 42.7 sends 42 once. Below 1 percent nothing is
    // sent, because the last value has just been set to 0.
    if (percent - task->m_nLastPercent >= 1.0) {
        task->m_nLastPercent = whole;
        notify(task->m_pSubject, NOTIFY_MSG_ACTLIB_DOWNLOAD_PROGRESS, 0, task->m_item.nItemId, LPARAM(whole));
    }
}

void AddDownloadTask(const ActItemData& item)
{
    g_threadpool.AddTask(new CActDownloadTask(&g_actUpdateMangr, item));
}

bool DownloadTargetPath(const QString& actPath, const QString& url, QString* target)
{
    const QString fileName = fileNameOfUrl(url);
    const QString base = baseName(fileName);
    // The item folder is a plain name inside the action folder, never the folder itself or
    // its parent, and never one of its list files.
    if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String("..") ||
        base.contains(QChar(0)) || base == QLatin1String("downloadedinfo.xml") ||
        base == QLatin1String("downloadinginfo.xml") || base == QLatin1String("InstalledApk.xml"))
        return false;
    QString folder = actPath;
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    *target = folder + base + QLatin1Char('/') + fileName;
    return true;
}

int DownloadAndUnpack(CHttpOper* oper, const QString& url, CActDownloadTask* task, const QString& target)
{
    // Kept in a variable because the request gets a bare pointer into it through c_str.
    const std::string body = DownloadRequestBody();
    // Its destructor frees the reply on each return below, including the failed ones.
    Reply reply;
    if (!CHttpOper::HttpRequest(url, &reply.data, oper, CHttpOper::VerbGet, body.c_str(), &reply.size,
                                nullptr, task ? &CActDownloadTask::OnDownloadProgress : nullptr, task))
        return 0; // an empty body succeeds with no block

    const QString folder = QFileInfo(target).path();
    // The archive is unpacked straight from memory, so the ".zip" at target is never written;
    // target only supplies the folder.
    if (isZip(target)) return UnpackZipFromMemory(reply.data, reply.size, folder) ? 1 : 0;
    if (CreateDirectoryPath(folder) != 1) return 0;
    // fromRawData does not copy the bytes. That works because reply outlives the write.
    return qor::writeWholeFile(target, QByteArray::fromRawData(reply.data, qsizetype(reply.size))) ? 1 : 0;
}
