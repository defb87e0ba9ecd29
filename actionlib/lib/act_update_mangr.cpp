/*
 * Runs list queries on threads of their own, holds the action folder's paths, and ties the manager
 * and the shared pool to the start of the application and the unloading of the library. A finished
 * query thread stays in m_queries until a later RunQuery or WaitForQueries joins it. Two locks
 * divide the state: m_queryLock guards the thread list, and the list lock guards the paths.
 */
#include "actionlib/lib/act_update_mangr.h"

#include "actionlib/web/web_helpers.h"
#include "actionlib/web/web_worker.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "uibase/thread_pool.h"

#include "platform/message.h"
#include "utility/qmthreadpool.h"

#include <QCoreApplication>
#include <QDir>

#include <atomic>
#include <thread>

// A std::thread cannot tell whether its function has ended, so the flag does. It lets reapQueries
// pick threads whose join will not hold up the caller.
struct CActUpdateMangr::QueryThread {
    std::thread thread;
    std::atomic<bool> finished{false};
};

CActUpdateMangr::CActUpdateMangr() = default;

CActUpdateMangr::~CActUpdateMangr()
{
    // Query tasks hold a plain pointer to their manager, so they must end before its members are
    // destroyed.
    WaitForQueries();
}

void CActUpdateMangr::RunQuery(qmLib::IThreadTask* task)
{
    if (!task) return;
    reapQueries(false);
    // Held until the thread is assigned. Otherwise WaitForQueries could take out an entry that has
    // no thread yet, and join would throw.
    std::lock_guard lock(m_queryLock);
    QueryThread* query = m_queries.emplace_back(std::make_unique<QueryThread>()).get();
    query->thread = std::thread([query, task] {
        std::unique_ptr<qmLib::IThreadTask> owned(task);
        owned->Run();
        // The task is destroyed before the flag is raised, so a finished query has no task code
        // left to run.
        owned.reset();
        query->finished = true;
    });
}

void CActUpdateMangr::WaitForQueries()
{
    reapQueries(true);
}

void CActUpdateMangr::reapQueries(bool all)
{
    // Entries are moved here under the lock and joined after it is released, so a long wait does
    // not block RunQuery on other threads. Splicing moves list nodes only, and the QueryThread
    // pointer held by the running thread stays valid.
    std::list<std::unique_ptr<QueryThread>> ended;
    {
        std::lock_guard lock(m_queryLock);
        for (auto it = m_queries.begin(); it != m_queries.end();) {
            // Taken before the splice, after which it would lead into the other list.
            auto next = std::next(it);
            if (all || (*it)->finished.load()) ended.splice(ended.end(), m_queries, it);
            it = next;
        }
    }
    const auto allEnded = [&] {
        for (const auto& q : ended)
            if (!q->finished.load()) return false;
        return true;
    };
    // A query may be sending its notification to a window of this thread: keep the messages
    // flowing while it ends. Without an application object (the library unloading) there is no
    // window left to send to.
    if (all && QCoreApplication::instance() && !allEnded()) qor::pumpingWait(allEnded);
    for (const auto& q : ended)
        q->thread.join();
}

CActUpdateMangr g_actUpdateMangr;

QString g_sActPath;
QString g_sDownloadedInfoPath;
QString g_sDownloadingInfoPath;

namespace
{

const QString kConfigSection = QStringLiteral("Config");
const QString kActPathKey = QStringLiteral("ActPath");

// An absolute folder with a trailing "/"; a relative one lies below the program folder.
QString folderPath(const QString& value)
{
    // A relative "songs" becomes GetModuleDir() + "songs/".
    QString path = QDir::isRelativePath(value) ? GetModuleDir() + value : value;
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    return path;
}

void setPaths(const QString& folder)
{
    // The three paths change under one lock, so CurrentActPaths cannot return a mix of old and
    // new.
    ActLockHolder hold(g_actUpdateMangr.ListLock());
    g_sActPath = folderPath(folder);
    g_sDownloadedInfoPath = g_sActPath + QStringLiteral("downloadedinfo.xml");
    g_sDownloadingInfoPath = g_sActPath + QStringLiteral("downloadinginfo.xml");
}

void startManager()
{
    // The paths are set before the pool starts, so its tasks do not find them empty.
    LoadActPath();
    g_threadpool.Run();
}

// Declared after the manager, so it ends first: no task or query runs once the manager is gone.
struct StopPoolAtUnload {
    ~StopPoolAtUnload()
    {
        qor::web::WaitForWebRequests();
        g_actUpdateMangr.WaitForQueries();
        g_threadpool.Stop();
    }
} g_stopPoolAtUnload;

} // namespace

// Placed below the manager and the constants because startManager uses them.
Q_COREAPP_STARTUP_FUNCTION(startManager)

ActPaths CurrentActPaths()
{
    ActLockHolder hold(g_actUpdateMangr.ListLock());
    return {g_sActPath, g_sDownloadedInfoPath, g_sDownloadingInfoPath};
}

void LoadActPath()
{
    const QString ini = qor::configIniPath();
    QString value = qor::GetPrivateProfileString(kConfigSection, kActPathKey, QString(), ini);
    if (value.isEmpty()) {
        value = GetModuleDir() + QStringLiteral("actlib/");
        qor::WritePrivateProfileString(kConfigSection, kActPathKey, value, ini);
    }
    setPaths(value);
}

bool SetActPath(const QString& folder)
{
    if (folder.isEmpty()) return false;
    // The full path is what gets stored. setPaths runs folderPath again, which leaves an absolute
    // path ending in "/" unchanged.
    const QString path = folderPath(folder);
    const bool written =
        qor::WritePrivateProfileString(kConfigSection, kActPathKey, path, qor::configIniPath());
    setPaths(path);
    return written;
}
