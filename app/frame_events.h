// The seven event interfaces of the main frame, handed to its components as sub-objects of one
// object. The session's callbacks go to the online-info pane and the 3D view (a file the robot
// offers over USB is forwarded first), the pane's and the 3D view's requests go to the robot
// session, the login callback relabels the login menu; robot presence, a lost connection, a
// chosen template and the login component's connect request go to the frame's services
// (FrameServices); the rest are dropped.
//
// Rules: the session's, the discovery's and the detection object's callbacks run on their own
// threads and must not touch widgets; the others run on the user-interface thread. The
// forwarding reads the frame's components (attach()); without them every request is dropped.
#pragma once

#include "common/login.h"
#include "common/main_frame.h"
#include "common/robot3d_view.h"
#include "common/robot_broadcast.h"
#include "common/robot_session.h"
#include "common/tree_navigation.h"
#include "common/usb_detection.h"

#include <atomic>
#include <functional>

class FrameComponents;
class FrameServices;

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
    // The components the forwarding reaches (the frame's own; they outlive this object's use).
    void attach(FrameComponents* components) { m_components = components; }
    // The frame's services (null: those events are dropped); they outlive the session's threads.
    void setServices(FrameServices* services) { m_services = services; }
    // Also read on the session's threads.
    bool loggedIn() const { return m_loggedIn.load(); }
    void setLoggedIn(bool loggedIn) { m_loggedIn.store(loggedIn); }

    // IQORSocketSessionEvent (the session's threads)
    void OnActionList(const std::list<QString>* names) override;
    void OnActionFileList(const std::list<QString>* files) override;
    // Only while connected; over USB the target becomes the loopback address and its port is
    // forwarded to the same port of the robot.
    void OnSendFileReady(FileSendTarget* target) override;
    // As OnSendFileReady; the source is deleted when it is not passed on.
    void OnFetchFileReady(FileFetchSource* source) override;
    void OnSendFirmwareReady(FileSendTarget* target) override;
    void OnWifiList(std::vector<WifiInfo> list) override;
    void OnMotorAngle(uint32_t motorId, uint8_t angle) override;
    void OnRobotPresence(int presence, const char* address) override;
    void OnConnectionLost() override;
    void OnFileSent() override {}
    void OnFileReceived() override {}
    void OnFileSendProgress(QString, int, float, int, int) override {}
    void OnFileReceiveProgress(QString, int, float, int, int) override {}
    void OnReserved() override {}
    void OnFirmwareReply(int, int) override {}

    // IShowOrvelInfoEvent: each goes to the session when there is one.
    void RequestWifiList() override;
    void ConnectWifi(QString text1, QString text2, QString text3, bool flag) override;
    void RequestSendFile(QString folder, QString fileName, int32_t fileSize, int32_t messageType) override;
    void SendString(QString text, int32_t messageType) override;
    void PlayAction(QString actionName) override;
    void DeleteAction(QString actionName) override;
    void RequestActionList() override;
    void RequestSendHeadFirmware(QString folder, QString fileName, int32_t fileSize,
                                 int32_t messageType) override;
    void RequestSendChestFirmware(QString folder, QString fileName, int32_t fileSize,
                                  int32_t messageType) override;
    void OnUnused9(QString, QString, int32_t, int32_t) override {}
    // Starts the frame's reply timer (kTimerHeadVersion) first, also without a session.
    void QueryHeadVersion() override;
    void QueryChestVersion() override;
    void SendType48() override;
    void StopPlay() override;
    void SetChargePlay(int32_t on) override;

    // IQORRobot3dViewEvent (user-interface thread): single motors only while connected, all
    // motors whenever there is a session, the stop only under remote control.
    void OnMotorAngleChanged(int motorId, int angle, int timeMs) override;
    void OnReadMotorAngle(int motorId) override;
    void OnAllMotorAnglesChanged(const int* angles, int timeMs) override;
    void OnStopRobotPlay() override;

    // IQORUsbAdbEvent: the frame's does nothing.
    void OnUsbAdbEvent(int) override {}

    // IQORBroadcastEvent
    void OnRobotFound(QString, QString, QString, QString) override {}

    // ITreeNavigationEvent
    bool OnTemplateChosen(const char* data, int32_t length, const QPoint* screenPoint, QString path) override;

    // ILoginEvent: stores the flag and relabels the login menu (its second item takes the text
    // of "ID_MENU_DOWNLOAD").
    void OnLoginChanged(QString menuCaption, QString itemCaption, BOOL loggedIn) override;
    void OnConnectSession(QString text, int number) override;
    void OnAccountInfo(QString, int) override {}

private:
    CIQORSocketSession* session() const;
    // Over the USB link: the loopback address as the target and its port forwarded.
    bool prepareTransfer(int32_t port, QString* address);

    FrameComponents* m_components = nullptr;
    LoginCaptions m_relabelLogin;
    FrameServices* m_services = nullptr;
    std::atomic<bool> m_loggedIn{false};
};
