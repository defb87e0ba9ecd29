/*
 * Passes login, connect, presence, connection-loss and template callbacks on to the services or
 * the login menu, on the caller's thread.
 */
#include "app/frame_events.h"

#include "app/frame_services.h"

void CMainFrameEvents::OnLoginChanged(QString menuCaption, QString itemCaption, BOOL loggedIn)
{
    // Stored before the relabelling, so the caption handler already reads the new state.
    m_loggedIn.store(loggedIn != 0);
    if (m_relabelLogin) m_relabelLogin(menuCaption, itemCaption);
}

void CMainFrameEvents::OnConnectSession(QString text, int number)
{
    if (m_services) m_services->OnConnectSession(text, number);
}

void CMainFrameEvents::OnRobotPresence(int presence, const char* address)
{
    if (m_services) m_services->OnRobotPresence(presence, address);
}

void CMainFrameEvents::OnConnectionLost()
{
    if (m_services) m_services->OnConnectionLost();
}

bool CMainFrameEvents::OnTemplateChosen(const char* data, int32_t length, const QPoint* screenPoint,
                                        QString path)
{
    // Without services the drop still counts as handled.
    return m_services ? m_services->OnTemplateChosen(data, length, screenPoint, path) : true;
}
