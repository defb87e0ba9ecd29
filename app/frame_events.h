// The seven event interfaces of the main frame, handed to its components as sub-objects of one
// object. For now only the login callback acts (the close uses it to put the login menu back);
// the others receive and drop their events until the connection hub and the frame services
// take them over.
//
// Rules: the session's, the discovery's and the detection object's callbacks run on their own
// threads and must not touch widgets; the others run on the user-interface thread.
#pragma once

#include "common/login.h"
#include "common/main_frame.h"
#include "common/robot3d_view.h"
#include "common/robot_broadcast.h"
#include "common/robot_session.h"
#include "common/tree_navigation.h"
#include "common/usb_detection.h"

#include <functional>

class CMainFrameEvents : public IQORSocketSessionEvent,
                         public IShowOrvelInfoEvent,
                         public IQORRobot3dViewEvent,
                         public IQORUsbAdbEvent,
                         public IQORBroadcastEvent,
                         public ITreeNavigationEvent,
                         public ILoginEvent
{
public:
    // Sets the login menu's captions: (top-level caption, first item's caption). User-interface
    // thread.
    using LoginCaptions = std::function<void(const QString& menu, const QString& item)>;

    void setLoginCaptions(LoginCaptions relabel) { m_relabelLogin = std::move(relabel); }
    bool loggedIn() const { return m_loggedIn; }

    // IQORSocketSessionEvent
    void OnActionList(const std::list<QString>*) override {}
    void OnActionFileList(const std::list<QString>*) override {}
    void OnSendFileReady(FileSendTarget*) override {}
    void OnFetchFileReady(FileFetchSource* source) override { delete source; }
    void OnSendFirmwareReady(FileSendTarget*) override {}
    void OnWifiList(std::vector<WifiInfo>) override {}
    void OnMotorAngle(uint32_t, uint8_t) override {}
    void OnRobotPresence(int, const char*) override {}
    void OnConnectionLost() override {}
    void OnFileSent() override {}
    void OnFileReceived() override {}
    void OnFileSendProgress(QString, int, float, int, int) override {}
    void OnFileReceiveProgress(QString, int, float, int, int) override {}
    void OnReserved() override {}
    void OnFirmwareReply(int, int) override {}

    // IShowOrvelInfoEvent
    void RequestWifiList() override {}
    void ConnectWifi(QString, QString, QString, bool) override {}
    void RequestSendFile(QString, QString, int32_t, int32_t) override {}
    void SendString(QString, int32_t) override {}
    void PlayAction(QString) override {}
    void DeleteAction(QString) override {}
    void RequestActionList() override {}
    void RequestSendHeadFirmware(QString, QString, int32_t, int32_t) override {}
    void RequestSendChestFirmware(QString, QString, int32_t, int32_t) override {}
    void OnUnused9(QString, QString, int32_t, int32_t) override {}
    void QueryHeadVersion() override {}
    void QueryChestVersion() override {}
    void SendType48() override {}
    void StopPlay() override {}
    void SetChargePlay(int32_t) override {}

    // IQORRobot3dViewEvent
    void OnMotorAngleChanged(int, int, int) override {}
    void OnReadMotorAngle(int) override {}
    void OnAllMotorAnglesChanged(const int*, int) override {}
    void OnStopRobotPlay() override {}

    // IQORUsbAdbEvent: the frame's does nothing.
    void OnUsbAdbEvent(int) override {}

    // IQORBroadcastEvent
    void OnRobotFound(QString, QString, QString, QString) override {}

    // ITreeNavigationEvent
    bool OnTemplateChosen(const char*, int32_t, const QPoint*, QString) override { return true; }

    // ILoginEvent: stores the flag and relabels the login menu (its second item takes the text
    // of "ID_MENU_DOWNLOAD").
    void OnLoginChanged(QString menuCaption, QString itemCaption, BOOL loggedIn) override;
    void OnConnectSession(QString, int) override {}
    void OnAccountInfo(QString, int) override {}

private:
    LoginCaptions m_relabelLogin;
    bool m_loggedIn = false;
};
