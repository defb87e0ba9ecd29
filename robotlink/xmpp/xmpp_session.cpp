// The XMPP robot session: starting and stopping it, the send queue and the operations it does
// its own way (the shared ones are CRobotCommandSession's). The send thread's turn is in
// xmpp_session_send.cpp, the session thread and the robot's replies in xmpp_session_receive.cpp.
#include "robotlink/xmpp/xmpp_session.h"

#include "platform/text.h"
#include "robotlink/protocol/robot_requests.h"
#include "robotlink/protocol/session_message.h"
#include "robotlink/xmpp/app_info_record.h"
#include "robotlink/xmpp/xmpp_client.h"

#include <chrono>

namespace
{

const char* const kHeadFirmwareName = "OrvelII_HEAD_kernel.bin";
const char* const kChestFirmwareName = "OrvelII_CHEST_kernel.bin";

// Taken from the steady clock, so setting the wall clock cannot move m_lastSendMs backwards; the
// value is useful only as a difference.
int64_t nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool xmppSessionSends(int type)
{
    switch (type) {
    case RMT_TYPE_35:
    case RMT_UNINSTALL_APP:
    case RMT_INSTALL_APP:
        return true;
    default:
        return robotwire::tcpSessionSends(type);
    }
}

// For these types queueFrame attaches m_pendingFile and queues a TransferInit item in place of a
// plain Command.
bool announcesFile(int type)
{
    return type == RMT_SEND_ACTION_FILE || type == RMT_SEND_CHEST_FIRMWARE || type == RMT_SEND_HEAD_FIRMWARE;
}

// Id 42 with domain "d" gives "42@d/Smack". An empty domain gives an empty JID, which queueFrame
// and SendRaw treat as having no robot and refuse.
std::string jidOf(int id, const std::string& domain)
{
    return domain.empty() ? std::string() : std::to_string(id) + "@" + domain + "/Smack";
}

} // namespace

CQORXmppSessionImpl::CQORXmppSessionImpl() : m_settings(loadXmppSettings()) {}

CQORXmppSessionImpl::~CQORXmppSessionImpl()
{
    // The flag goes up before the threads are waited for, so that Run leaves its receive loop. The
    // client goes last because Run and ProcessOne both use it.
    m_stop = true;
    WakePauses();
    Stop();
    m_sendThread.End();
    clearQueue();
    delete m_client; // no thread uses it any more
}

// ---- starting and stopping ----

bool CQORXmppSessionImpl::Connect(const char* target, int number, HWND notifyWnd,
                                  IQORSocketSessionEvent* events)
{
    if (!BeginConnect()) return false;
    // Run reads these fields without the lock, so they have to be in place before Start.
    m_password = target ? target : "";
    m_userId = number;
    m_notifyWnd = notifyWnd;
    m_events = events;
    m_settings = loadXmppSettings();
    if (!m_client) {
        m_client = new CQORXmppClient;
        m_client->SetSession(this);
    }
    {
        QORAutoLock lock(&m_queueLock);
        // A new connection: the robot has to accept remote control again.
        m_mode = Mode::Control;
        // An announcement made on the previous connection must not let SendFile answer a request
        // on this one.
        m_hasAnnouncedFile = false;
        // SetRobotId may have run earlier, under the settings loaded then, so both JIDs are
        // rebuilt with the domain just read. If no id was ever set, m_robotJid is still empty and
        // messages are refused.
        if (m_robotIdSet) {
            m_robotJid = jidOf(m_robotId, m_settings.robotDomain);
            m_ownJid = jidOf(m_userId, m_settings.robotDomain);
        }
        m_client->SetPeerJid(m_robotJid);
    }
    // Run leaves the flag set on every way out. Unless it is cleared before the threads begin, the
    // next Run would skip its receive loop.
    m_stop = false;
    m_sendThread.Begin(this);
    // True does not mean logged in: the login happens later in Run, which posts
    // SESSION_DISCONNECTED if it fails.
    return Start();
}

// Ends remote control but leaves the threads and the XMPP login running, so StartControl can
// follow without a new Connect. The "stop" stanza goes straight to the client, because a queued
// Control item always becomes "start". With no connection or no robot nothing is posted, and the
// result is still true.
bool CQORXmppSessionImpl::Disconnect()
{
    std::string to;
    {
        QORAutoLock lock(&m_queueLock);
        m_queue.clear();
        // Remote control ends: what follows is refused until the robot accepts it again.
        m_mode = Mode::Control;
        to = m_robotJid;
    }
    if (m_client && m_connected && !to.empty()) {
        CQORMyStanza stop;
        stop.setId(stanza::kStopId);
        stop.setTitle(stanza::kControl);
        stop.setMessages("stop");
        stop.setHashValue(stanza::kStopHash);
        m_client->Post(stop, to);
    }
    return true;
}

void CQORXmppSessionImpl::StopThreadsNow()
{
    // The session thread sees the flag within one receive turn and closes the connection
    // itself: nothing else ever calls into the connection while it receives.
    m_stop = true;
    WakePauses();
    Stop();
    m_sendThread.End();
    clearQueue();
    // Emptied only after the send thread has ended; before that, ProcessOne could still post
    // another stanza into it.
    if (m_client) m_client->ClearOutbox();
}

// ---- the send queue ----

void CQORXmppSessionImpl::SetConnected(bool connected)
{
    // queueFrame tests m_connected under this same lock, so no message can slip in between the
    // flag going false and the queue being cleared.
    QORAutoLock lock(&m_queueLock);
    m_connected = connected;
    if (!connected) m_queue.clear(); // nothing queued can reach the robot any more
}

void CQORXmppSessionImpl::clearQueue()
{
    QORAutoLock lock(&m_queueLock);
    m_queue.clear();
    m_connected = false;
}

// Returns a copy, since SetRobotId may change the member from another thread as soon as the lock
// is released.
std::string CQORXmppSessionImpl::robotJid() const
{
    QORAutoLock lock(&m_queueLock);
    return m_robotJid;
}

bool CQORXmppSessionImpl::queueFrame(int messageType, std::vector<uint8_t> frame)
{
    QORAutoLock lock(&m_queueLock);
    // SendRecord has already looked at m_connected, but without the lock; this is the test that
    // decides. RMT_LOGIN then passes in either mode, as it is the request that leads to Command
    // mode.
    if (!m_connected || m_robotJid.empty()) return false;
    CDataSend item;
    if (messageType == RMT_LOGIN) {
        item.kind = CDataSend::Kind::Control;
    } else if (m_mode != Mode::Command) {
        return false; // the robot has not accepted remote control
    } else if (announcesFile(messageType)) {
        // A copy, so a later requestFile cannot alter an announcement already queued. The frame is
        // stored with it, but ProcessOne sends the announced name and size instead.
        item = m_pendingFile;
        item.kind = CDataSend::Kind::TransferInit;
    } else {
        item.kind = CDataSend::Kind::Command;
    }
    item.data.assign(frame.begin(), frame.end());
    m_queue.push_back(std::move(item));
    // The time of queueing; the stanza itself leaves later, on the session thread.
    m_lastSendMs = nowMs();
    return true;
}

bool CQORXmppSessionImpl::SendRaw(const char* data, int length)
{
    if (!data || length <= 0) return false;
    QORAutoLock lock(&m_queueLock);
    // Raw bytes carry no message type to tell a login by, so they are taken in Command mode only
    // and always travel as a command stanza.
    if (!m_connected || m_robotJid.empty() || m_mode != Mode::Command) return false;
    CDataSend item;
    item.kind = CDataSend::Kind::Command;
    item.data.assign(data, data + length);
    m_queue.push_back(std::move(item));
    m_lastSendMs = nowMs();
    return true;
}

bool CQORXmppSessionImpl::SendRecord(int messageType, const void* record)
{
    if (!m_connected || !xmppSessionSends(messageType)) return false;
    // The untyped record must point to an msgpack::sbuffer. Null is allowed and gives a frame
    // without payload.
    const auto* payload = static_cast<const msgpack::sbuffer*>(record);
    std::vector<uint8_t> frame = payload ? robotwire::buildMessageFrame(messageType, *payload)
                                         : robotwire::buildMessageFrame(messageType, nullptr, 0);
    return queueFrame(messageType, std::move(frame));
}

// ---- what the XMPP session does its own way ----

bool CQORXmppSessionImpl::LedsMaySend() const
{
    return m_connected;
}

// messageType must be one that announcesFile knows; with another the record would go out as a
// plain command and the file would not be announced. recordName goes into the record, while
// fileName stays in m_pendingFile as the local file that SendFile opens, so the two may differ for
// firmware.
bool CQORXmppSessionImpl::requestFile(const QString& folder, const QString& fileName,
                                      const QString& recordName, int fileSize, int messageType)
{
    const msgpack::sbuffer record = robotwire::packSendFileRequest(recordName, folder, uint32_t(fileSize));
    // Held across SendRecord: the announcement takes this file with it.
    QORAutoLock lock(&m_queueLock);
    // queueFrame takes m_queueLock again on this thread, so the lock has to be re-entrant. Letting
    // go of it earlier would allow another request to replace m_pendingFile before it is copied.
    m_pendingFile.folder = folder;
    m_pendingFile.fileName = qor::toUtf8(fileName);
    m_pendingFile.fileSize = fileSize;
    return SendRecord(messageType, &record);
}

bool CQORXmppSessionImpl::RequestSendFile(QString folder, QString fileName, int fileSize, int messageType)
{
    return requestFile(folder, fileName, fileName, fileSize, messageType);
}

bool CQORXmppSessionImpl::RequestSendHeadFirmware(QString folder, QString fileName, int fileSize,
                                                  int messageType)
{
    return requestFile(folder, fileName, QString::fromLatin1(kHeadFirmwareName), fileSize, messageType);
}

bool CQORXmppSessionImpl::RequestSendChestFirmware(QString folder, QString fileName, int fileSize,
                                                   int messageType)
{
    return requestFile(folder, fileName, QString::fromLatin1(kChestFirmwareName), fileSize, messageType);
}

void CQORXmppSessionImpl::SetRobotId(int robotId)
{
    QORAutoLock lock(&m_queueLock);
    m_robotId = robotId;
    // Connect tests this flag and not the number, so an id of 0 counts as set.
    m_robotIdSet = true;
    // ProcessOne reads the JID when it takes an item, so messages already queued go to the new
    // robot too.
    m_robotJid = jidOf(robotId, m_settings.robotDomain);
    m_ownJid = jidOf(m_userId, m_settings.robotDomain);
    // Before the first Connect there is no client yet; Connect hands it the JID then.
    if (m_client) m_client->SetPeerJid(m_robotJid);
}

void CQORXmppSessionImpl::StartControl()
{
    {
        QORAutoLock lock(&m_queueLock);
        // Dropping back first means that, even if control was already held, other messages are
        // refused until OnControlAccepted runs.
        m_mode = Mode::Control;
    }
    const msgpack::sbuffer record = robotwire::packLoginRecord(qor::toUtf8(m_settings.controlWord));
    SendRecord(RMT_LOGIN, &record);
}

void CQORXmppSessionImpl::InstallApp(QString appUrl)
{
    RobotAppInfo info;
    info.appUrl = appUrl.toUtf8();
    const msgpack::sbuffer record = robotwire::packRobotAppInfo(info);
    SendRecord(RMT_INSTALL_APP, &record);
}

void CQORXmppSessionImpl::UninstallApp(QString appName)
{
    {
        QORAutoLock lock(&m_queueLock);
        // Stored before the request goes out, because HandleOtherReply takes the name to remove
        // from the installed list from here and not from the robot's reply.
        m_appName = appName;
    }
    RobotAppInfo info;
    info.appName = appName.toUtf8();
    const msgpack::sbuffer record = robotwire::packRobotAppInfo(info);
    SendRecord(RMT_UNINSTALL_APP, &record);
}

bool CQORXmppSessionImpl::SendType35()
{
    const msgpack::sbuffer record = robotwire::packType35();
    return SendRecord(RMT_TYPE_35, &record);
}
