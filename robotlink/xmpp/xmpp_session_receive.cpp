// The session thread: the XMPP connection, the robot's replies, and the files that travel in
// stanzas.
#include "robotlink/xmpp/xmpp_session.h"

#include "robotlink/protocol/robot_replies.h"
#include "robotlink/xmpp/app_info_record.h"
#include "robotlink/xmpp/installed_apps.h"
#include "robotlink/xmpp/xmpp_base64.h"
#include "robotlink/xmpp/xmpp_client.h"
#include "robotlink/xmpp/xmpp_transfer.h"

#include <QFile>

#include <pthread.h>
#include <csignal>

namespace
{
// One receive turn: the longest a posted stanza or a stop request waits.
constexpr int kReceiveTurnMs = 20;
} // namespace

void CQORXmppSessionImpl::Run()
{
    // The XMPP library writes to its socket without MSG_NOSIGNAL, and every one of its writes
    // happens on this thread: with SIGPIPE blocked here, a server that has gone away makes the
    // write fail instead of ending the whole program.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

    if (!m_client->Login(m_userId, m_password, m_settings)) {
        if (!m_stop.exchange(true)) post(SESSION_DISCONNECTED, DISCONNECT_CONNECT_FAILED);
        return;
    }
    while (!m_stop) {
        if (!m_client->Receive(kReceiveTurnMs)) break;
    }
    // Closed here, on the only thread that is ever inside the connection.
    const bool stopRequested = m_stop.exchange(true);
    if (stopRequested) m_client->Disconnect();
    SetConnected(false);
    m_client->ClearOutbox();
    if (stopRequested) return;
    if (!m_client->LoginSucceeded())
        post(SESSION_DISCONNECTED, DISCONNECT_CONNECT_FAILED); // refused login, TLS or certificate
    else if (m_events)
        m_events->OnConnectionLost();
}

void CQORXmppSessionImpl::OnControlAccepted()
{
    {
        QORAutoLock lock(&m_queueLock);
        m_mode = Mode::Command;
    }
    RequestActionList();
}

// ---- the replies the XMPP session reads its own way ----

void CQORXmppSessionImpl::HandleLoginReply(const uint8_t*, size_t) {}

void CQORXmppSessionImpl::HandleFirmwareReply(const uint8_t* p, size_t n)
{
    if (const auto reply = robotwire::readFirmwareReply(p, n); reply && m_events)
        m_events->OnFirmwareReply(reply->first, reply->second);
}

void CQORXmppSessionImpl::AfterActionList()
{
    post(SESSION_LOGGED_IN);
}

void CQORXmppSessionImpl::HandleOtherReply(int type, const uint8_t* p, size_t n)
{
    switch (type) {
    case RMT_APP_STATUS:
        if (const auto info = robotwire::readRobotAppInfo(p, n);
            info && info->status >= kAppStatusFirstReported && info->status <= kAppStatusLastReported)
            post(SESSION_APP_STATUS, LPARAM(info->status));
        break;
    case RMT_APP_UNINSTALLED: {
        QString name;
        {
            QORAutoLock lock(&m_queueLock);
            name = m_appName;
        }
        if (xmppapps::removeInstalledApp(xmppapps::installedAppListPath(), name) !=
            xmppapps::RemoveResult::NotLoaded)
            post(SESSION_APP_LIST_CHANGED);
        break;
    }
    default:
        break; // replies to play, stop, LEDs, all angles and charge play carry nothing to act on
    }
}

void CQORXmppSessionImpl::SendFile()
{
    CDataSend file;
    std::string to;
    {
        QORAutoLock lock(&m_queueLock);
        if (!m_hasAnnouncedFile) return;
        file = m_announcedFile;
        to = m_robotJid;
    }
    const QString path = xmpptransfer::outgoingPath(file.folder, file.fileName);
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return;
    const int total = int(in.size());
    int done = 0;
    int32_t counter = 0;
    for (;;) {
        const QByteArray chunk = in.read(xmpptransfer::kChunkSize);
        if (chunk.isEmpty()) break;
        CQORMyStanza ext;
        ext.setId(stanza::kTransferId);
        ext.setTitle(stanza::kTransfer);
        ext.setHashValue(counter++);
        ext.setMessages(xmppwire::encodeBase64Lines(chunk.constData(), size_t(chunk.size())));
        if (m_stop || !m_client->Send(ext, to))
            return; // stopped, or the connection is gone: the file is not complete
        done += int(chunk.size());
        if (m_events) m_events->OnFileSendProgress(path, done, xmpptransfer::kRateValue, total, 1);
    }
    if (m_events) {
        m_events->OnFileSendProgress(path, done, xmpptransfer::kRateValue, done, 2);
        m_events->OnFileSent();
    }
}

void CQORXmppSessionImpl::ReplyTransferInit()
{
    CQORMyStanza ext;
    ext.setId(m_replyId);
    ext.setTitle(stanza::kTransferInitRecv);
    ext.setHashValue(stanza::kTransferInitRecvHash);
    ext.setMessages("ok");
    m_client->Send(ext, robotJid());
}

void CQORXmppSessionImpl::ReplaceInstalledApps(const std::vector<QString>& names)
{
    std::vector<xmppapps::InstalledApp> apps;
    apps.reserve(names.size());
    for (const QString& name : names)
        apps.push_back({name, xmppapps::kReportedAppSize});
    xmppapps::writeInstalledAppList(xmppapps::installedAppListPath(), apps);
}

void CQORXmppSessionImpl::ForwardPresence(int presence, const char* jid)
{
    if (m_events) m_events->OnRobotPresence(presence, jid);
}

void CQORXmppSessionImpl::ForwardFileReceived()
{
    if (m_events) m_events->OnFileReceived();
}

void CQORXmppSessionImpl::ForwardFileReceiveProgress(const QString& path, int done, float kbps, int total,
                                                     int state)
{
    if (m_events) m_events->OnFileReceiveProgress(path, done, kbps, total, state);
}
