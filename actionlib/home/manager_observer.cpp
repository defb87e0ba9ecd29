/*
 * Relays the library manager's notifications to one window: ObserveManager stores the window's
 * handle before it subscribes, because OnNotify needs it from the first notification on, and Takes
 * decides which ones are sent.
 */
#include "actionlib/home/manager_observer.h"

#include "actionlib/home/list_reply.h"
#include "actionlib/lib/act_update_mangr.h"
#include "platform/message.h"

#include <QWidget>

CManagerObserver::~CManagerObserver()
{
    RemoveAllSubscribe();
}

void CManagerObserver::ObserveManager(QWidget* window)
{
    m_hRelay = qor::windowHandle(window);
    AddSubscribe(&g_actUpdateMangr, 0, TRUE);
}

bool CManagerObserver::Takes(UINT) const
{
    return true;
}

void CManagerObserver::OnNotify(const qmLib::qmObserverSubjectBase*, int msgId, DWORD dwData, UINT wParam,
                                LPARAM lParam)
{
    if (Takes(UINT(msgId))) SendNotification(m_hRelay, msgId, dwData, wParam, lParam);
}
