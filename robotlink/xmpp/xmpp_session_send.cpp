// The send thread's turn: each queued message becomes one stanza of the kind fixed when it was
// queued, handed to the session thread, which sends it.
#include "robotlink/xmpp/xmpp_session.h"

#include "robotlink/xmpp/xmpp_base64.h"
#include "robotlink/xmpp/xmpp_client.h"
#include "robotlink/xmpp/xmpp_transfer.h"

namespace
{
constexpr int kIdleMs = 100;     // nothing was queued
constexpr int kAfterSendMs = 50; // pause behind every stanza
} // namespace

int CQORXmppSessionImpl::SendNext()
{
    return ProcessOne() ? kAfterSendMs : kIdleMs;
}

bool CQORXmppSessionImpl::ProcessOne()
{
    CQORMyStanza ext;
    std::string to;
    {
        QORAutoLock lock(&m_queueLock);
        if (!m_connected || m_queue.empty() || !m_client) return false;
        CDataSend item = std::move(m_queue.front());
        m_queue.pop_front();
        to = m_robotJid;
        ext.setId(m_settings.stanzaId);
        ext.setHashValue(stanza::kCommandHash);
        switch (item.kind) {
        case CDataSend::Kind::Control:
            // The robot is asked to accept remote control; the frame itself stays here.
            ext.setTitle(stanza::kControl);
            ext.setMessages("start");
            break;
        case CDataSend::Kind::Command:
            ext.setTitle(stanza::kCommand);
            ext.setMessages(xmppwire::encodeBase64Lines(item.data.data(), item.data.size()));
            break;
        case CDataSend::Kind::TransferInit:
            ext.setId(stanza::kTransferId);
            ext.setHashValue(item.fileSize);
            ext.setTitle(stanza::kTransferInit);
            ext.setMessages(xmpptransfer::announcedName(item.folder, item.fileName));
            // The robot's "transfer_init_rev" asks for this file.
            item.data.clear();
            m_announcedFile = std::move(item);
            m_hasAnnouncedFile = true;
            break;
        }
        m_client->Post(ext, to);
    }
    return true;
}
