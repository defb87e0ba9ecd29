// Robot discovery: searches every local IPv4 network on UDP port 6000 and reports each robot
// that answers.
//
// Rules:
// - The discovery thread searches three times at start, then receives answers and calls
//   IQORBroadcastEvent::OnRobotFound; the user's thread calls Refresh, ClearDeviceList and
//   Release.
// - One lock guards broadcasts, the adapter list and the device list: a refresh never changes
//   the adapters while the thread broadcasts.
// - Release stops the thread (cutting a search or a pause short) before it closes the sockets.
// - Faults of an answer are logged at most once each (see discovery_answer.h); nothing on the
//   discovery thread waits for a user.
#pragma once

#include "common/robot_broadcast.h"
#include "platform/threadkit/qor_lock.h"
#include "platform/threadkit/qor_thread.h"
#include "robotlink/socket/broadcast_adapters.h"
#include "robotlink/socket/file_session_io.h"

#include <QString>

#include <netinet/in.h>

#include <atomic>
#include <vector>

class CQORBroadcastSocketImpl : public QORThread, public CIQORBroadcastSocket
{
public:
    CQORBroadcastSocketImpl();
    ~CQORBroadcastSocketImpl() override;

    bool Start(HWND notifyWnd, IQORBroadcastEvent* events) override;
    bool Release() override;
    bool Broadcast(const char* data, int length) override;
    bool SendSearch(int messageType, int reserved) override;
    int Refresh() override;
    void ClearDeviceList() override;

protected:
    void Run() override;

private:
    // A robot seen on the network (the leading underscores of its historic name are dropped).
    struct DevInfo {
        QString name;
        QString version;
        QString address;
        QString mac;
    };

    bool OpenSockets();
    void CloseSockets();
    void OnDatagram(const uint8_t* data, size_t size, const sockaddr_in& sender);
    void OnAnswer(const uint8_t* body, size_t size, const sockaddr_in& sender);

    int m_recvSocket = -1;
    int m_sendSocket = -1; // held while started
    QORCritSec m_lock;
    sockaddr_in m_localAddr{};
    sockaddr_in m_destAddr{};
    std::atomic<bool> m_running{false};
    std::vector<DevInfo> m_devices;
    std::vector<qorsocket::NetsAdaptersInfo> m_adapters;
    const int m_port = kDiscoveryPort;
    HWND m_notifyWnd = nullptr; // stored; nothing is posted to it
    std::atomic<IQORBroadcastEvent*> m_events{nullptr};

    qorsocket::StopSignal m_stop;
    unsigned m_notedFaults = 0; // discovery thread only
};
