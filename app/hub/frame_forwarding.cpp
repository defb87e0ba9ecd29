// The main frame's events that reach the online-info pane, the 3D view and the robot session.
#include "app/frame_components.h"
#include "app/frame_events.h"
#include "common/main_frame.h"
#include "platform/message.h"

// Passes events between the robot session, the online-info pane and the 3D view. Answers from the
// session go to the pane or the view; requests from the user interface go to the session, which
// session() looks up afresh for each call. Where the components, the session or the receiver are
// absent, nothing is passed on. File transfers take one more step: prepareTransfer() checks the
// connection and settles the address before the pane gets the target.
CIQORSocketSession* CMainFrameEvents::session() const
{
    return m_components ? m_components->session() : nullptr;
}

void CMainFrameEvents::OnActionList(const std::list<QString>* names)
{
    if (IShowOrvelInfo* pane = m_components ? m_components->onlineInfo() : nullptr)
        pane->ShowActionList(names);
}

void CMainFrameEvents::OnActionFileList(const std::list<QString>* files)
{
    if (IShowOrvelInfo* pane = m_components ? m_components->onlineInfo() : nullptr)
        pane->FetchActionFiles(files);
}

// Returns false without components or the connected flag, so callers can use m_components
// unchecked after a true. Over USB the robot is reached through the loopback address: the address
// is overwritten and the port forwarded under the same number, for example 6000 to 6000. Over
// other links the given address stays.
bool CMainFrameEvents::prepareTransfer(int32_t port, QString* address)
{
    if (!m_components || !m_components->connected()) return false;
    if (m_components->linkKind() == kLinkKindUsb) {
        *address = m_components->loopbackAddress();
        if (IQORUsbDetection* detection = m_components->detection()) detection->Forward(port, port);
    }
    return true;
}

void CMainFrameEvents::OnSendFileReady(FileSendTarget* target)
{
    // The null test comes first because the arguments of the call already read the target.
    if (!target || !prepareTransfer(target->port, &target->address)) return;
    if (IShowOrvelInfo* pane = m_components->onlineInfo()) pane->StartSendFile(target);
}

void CMainFrameEvents::OnFetchFileReady(FileFetchSource* source)
{
    IShowOrvelInfo* pane = m_components ? m_components->onlineInfo() : nullptr;
    // The pane is tested before prepareTransfer(), so no port is forwarded when nobody can take
    // the file. On each refusal the source is freed here, and deleting a null one does nothing;
    // otherwise it goes to the pane.
    if (!source || !pane || !prepareTransfer(source->port, &source->address)) {
        delete source;
        return;
    }
    pane->StartFetchFile(source);
}

void CMainFrameEvents::OnSendFirmwareReady(FileSendTarget* target)
{
    if (!target || !prepareTransfer(target->port, &target->address)) return;
    if (IShowOrvelInfo* pane = m_components->onlineInfo()) pane->StartSendFirmware(target);
}

void CMainFrameEvents::OnWifiList(std::vector<WifiInfo> list)
{
    if (IShowOrvelInfo* pane = m_components ? m_components->onlineInfo() : nullptr) pane->ShowWifiList(list);
}

void CMainFrameEvents::OnMotorAngle(uint32_t motorId, uint8_t angle)
{
    if (IQORRobot3dView* view = m_components ? m_components->view3d() : nullptr)
        view->SetMotorAngle(int(motorId), int(angle));
}

void CMainFrameEvents::RequestWifiList()
{
    if (CIQORSocketSession* s = session()) s->RequestWifiList();
}

void CMainFrameEvents::ConnectWifi(QString text1, QString text2, QString text3, bool flag)
{
    if (CIQORSocketSession* s = session()) s->ConnectWifi({text1, text2, text3, flag});
}

void CMainFrameEvents::RequestSendFile(QString folder, QString fileName, int32_t fileSize,
                                       int32_t messageType)
{
    if (CIQORSocketSession* s = session()) s->RequestSendFile(folder, fileName, fileSize, messageType);
}

void CMainFrameEvents::SendString(QString text, int32_t messageType)
{
    if (CIQORSocketSession* s = session()) s->SendString(text, messageType);
}

void CMainFrameEvents::PlayAction(QString actionName)
{
    if (CIQORSocketSession* s = session()) s->PlayAction(actionName);
}

void CMainFrameEvents::DeleteAction(QString actionName)
{
    if (CIQORSocketSession* s = session()) s->DeleteAction(actionName);
}

void CMainFrameEvents::RequestActionList()
{
    if (CIQORSocketSession* s = session()) s->RequestActionList();
}

void CMainFrameEvents::RequestSendHeadFirmware(QString folder, QString fileName, int32_t fileSize,
                                               int32_t messageType)
{
    if (CIQORSocketSession* s = session())
        s->RequestSendHeadFirmware(folder, fileName, fileSize, messageType);
}

void CMainFrameEvents::RequestSendChestFirmware(QString folder, QString fileName, int32_t fileSize,
                                                int32_t messageType)
{
    if (CIQORSocketSession* s = session())
        s->RequestSendChestFirmware(folder, fileName, fileSize, messageType);
}

// ConnectionHub kills this timer when the version text arrives; if it runs out first, the user
// gets the no-head-board tip.
void CMainFrameEvents::QueryHeadVersion()
{
    // The reply timer runs also without a session: no answer is reported all the same.
    if (m_components) qor::SetTimer(m_components->frameWindow(), kTimerHeadVersion, kTimerHeadVersionMs);
    if (CIQORSocketSession* s = session()) s->QueryHeadVersion();
}

void CMainFrameEvents::QueryChestVersion()
{
    if (CIQORSocketSession* s = session()) s->QueryChestVersion();
}

void CMainFrameEvents::SendType48()
{
    if (CIQORSocketSession* s = session()) s->SendType48();
}

void CMainFrameEvents::StopPlay()
{
    if (CIQORSocketSession* s = session()) s->StopPlay();
}

void CMainFrameEvents::SetChargePlay(int32_t on)
{
    if (CIQORSocketSession* s = session()) s->SetChargePlay(on != 0);
}

void CMainFrameEvents::OnMotorAngleChanged(int motorId, int angle, int timeMs)
{
    CIQORSocketSession* s = session();
    // A session implies components, so the flag is read without a null test of its own. The flag
    // stays set while a lost link waits for its retry, so calls still reach the session then.
    if (s && m_components->connected()) s->SetMotorAngle(motorId, angle, timeMs);
}

void CMainFrameEvents::OnReadMotorAngle(int motorId)
{
    CIQORSocketSession* s = session();
    if (s && m_components->connected()) s->ReadMotorAngle(motorId);
}

void CMainFrameEvents::OnAllMotorAnglesChanged(const int* angles, int timeMs)
{
    // The session itself refuses it until its login.
    if (CIQORSocketSession* s = session()) s->SetAllMotorAngles(angles, timeMs);
}

void CMainFrameEvents::OnStopRobotPlay()
{
    CIQORSocketSession* s = session();
    // Goes out only while the remote-control flag is set, unlike StopPlay(), which needs just a
    // session.
    if (s && m_components->remoteControl()) s->StopPlay();
}
