/*
 * Builds the adapter list that a discovery search walks, one entry per interface with its IPv4
 * addresses, masks and gateway. ReadAdapters picks the source: an installed reader if there is
 * one, otherwise ReadSystemAdapters. The latter walks the getifaddrs list once, then joins in the
 * hardware data and the default gateways by interface name. The lists in an entry run in parallel,
 * so index i of addresses, masks, usable and gateways means the same address. The installed reader
 * is the state shared between threads here, and g_readerLock guards it.
 */
#include "robotlink/socket/broadcast_adapters.h"

#include <QFile>
#include <QFileInfo>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netinet/in.h>

#include <map>
#include <mutex>

namespace qorsocket
{

namespace
{

std::mutex g_readerLock;
AdapterReader g_reader;

QString dotted(const sockaddr* sa)
{
    if (!sa || sa->sa_family != AF_INET) return QStringLiteral("0.0.0.0");
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(sa)->sin_addr, text, sizeof text);
    return QString::fromLatin1(text);
}

// The hardware types as adapter type numbers (those the type texts name).
int typeNumber(unsigned short hatype)
{
    switch (hatype) {
    case ARPHRD_ETHER:
        return 6;
    case ARPHRD_IEEE802_TR:
        return 9;
    case ARPHRD_FDDI:
        return 15;
    case ARPHRD_PPP:
        return 23;
    case ARPHRD_LOOPBACK:
        return 24;
    case ARPHRD_SLIP:
    case ARPHRD_CSLIP:
        return 28;
    default:
        return 1;
    }
}

// Default gateway per interface, from the kernel's routing table.
std::map<QString, QString> defaultGateways()
{
    std::map<QString, QString> out;
    QFile f(QStringLiteral("/proc/net/route"));
    if (!f.open(QIODevice::ReadOnly)) return out;
    f.readLine(); // header
    while (!f.atEnd()) {
        const QList<QByteArray> cols = f.readLine().simplified().split(' ');
        // Columns are interface, destination and gateway; destination 00000000 marks a default
        // route.
        if (cols.size() < 3 || cols[1] != "00000000") continue;
        bool ok = false;
        const uint32_t gw = cols[2].toUInt(&ok, 16); // in network order, printed as a host word
        // The first default route listed for an interface wins; later ones are skipped.
        if (!ok || out.count(QString::fromLatin1(cols[0]))) continue;
        in_addr a{};
        // No htonl here: the parsed word already has the memory layout of s_addr. On a
        // little-endian machine 0101A8C0 gives 192.168.1.1.
        a.s_addr = gw;
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &a, text, sizeof text);
        out[QString::fromLatin1(cols[0])] = QString::fromLatin1(text);
    }
    return out;
}

// The last part of the link target is the bus, so a target ending in "/bus/pci" turns eth0 into
// "eth0 (pci)", which finish then recognises. Without such a link the plain name is returned.
QString describe(const QString& name)
{
    // The bus the adapter hangs on ("pci", "usb"), when the system names one.
    const QString bus = QFileInfo(QStringLiteral("/sys/class/net/%1/device/subsystem").arg(name))
                            .symLinkTarget()
                            .section('/', -1);
    return bus.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, bus);
}

// Must run after the last address and the description are set, because the count, the gateway list
// and the bus flag are derived from them.
void finish(NetsAdaptersInfo& a, const QString& gateway)
{
    a.addressCount = int(a.addresses.size());
    a.gateways.clear();
    for (int i = 0; i < a.addressCount; ++i)
        a.gateways << gateway;
    for (const char* word : {"USB", "usb", "PCI", "pci"})
        a.usbOrPci = a.usbOrPci || a.description.contains(QLatin1String(word));
}

} // namespace

// Counterpart of typeNumber: a number added there needs a case here, or the adapter's type comes
// out empty.
QString AdapterTypeText(int type)
{
    switch (type) {
    case 1:
        return QStringLiteral("OTHER");
    case 6:
        return QStringLiteral("ETHERNET");
    case 9:
        return QStringLiteral("TOKENRING");
    case 15:
        return QStringLiteral("FDDI");
    case 23:
        return QStringLiteral("PPP");
    case 24:
        return QStringLiteral("LOOPBACK");
    case 28:
        return QStringLiteral("SLIP");
    default:
        return {};
    }
}

bool DirectedBroadcast(const QString& address, const QString& mask, uint32_t* out)
{
    in_addr a{}, m{};
    if (inet_pton(AF_INET, address.toLatin1().constData(), &a) != 1 ||
        inet_pton(AF_INET, mask.toLatin1().constData(), &m) != 1)
        return false;
    *out = DirectedBroadcast(ntohl(a.s_addr), ntohl(m.s_addr));
    return true;
}

NetsAdaptersInfo MakeAdapter(const QString& name, const QString& address, const QString& mask)
{
    NetsAdaptersInfo a;
    a.name = name;
    a.description = name;
    a.addresses << address;
    a.masks << mask;
    a.usable.push_back(address != QLatin1String("0.0.0.0"));
    finish(a, QStringLiteral("0.0.0.0"));
    return a;
}

std::vector<NetsAdaptersInfo> ReadSystemAdapters()
{
    std::vector<NetsAdaptersInfo> adapters;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return adapters;
    std::map<QString, size_t> index;
    // Packet and IPv4 entries of an interface are separate list items, so this data is kept aside
    // and joined after the walk. An interface without an IPv4 address never reaches the result.
    std::map<QString, NetsAdaptersInfo> hardware; // MAC and type of each interface
    for (const ifaddrs* i = list; i; i = i->ifa_next) {
        if (!i->ifa_name || !i->ifa_addr || (i->ifa_flags & IFF_LOOPBACK)) continue;
        const QString name = QString::fromLocal8Bit(i->ifa_name);
        if (i->ifa_addr->sa_family == AF_PACKET) {
            const auto* ll = reinterpret_cast<const sockaddr_ll*>(i->ifa_addr);
            NetsAdaptersInfo& h = hardware[name];
            QStringList bytes;
            // sll_addr has room for 8 bytes, whatever length the kernel reports.
            for (int b = 0; b < ll->sll_halen && b < 8; ++b)
                bytes << QStringLiteral("%1").arg(ll->sll_addr[b], 2, 16, QLatin1Char('0')).toUpper();
            h.mac = bytes.join('-');
            h.type = AdapterTypeText(typeNumber(ll->sll_hatype));
            continue;
        }
        if (i->ifa_addr->sa_family != AF_INET) continue;
        // The map holds positions rather than pointers, since push_back may move the entries. A
        // second address of the same interface is appended to its existing entry.
        auto found = index.find(name);
        if (found == index.end()) {
            found = index.emplace(name, adapters.size()).first;
            NetsAdaptersInfo a;
            a.name = name;
            a.description = describe(name);
            adapters.push_back(a);
        }
        NetsAdaptersInfo& a = adapters[found->second];
        const QString address = dotted(i->ifa_addr);
        a.addresses << address;
        a.masks << dotted(i->ifa_netmask);
        a.usable.push_back(address != QLatin1String("0.0.0.0"));
    }
    freeifaddrs(list);
    const auto gateways = defaultGateways();
    for (NetsAdaptersInfo& a : adapters) {
        const auto h = hardware.find(a.name);
        if (h != hardware.end()) {
            a.mac = h->second.mac;
            a.type = h->second.type;
        }
        const auto g = gateways.find(a.name);
        finish(a, g != gateways.end() ? g->second : QStringLiteral("0.0.0.0"));
    }
    return adapters;
}

std::vector<NetsAdaptersInfo> ReadAdapters()
{
    // The reader is copied under the lock and called after it is released, so a slow reader does
    // not block SetAdapterReaderForTesting.
    AdapterReader reader;
    {
        std::lock_guard lock(g_readerLock);
        reader = g_reader;
    }
    return reader ? reader() : ReadSystemAdapters();
}

void SetAdapterReaderForTesting(AdapterReader reader)
{
    std::lock_guard lock(g_readerLock);
    g_reader = std::move(reader);
}

void SearchLoopbackOnlyForTesting()
{
    // The fields are filled by hand, without finish, so addressCount must be set here: Broadcast
    // loops up to it and would send nothing at 0.
    SetAdapterReaderForTesting([] {
        NetsAdaptersInfo lo;
        lo.name = lo.description = QStringLiteral("lo");
        lo.type = QStringLiteral("LOOPBACK");
        lo.addresses << QStringLiteral("127.0.0.1");
        lo.masks << QStringLiteral("255.0.0.0");
        lo.gateways << QStringLiteral("0.0.0.0");
        lo.usable.push_back(true);
        lo.addressCount = 1;
        return std::vector{lo};
    });
}

} // namespace qorsocket
