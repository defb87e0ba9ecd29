/*
 * Sends search frames to the directed broadcast address of each usable local IPv4 address and
 * hands the robots' answers to the event receiver. Start opens the sockets and then the thread;
 * Run searches first and afterwards polls the receive socket, passing datagrams through OnDatagram
 * to OnAnswer. Refresh can also run on the user's thread, so the adapter list is read and replaced
 * under m_lock. m_stop ends the pauses in both the search and the receive loop, which is why it is
 * raised before the thread is stopped.
 */
#include "robotlink/socket/broadcast_socket.h"

#include "platform/text.h"
#include "robotlink/protocol/session_message.h"
#include "robotlink/socket/discovery_answer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>

using namespace qorsocket;

namespace
{

constexpr int kAddressPauseMs = 20; // before each address of a search
constexpr int kIdlePauseMs = 500;   // nothing waiting on the port
constexpr int kErrorPauseMs = 100;  // after a receive error, an empty datagram, or each datagram
constexpr int kSearchesAtStart = 3;

bool parseIpv4(const std::string& text, uint32_t* hostOrder)
{
    in_addr a{};
    if (inet_pton(AF_INET, text.c_str(), &a) != 1) return false;
    *hostOrder = ntohl(a.s_addr);
    return true;
}

} // namespace

CQORBroadcastSocketImpl::CQORBroadcastSocketImpl()
{
    // Family and port stay fixed; Broadcast fills in the address on a copy for each send.
    m_destAddr.sin_family = AF_INET;
    m_destAddr.sin_port = htons(uint16_t(m_port));
}

// Run uses members of this class, so the thread must be stopped here, before they are destroyed.
// After Release these steps run a second time; CloseSockets has then set both sockets to -1 and
// closes nothing.
CQORBroadcastSocketImpl::~CQORBroadcastSocketImpl()
{
    m_running = false;
    m_stop.Raise();
    QORThread::Stop();
    CloseSockets();
}

bool CQORBroadcastSocketImpl::OpenSockets()
{
    m_recvSocket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    m_sendSocket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_recvSocket < 0 || m_sendSocket < 0) {
        CloseSockets();
        return false;
    }
    const int on = 1;
    // Set before bind, where it takes effect: another socket that also sets it can share the port.
    setsockopt(m_recvSocket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    setsockopt(m_sendSocket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // With a blocking socket, recvfrom would hold the thread on a silent network and a raised stop
    // would go unnoticed. Non-blocking, the waiting happens in m_stop.Sleep.
    const int flags = fcntl(m_recvSocket, F_GETFL, 0);
    fcntl(m_recvSocket, F_SETFL, flags | O_NONBLOCK);
    m_localAddr = {};
    m_localAddr.sin_family = AF_INET;
    m_localAddr.sin_port = htons(uint16_t(m_port));
    m_localAddr.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(m_recvSocket, reinterpret_cast<const sockaddr*>(&m_localAddr), sizeof m_localAddr) != 0) {
        CloseSockets();
        return false;
    }
    return true;
}

void CQORBroadcastSocketImpl::CloseSockets()
{
    if (m_recvSocket >= 0) ::close(m_recvSocket);
    if (m_sendSocket >= 0) ::close(m_sendSocket);
    m_recvSocket = m_sendSocket = -1;
}

bool CQORBroadcastSocketImpl::Start(HWND notifyWnd, IQORBroadcastEvent* events)
{
    // A repeated Start can replace the receiver this way; null keeps the current one.
    if (events) m_events = events;
    if (m_sendSocket >= 0) return true; // started already
    if (!OpenSockets()) return false;
    m_notifyWnd = notifyWnd;
    // Set before the thread starts, because Run leaves its receive loop when it finds this false.
    m_running = true;
    return QORThread::Start();
}

bool CQORBroadcastSocketImpl::Release()
{
    m_running = false;
    // The thread stops (a search or a pause is cut short) before its sockets close.
    m_stop.Raise();
    QORThread::Stop();
    CloseSockets();
    // Takes m_lock, which a running Broadcast holds through its pauses; with the thread already
    // stopped, its search no longer holds it.
    ClearDeviceList();
    {
        QORAutoLock lock(&m_lock);
        m_adapters.clear();
    }
    // The object must come from new, as in CreateQORBroadcastSocket, and the caller must not use
    // the pointer afterwards.
    delete this;
    return true;
}

bool CQORBroadcastSocketImpl::Broadcast(const char* data, int length)
{
    if (m_sendSocket < 0 || !data || length <= 0) return false;
    // Held for the whole search, pauses included: with three addresses, ClearDeviceList or another
    // Refresh may wait 60 ms or more.
    QORAutoLock lock(&m_lock);
    for (const NetsAdaptersInfo& adapter : m_adapters) {
        for (int i = 0; i < adapter.addressCount && i < int(adapter.addresses.size()); ++i) {
            if (!m_stop.Sleep(kAddressPauseMs)) return true; // released meanwhile
            // The parallel lists are checked separately, so an adapter with too few masks or flags
            // has those addresses skipped instead of read past the end.
            if (i >= int(adapter.usable.size()) || !adapter.usable[size_t(i)] ||
                i >= int(adapter.masks.size()))
                continue;
            const std::string address = qor::toAnsi(adapter.addresses[i]);
            uint32_t local = 0, mask = 0;
            if (!parseIpv4(address, &local) || !parseIpv4(qor::toAnsi(adapter.masks[i]), &mask)) continue;
            const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            if (s < 0) continue;
            const int on = 1;
            // Without this option the kernel refuses to send to a broadcast address.
            setsockopt(s, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
            // Binding to the local address makes it the sender address, so answers can find their
            // way back to this network. Port 0 lets the system choose one.
            sockaddr_in from{};
            from.sin_family = AF_INET;
            from.sin_addr.s_addr = htonl(local);
            if (::bind(s, reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0) {
                std::printf("bind failed.ip=[%s] errno=[%d]\n", address.c_str(), errno);
                std::fflush(stdout);
                ::close(s);
                continue;
            }
            sockaddr_in to = m_destAddr;
            to.sin_addr.s_addr = htonl(DirectedBroadcast(local, mask));
            ::sendto(s, data, size_t(length), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to),
                     sizeof to);
            ::close(s);
        }
    }
    // True means the search ran to its end or was stopped, not that a datagram went out: addresses
    // that fail are passed over.
    return true;
}

bool CQORBroadcastSocketImpl::SendSearch(int messageType, int /*reserved*/)
{
    if (messageType != kDiscoverySearch) return false;
    const std::vector<uint8_t> frame = robotwire::buildMessageFrame(kDiscoverySearch, nullptr, 0);
    Broadcast(reinterpret_cast<const char*>(frame.data()), int(frame.size()));
    return true;
}

int CQORBroadcastSocketImpl::Refresh()
{
    if (m_sendSocket < 0) return -1;
    {
        // The inner block releases the lock before SendSearch, because Broadcast takes it again.
        QORAutoLock lock(&m_lock);
        m_adapters = ReadAdapters();
    }
    return SendSearch(kDiscoverySearch, 0) ? 1 : -1;
}

void CQORBroadcastSocketImpl::ClearDeviceList()
{
    QORAutoLock lock(&m_lock);
    m_devices.clear();
}

void CQORBroadcastSocketImpl::Run()
{
    // Answers arriving during these searches wait in the receive socket, which Start bound
    // beforehand.
    for (int i = 0; i < kSearchesAtStart && !m_stop.Raised(); ++i)
        Refresh();
    uint8_t buffer[kMaxDiscoveryDatagram];
    while (m_running && !m_stop.Raised()) {
        sockaddr_in sender{};
        socklen_t senderLength = sizeof sender;
        // MSG_TRUNC: the datagram's real length, so that a longer one is dropped whole.
        const ssize_t n = ::recvfrom(m_recvSocket, buffer, sizeof buffer, MSG_TRUNC,
                                     reinterpret_cast<sockaddr*>(&sender), &senderLength);
        // This pause also follows a handled datagram, so at most about ten are taken per second;
        // an empty queue waits 500 ms.
        int pauseMs = kErrorPauseMs;
        if (n < 0) {
            if (errno == EINVAL || errno == EBADF || errno == ENOTSOCK)
                return; // the socket is unusable: no further answers
            if (errno == EAGAIN || errno == EWOULDBLOCK) pauseMs = kIdlePauseMs;
        } else if (n > 0 && size_t(n) <= sizeof buffer) {
            OnDatagram(buffer, size_t(n), sender);
        }
        if (!m_stop.Sleep(pauseMs)) return;
    }
}

void CQORBroadcastSocketImpl::OnDatagram(const uint8_t* data, size_t size, const sockaddr_in& sender)
{
    WalkDiscoveryDatagram(data, size,
                          [&](const uint8_t* body, size_t length) { OnAnswer(body, length, sender); });
}

// An answer that does not parse is dropped silently, while one with empty fields is logged and
// still reported. Earlier robots are not looked up, so a robot answering all three start searches
// is reported three times.
void CQORBroadcastSocketImpl::OnAnswer(const uint8_t* body, size_t size, const sockaddr_in& sender)
{
    DiscoveryAnswer answer;
    if (!ParseDiscoveryAnswer(body, size, &answer)) return;
    const unsigned fresh = NewFaults(AnswerFaults(answer), &m_notedFaults);
    for (AnswerFault fault : {kEmptyName, kEmptyAddress, kEmptyMac}) {
        if (fresh & fault) {
            char from[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &sender.sin_addr, from, sizeof from);
            std::fprintf(stderr, "robot discovery: answer from %s: %s\n", from,
                         AnswerFaultText(fault).toUtf8().constData());
        }
    }
    // Loaded once, so the null test and the call use the same pointer even if Start replaces it
    // meanwhile. The call runs on the discovery thread without m_lock.
    if (IQORBroadcastEvent* events = m_events.load())
        events->OnRobotFound(answer.name, answer.version, answer.address, answer.mac);
}

extern "C" QOR_CONTRACT_EXPORT bool CreateQORBroadcastSocket(CIQORBroadcastSocket** out)
{
    if (!out) return false;
    // When memory runs out, nothrow yields null, so *out becomes null and the result false. The
    // new object is idle until Start.
    auto* socket = new (std::nothrow) CQORBroadcastSocketImpl;
    *out = socket;
    return socket != nullptr;
}
