// The library manager: the one subject the library's panels observe, the owner of the web
// requests' CHttpOper, and the keeper of the action folder and its two list files.
//
// Rules:
// - g_actUpdateMangr lives as long as the library. Once the application object exists it reads
//   "ActPath" (LoadActPath) and starts the shared pool; when the library unloads it stops the
//   pool (waiting for running tasks) before the manager goes.
// - Notifications (act_tasks.h) are raised on pool threads, synchronously; what wParam and
//   lParam point to is valid during the call only.
// - g_sActPath, g_sDownloadedInfoPath and g_sDownloadingInfoPath are guarded by the manager's
//   lock: read them with CurrentActPaths(), change them with SetActPath(). A task copies them
//   when it starts, so a change affects the tasks started afterwards.
// - The same lock serialises every list-file operation (act_list.h). No notification is raised
//   while it is held, so the user-interface thread may take it.
// - RunQuery runs a list query on a thread of its own beside the shared pool, so a stalled query
//   holds up no other query and none of the pool's downloads and pictures. The manager waits for
//   its query threads before it goes (and the library before the pool stops).
#pragma once

#include "actionlib/web/http_oper.h"
#include "utility/qmlock.h"
#include "utility/qmobserver.h"

#include <QString>

#include <list>
#include <memory>
#include <mutex>

namespace qmLib
{
class IThreadTask;
}

class CActUpdateMangr : public qmLib::qmObserverSubjectBase
{
public:
    CActUpdateMangr();
    virtual ~CActUpdateMangr();

    // The stop flag of every request of the library (its tasks and the detail view's).
    CHttpOper* HttpOper() { return &m_httpOper; }
    // The lock of the paths and the list files (recursive). Held only for file and path work.
    qmLib::qmCriticalSection& ListLock() { return m_csList; }

    // Runs the task (a list query of this manager) on a new thread and deletes it there after
    // Run. Any thread; null is ignored.
    void RunQuery(qmLib::IThreadTask* task);
    // Waits until every query thread has ended; on a window thread the window messages keep
    // flowing meanwhile (a query's notification may be sent to one of its windows).
    void WaitForQueries();

private:
    struct QueryThread;
    // Joins the query threads that have ended, or all of them.
    void reapQueries(bool all);

    CHttpOper m_httpOper;
    qmLib::qmCriticalSection m_csList;
    std::mutex m_queryLock;
    std::list<std::unique_ptr<QueryThread>> m_queries;
};

// Holds a lock for its scope.
class ActLockHolder
{
public:
    explicit ActLockHolder(qmLib::qmCriticalSection& cs) : m_cs(cs) { m_cs.Lock(); }
    ~ActLockHolder() { m_cs.Unlock(); }
    ActLockHolder(const ActLockHolder&) = delete;
    ActLockHolder& operator=(const ActLockHolder&) = delete;

private:
    qmLib::qmCriticalSection& m_cs;
};

extern CActUpdateMangr g_actUpdateMangr;

// The action folder (absolute, UTF-8 on disk, ending in "/") and the two list files in it.
extern QString g_sActPath;
extern QString g_sDownloadedInfoPath;  // g_sActPath + "downloadedinfo.xml"
extern QString g_sDownloadingInfoPath; // g_sActPath + "downloadinginfo.xml"

struct ActPaths {
    QString actPath;
    QString downloadedInfoPath;
    QString downloadingInfoPath;
};

// The three paths, copied under the manager's lock. Any thread.
ActPaths CurrentActPaths();
// Reads "ActPath" of section "Config" in Robot/Config.ini: an empty or missing value becomes
// the program folder + "actlib/" and is written back; a relative one is taken below the
// program folder. Sets the three paths. Any thread.
void LoadActPath();
// The path button's choice: stores folder as "ActPath" and makes it the action folder (a
// trailing "/" is added when missing). False when Config.ini could not be written; the paths
// change all the same. An empty folder changes nothing (false). Any thread.
bool SetActPath(const QString& folder);
