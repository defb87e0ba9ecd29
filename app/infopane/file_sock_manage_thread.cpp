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

namespace
{
// One pass over a session list: the sessions that finished or failed are released and removed,
// each finished one also handed to done.
template <class Session, class StateOf, class Done>
void reap(std::list<Session*>& list, StateOf stateOf, Done done)
{
    for (auto it = list.begin(); it != list.end();) {
        const int state = stateOf(*it);
        if (state != TRANSFER_DONE && state != TRANSFER_FAILED) {
            ++it;
            continue;
        }
        (*it)->Release();
        it = list.erase(it);
        if (state == TRANSFER_DONE) done();
    }
}
} // namespace

void CFileSockManageThread::reapPushes()
{
    QORAutoLock lock(&m_pane->sessionLock());
    reap(
        m_pane->pushSessions(),
        [](CIQORFileDownloadSession* s) {
            int state = TRANSFER_NOT_CONNECTED;
            s->GetProgress(nullptr, nullptr, &state);
            return state;
        },
        // One list request for every file that arrived, side-folder files included.
        [this] {
            if (IShowOrvelInfoEvent* events = m_pane->frameEvents()) events->RequestActionList();
        });
}

void CFileSockManageThread::reapReceives()
{
    QORAutoLock lock(&m_pane->sessionLock());
    reap(
        m_pane->receiveSessions(),
        [](CIQORFileUpLoadSession* s) {
            int state = TRANSFER_NOT_CONNECTED;
            s->GetProgress(nullptr, &state, nullptr);
            return state;
        },
        [] {});
}
