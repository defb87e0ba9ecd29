// Robot discovery over UDP port 6000: searches every local IPv4 network and reports each robot
// that answers.
//
// Rules:
// - The slot order is fixed: it crosses library boundaries. The object is ended with Release().
// - OnRobotFound runs on the discovery thread, with copies of the four texts.
#pragma once

#include "common/qor_export.h"
#include "common/qor_types.h"

#include <QString>

// Implemented by the user of the discovery object (the main frame).
class IQORBroadcastEvent
{
public:
    // Texts converted from the ANSI code page; any of them may be empty.
    virtual void OnRobotFound(QString name, QString version, QString address, QString mac) = 0;

protected:
    ~IQORBroadcastEvent() = default;
};

class CIQORBroadcastSocket
{
public:
    // Opens UDP port 6000 and starts the discovery thread (which searches three times, then
    // listens). A null events pointer keeps the one stored before. False when a socket cannot
    // be made or the port cannot be bound.
    virtual bool Start(HWND notifyWnd, IQORBroadcastEvent* events) = 0;
    // Stops the thread, closes the sockets and deletes the object; true.
    virtual bool Release() = 0;
    // Sends the bytes as one datagram to the directed broadcast address of every usable local
    // address; false when not started, data is null or length is not positive.
    virtual bool Broadcast(const char* data, int length) = 0;
    // Type 1 broadcasts the search datagram and returns true; any other type returns false.
    virtual bool SendSearch(int messageType, int reserved) = 0;
    // Re-reads the local adapters and searches again: 1, or -1 when not started or it failed.
    virtual int Refresh() = 0;
    // Forgets the robots found so far.
    virtual void ClearDeviceList() = 0;

protected:
    ~CIQORBroadcastSocket() = default;
};

// Message types on the discovery port.
constexpr int kDiscoverySearch = 1;
constexpr int kDiscoveryAnswer = 2;
constexpr int kDiscoveryPort = 6000;

// Makes the discovery object, not started; false only when allocation fails.
extern "C" QOR_CONTRACT_EXPORT bool CreateQORBroadcastSocket(CIQORBroadcastSocket** out);
