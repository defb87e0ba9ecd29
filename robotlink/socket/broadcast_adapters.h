// The local network adapters that discovery searches, read from getifaddrs, and the directed
// broadcast address of each of their IPv4 addresses.
//
// Rules:
// - ReadAdapters() is what discovery calls: the system's list, or the reader a test installed
//   with SetAdapterReaderForTesting (tests hand in loopback only, so that no search leaves the
//   machine). Called under the discovery object's lock, on any thread.
// - The loopback adapter is not one of the system's adapters (the robot is never on it).
#pragma once

#include "robotlink/socket/socket_export.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace qorsocket
{

// One network adapter (the leading underscores of its historic name are dropped: reserved).
struct NetsAdaptersInfo {
    bool usbOrPci = false;    // description names "USB"/"usb"/"PCI"/"pci"
    std::vector<bool> usable; // per address: false for "0.0.0.0"
    QString name;
    QString type; // "ETHERNET", "LOOPBACK", ... or empty
    QString description;
    int addressCount = 0;
    QStringList addresses; // dotted IPv4 texts, in the system's order
    QStringList masks;
    QStringList gateways; // the adapter's first gateway, once per address
    QString mac;          // "00-1A-2B-3C-4D-5E"
};

using AdapterReader = std::function<std::vector<NetsAdaptersInfo>()>;

std::vector<NetsAdaptersInfo> ReadSystemAdapters();
std::vector<NetsAdaptersInfo> ReadAdapters();
// Test-only: an empty reader restores the system's list.
QOR_SOCKET_EXPORT void SetAdapterReaderForTesting(AdapterReader reader);
// Test-only: discovery sees the loopback adapter 127.0.0.1/8 alone, so searches go to
// 127.255.255.255 only.
QOR_SOCKET_EXPORT void SearchLoopbackOnlyForTesting();

// An adapter of one address, filled as the system reader fills it.
NetsAdaptersInfo MakeAdapter(const QString& name, const QString& address, const QString& mask);

// (address AND mask) OR (NOT mask), in host byte order.
inline uint32_t DirectedBroadcast(uint32_t address, uint32_t mask)
{
    return (address & mask) | ~mask;
}
// The same for dotted texts; false when either is not an IPv4 address.
bool DirectedBroadcast(const QString& address, const QString& mask, uint32_t* out);

// The adapter type text for a type number: 1 "OTHER", 6 "ETHERNET", 9 "TOKENRING", 15 "FDDI",
// 23 "PPP", 24 "LOOPBACK", 28 "SLIP", else empty.
QString AdapterTypeText(int type);

} // namespace qorsocket
