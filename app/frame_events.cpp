#include "app/frame_events.h"

void CMainFrameEvents::OnLoginChanged(QString menuCaption, QString itemCaption, BOOL loggedIn)
{
    m_loggedIn = loggedIn != 0;
    if (m_relabelLogin) m_relabelLogin(menuCaption, itemCaption);
}
