#include "app/infopane/file_sock_manage_thread.h"

#include "app/infopane/show_orvel_info_impl.h"
#include "common/threadkit/qor_lock.h"

CFileSockManageThread::~CFileSockManageThread()
{
    StopReaper();
}

bool CFileSockManageThread::Start(CShowOrvelInfoImpl* pane)
{
    if (!pane) return false;
    m_pane = pane;
    m_wake.clear();
    m_running = true;
    return QORThread::Start();
}

void CFileSockManageThread::StopReaper()
{
    m_running = false;
    m_wake.set();
    Stop();
}

void CFileSockManageThread::Run()
{
    while (m_running) {
        reapPushes();
        reapReceives();
        qor::sleepFor(kPeriodMs, m_wake);
    }
}

void CFileSockManageThread::reapPushes()
{
    QORAutoLock lock(&m_pane->sessionLock());
    auto& list = m_pane->pushSessions();
    for (auto it = list.begin(); it != list.end();) {
        int state = TRANSFER_NOT_CONNECTED;
        (*it)->GetProgress(nullptr, nullptr, &state);
        if (state != TRANSFER_DONE && state != TRANSFER_FAILED) {
            ++it;
            continue;
        }
        (*it)->Release();
        it = list.erase(it);
        // One list request for every file that arrived, side-folder files included.
        if (state == TRANSFER_DONE)
            if (IShowOrvelInfoEvent* events = m_pane->frameEvents()) events->RequestActionList();
    }
}

void CFileSockManageThread::reapReceives()
{
    QORAutoLock lock(&m_pane->sessionLock());
    auto& list = m_pane->receiveSessions();
    for (auto it = list.begin(); it != list.end();) {
        int state = TRANSFER_NOT_CONNECTED;
        (*it)->GetProgress(nullptr, &state, nullptr);
        if (state != TRANSFER_DONE && state != TRANSFER_FAILED) {
            ++it;
            continue;
        }
        (*it)->Release();
        it = list.erase(it);
    }
}
