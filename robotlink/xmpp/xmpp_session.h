// CQORXmppSessionImpl: the robot session carried through an XMPP server. Frames are the TCP
// session's; they travel as base64 text in stanzas to the robot's JID, after a remote-control
// handshake ("control" stanzas), and files travel in stanzas too.
//
// Rules:
// - Connect, Disconnect and Release belong to one controlling thread (the user-interface
//   thread) and are never called from an event handler. A Connect that arrives while one of
//   them waits for the threads (a status handler run by the wait) does nothing and returns
//   false. The other operations may be called from any thread: they only queue.
// - Connected means the XMPP login has succeeded and the connection holds. While it does not,
//   every operation that sends returns false and queues nothing.
// - Until the robot has accepted remote control ("start ok"), only the control request
//   (StartControl, RMT_LOGIN) is taken; every other message is refused (false). Disconnect
//   ends remote control: the next messages are refused until StartControl is accepted again.
// - The kind of stanza a message becomes (control, command, file announcement) is fixed when
//   it is queued; the file an announcement names is fixed with it.
// - Threads: the session thread runs the XMPP connection (login, receive, the robot's
//   replies, file transfers, events); the send thread turns the queue into stanzas. Events run
//   on the session thread. Status messages are posted to the notify window; none is posted
//   for an end that a stop request (Connect, Release) caused.
// - A server that has gone away never raises SIGPIPE: the session thread, the only one that
//   writes to the connection, blocks it.
#pragma once

#include "common/robot_session.h"
#include "common/robot_xmpp.h"
#include "platform/threadkit/qor_lock.h"
#include "platform/threadkit/qor_thread.h"
#include "robotlink/protocol/robot_command_session.h"
#include "robotlink/xmpp/xmpp_settings.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

class CQORXmppClient;

// One queued message and the stanza it becomes.
struct CDataSend {
    enum class Kind { Control, Command, TransferInit };
    Kind kind = Kind::Command;
    std::vector<char> data; // the whole frame
    // TransferInit: the file it announces.
    QString folder;
    std::string fileName; // UTF-8
    int32_t fileSize = 0;
};

class CQORXmppSessionImpl : public CRobotCommandSession, public QORThread
{
public:
    CQORXmppSessionImpl();
    virtual ~CQORXmppSessionImpl();

    // number: the user id; target: the login password.
    bool Connect(const char* target, int number, HWND notifyWnd, IQORSocketSessionEvent* events) override;
    bool Disconnect() override;
    bool SendRaw(const char* data, int length) override;
    // Each fixes the file its announcement will name; the firmware records carry the robot's
    // own firmware file name in place of the one given.
    bool RequestSendFile(QString folder, QString fileName, int fileSize, int messageType) override;
    bool RequestSendHeadFirmware(QString folder, QString fileName, int fileSize, int messageType) override;
    bool RequestSendChestFirmware(QString folder, QString fileName, int fileSize, int messageType) override;
    void SetRobotId(int robotId) override;
    void StartControl() override;
    void InstallApp(QString appUrl) override;
    void UninstallApp(QString appName) override;
    bool SendType35() override;

    // False while not connected, before the robot accepted control (all but RMT_LOGIN), with no
    // robot id set, and for a type this session does not send; otherwise queues the frame.
    bool SendRecord(int messageType, const void* record) override;

    // Called by the XMPP client on the session thread (and DispatchReply, one envelope from a
    // "command_rev").
    void SetConnected(bool connected);
    void OnControlAccepted(); // the robot's "start ok"
    void SendFile();          // the robot's "transfer_init_rev"
    void ReplyTransferInit();
    void ReplaceInstalledApps(const std::vector<QString>& names);
    void ForwardPresence(int presence, const char* jid);
    void ForwardFileReceived();
    void ForwardFileReceiveProgress(const QString& path, int done, float kbps, int total, int state);

    // The send thread: turns the oldest queued message into a stanza; false when none went.
    bool ProcessOne();
    int SendNext() override;

protected:
    void Run() override;
    // The LEDs send while the XMPP login holds.
    bool LedsMaySend() const override;
    // Being connected means the XMPP login holds; the robot's answer adds nothing to that.
    void HandleLoginReply(const uint8_t* p, size_t n) override;
    // A firmware send request is answered with two values (OnFirmwareReply), not a send target.
    void HandleFirmwareReply(const uint8_t* p, size_t n) override;
    // The robot's action list is what tells the user the robot is under control.
    void AfterActionList() override;
    // The app status and the uninstalled app.
    void HandleOtherReply(int type, const uint8_t* p, size_t n) override;
    void StopThreadsNow() override;

private:
    enum class Mode { Control, Command };

    bool queueFrame(int messageType, std::vector<uint8_t> frame);
    bool requestFile(const QString& folder, const QString& fileName, const QString& recordName, int fileSize,
                     int messageType);
    void clearQueue();
    std::string robotJid() const;

    std::deque<CDataSend> m_queue;
    mutable QORCritSec m_queueLock; // guards the queue, the mode, the JIDs and the transfer fields
    std::atomic<bool> m_connected{false};
    CProcessSendData m_sendThread;
    std::atomic<int64_t> m_lastSendMs{0};
    std::string m_password;
    std::string m_robotJid;
    std::string m_ownJid;
    int m_robotId = 0;
    bool m_robotIdSet = false;
    int m_userId = 0;
    Mode m_mode = Mode::Control;
    std::string m_replyId;
    // The file named by the next announcement, and the one the robot was last told of.
    CDataSend m_pendingFile;
    CDataSend m_announcedFile;
    bool m_hasAnnouncedFile = false;
    CQORXmppClient* m_client = nullptr;
    QString m_appName;
    XmppSettings m_settings;
};
