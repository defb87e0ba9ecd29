#include "app/infopane/file_sock_manage_thread.h"

#include "app/infopane/show_orvel_info_impl.h"
#include "platform/threadkit/qor_lock.h"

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
struct Progress {
    float done = 0.0f;
    int state = TRANSFER_NOT_CONNECTED;
};

// One pass over a session list: the sessions that finished or failed are released and removed,
// each finished one also handed to done; one that made no progress for the stall time is
// released and removed too, and its row failed as timed out.
template <class Session, class ProgressOf, class Done>
void reap(CShowOrvelInfoImpl* pane, std::list<Session*>& list, ProgressOf progressOf, Done done)
{
    qor::infopane::TransferWatch& watch = pane->transferWatch();
    const DWORD now = qor::tickCount();
    for (auto it = list.begin(); it != list.end();) {
        Session* session = *it;
        const Progress p = progressOf(session);
        const bool ended = p.state == TRANSFER_DONE || p.state == TRANSFER_FAILED;
        if (!ended && !watch.stalled(session, p.done, p.state, now)) {
            ++it;
            continue;
        }
        const TransferRow row = watch.take(session);
        // Released first: its thread reports nothing more into the row.
        session->Release();
        it = list.erase(it);
        if (!ended) {
            pane->failStalled(row);
        } else if (p.state == TRANSFER_DONE) {
            done();
        }
    }
}
} // namespace

void CFileSockManageThread::reapPushes()
{
    QORAutoLock lock(&m_pane->sessionLock());
    reap(
        m_pane, m_pane->pushSessions(),
        [](CIQORFileDownloadSession* s) {
            Progress p;
            s->GetProgress(&p.done, nullptr, &p.state);
            return p;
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
        m_pane, m_pane->receiveSessions(),
        [](CIQORFileUpLoadSession* s) {
            Progress p;
            s->GetProgress(&p.done, &p.state, nullptr);
            return p;
        },
        [] {});
}
