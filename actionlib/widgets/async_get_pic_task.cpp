/*
 * Runs one picture download on a pool worker: the constructor fills the record, Run downloads,
 * stores the local path and sends the record to the control, then reports to the test hook, which
 * all tasks share under a mutex.
 */
#include "actionlib/widgets/async_get_pic_task.h"

#include "actionlib/web/url_download.h"
#include "actionlib/widgets/widget_globals.h"
#include "platform/message.h"

#include <memory>
#include <mutex>

namespace
{

std::mutex g_hookMutex;
std::shared_ptr<AsyncGetPicTask::DoneHook> g_doneHook;

} // namespace

AsyncGetPicTask::AsyncGetPicTask(HWND control, const QString& url, const QString& folder, uint64_t request)
{
    m_param.hWnd = control;
    m_param.sUrl = url;
    m_param.sFolder = folder;
    m_param.nRequest = request;
}

void AsyncGetPicTask::Run()
{
    QString path;
    const bool fetched = DownloadUrlToFile(m_param.sUrl, m_param.sFolder, &path);
    if (fetched) {
        m_param.sLocalPath = path;
        // Synchronous: the record stays valid while the control reads it. A stale handle
        // (the control is gone) answers 0 without a call.
        qor::SendMessage(m_param.hWnd, WM_MSG_GETPICTASKPARAM, 0, reinterpret_cast<LPARAM>(&m_param));
    }
    std::shared_ptr<DoneHook> hook;
    {
        std::lock_guard lk(g_hookMutex);
        // The copied pointer keeps the hook alive if another thread replaces it; the call runs
        // outside the lock, so a hook may itself set a new one.
        hook = g_doneHook;
    }
    if (hook) (*hook)(m_param, fetched);
}

void AsyncGetPicTask::SetDoneHookForTesting(DoneHook hook)
{
    std::lock_guard lk(g_hookMutex);
    g_doneHook = hook ? std::make_shared<DoneHook>(std::move(hook)) : nullptr;
}
