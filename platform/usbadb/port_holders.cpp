/*
 * Finds the processes whose listening sockets stand in the way of binding a TCP port on 127.0.0.1.
 * parseProcNetTcp picks the listeners and their socket inodes from the kernel's tables, and
 * findPortHolders looks for those inodes among the open descriptors of the running processes. A
 * listener that cannot be matched to a process is still reported, with pid 0. Nothing is cached,
 * so a result is a snapshot that may already be out of date when it is used.
 */
#include "platform/usbadb/port_holders.h"

#include <QFile>
#include <QSet>

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <unistd.h>

namespace qor::usbadb
{
namespace
{

constexpr int kCommandLineCap = 300;

bool parseHexWord(const QByteArray& hex, quint32* word)
{
    bool ok = false;
    const quint32 v = hex.toUInt(&ok, 16);
    if (!ok || hex.size() != 8) return false;
    *word = v;
    return true;
}

// The address as the kernel prints it: each 32-bit word of the network-order address in
// the machine's own order.
bool blocksLoopbackBind(const QByteArray& hex, bool ipv6)
{
    if (!ipv6) {
        quint32 w = 0;
        if (!parseHexWord(hex, &w)) return false;
        in_addr a;
        a.s_addr = w;
        return a.s_addr == htonl(INADDR_LOOPBACK) || a.s_addr == htonl(INADDR_ANY);
    }
    if (hex.size() != 32) return false;
    in6_addr a;
    for (int i = 0; i < 4; ++i) {
        quint32 w = 0;
        if (!parseHexWord(hex.mid(i * 8, 8), &w)) return false;
        std::memcpy(a.s6_addr + i * 4, &w, 4);
    }
    if (IN6_IS_ADDR_UNSPECIFIED(&a)) return true;
    if (!IN6_IS_ADDR_V4MAPPED(&a)) return false;
    quint32 v4;
    std::memcpy(&v4, a.s6_addr + 12, 4);
    return v4 == htonl(INADDR_LOOPBACK);
}

// A file that cannot be read gives the same result as an empty one; callers then find no listeners
// or no process.
QByteArray readSmallFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return {};
    return f.readAll();
}

// Picks the pid entries of /proc and the descriptor entries of an fd folder, passing over names
// such as "." and "self".
bool allDigits(const char* s)
{
    if (!*s) return false;
    for (; *s; ++s)
        if (*s < '0' || *s > '9') return false;
    return true;
}

// The socket inodes among wanted that the process pid has open.
QSet<quint64> socketsOf(pid_t pid, const QSet<quint64>& wanted)
{
    QSet<quint64> found;
    const QByteArray dirPath = "/proc/" + QByteArray::number(pid) + "/fd";
    DIR* dir = ::opendir(dirPath.constData());
    // The folder of a process that has ended, or that belongs to another user, may not open; the
    // process then counts as holding none of the sockets.
    if (!dir) return found;
    char link[64];
    while (dirent* e = ::readdir(dir)) {
        if (!allDigits(e->d_name)) continue;
        const ssize_t n = ::readlinkat(::dirfd(dir), e->d_name, link, sizeof link - 1);
        // Covers a failed call (-1) and links too short to hold a digit between the prefix and the
        // bracket.
        if (n <= 9) continue;
        link[n] = '\0';
        if (std::strncmp(link, "socket:[", 8) != 0) continue;
        // For "socket:[12345]" n is 14; taking off the 8 characters of the prefix and the closing
        // bracket leaves the 5 digits.
        const quint64 inode = QByteArray(link + 8, int(n) - 9).toULongLong();
        if (wanted.contains(inode)) found.insert(inode);
    }
    ::closedir(dir);
    return found;
}

} // namespace

QList<PortListener> parseProcNetTcp(const QByteArray& text, bool ipv6, int port)
{
    QList<PortListener> out;
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) { // the first line names the columns
        const QList<QByteArray> f = lines[i].simplified().split(' ');
        // sl local rem st tx:rx tr:when retrnsmt uid timeout inode ...
        if (f.size() < 10) continue;
        const qsizetype colon = f[1].indexOf(':');
        if (colon < 0 || f[3] != "0A") // 0A: listening
            continue;
        bool ok = false;
        // The port is printed as a plain hexadecimal number: 5037 appears as 13AD.
        const int localPort = f[1].mid(colon + 1).toInt(&ok, 16);
        if (!ok || localPort != port || !blocksLoopbackBind(f[1].left(colon), ipv6)) continue;
        bool uidOk = false, inodeOk = false;
        PortListener l;
        l.uid = uid_t(f[7].toUInt(&uidOk));
        l.inode = f[9].toULongLong(&inodeOk);
        // Inode 0 names no socket that a descriptor could be matched with.
        if (uidOk && inodeOk && l.inode != 0) out.append(l);
    }
    return out;
}

QList<PortListener> findPortListeners(int port)
{
    return parseProcNetTcp(readSmallFile(QStringLiteral("/proc/net/tcp")), false, port) +
           parseProcNetTcp(readSmallFile(QStringLiteral("/proc/net/tcp6")), true, port);
}

QList<PortHolder> findPortHolders(int port)
{
    const QList<PortListener> listeners = findPortListeners(port);
    if (listeners.isEmpty()) return {};
    QSet<quint64> wanted;
    for (const PortListener& l : listeners)
        wanted.insert(l.inode);

    QList<PortHolder> holders;
    QSet<quint64> seen;
    if (DIR* proc = ::opendir("/proc")) {
        while (dirent* e = ::readdir(proc)) {
            if (!allDigits(e->d_name)) continue;
            const pid_t pid = pid_t(std::atol(e->d_name));
            // A socket inherited over a fork is open in several processes, and each of them gets
            // its own entry.
            for (quint64 inode : socketsOf(pid, wanted)) {
                for (const PortListener& l : listeners)
                    if (l.inode == inode) holders.append({pid, l.uid, inode});
                seen.insert(inode);
            }
        }
        ::closedir(proc);
    }
    // Listeners found in no process keep their uid, so the caller can still tell whose they are.
    for (const PortListener& l : listeners)
        if (!seen.contains(l.inode)) holders.append({0, l.uid, l.inode});
    return holders;
}

bool processHoldsSocket(pid_t pid, quint64 inode)
{
    // False also covers a process that has ended or whose descriptors cannot be read.
    return !socketsOf(pid, {inode}).isEmpty();
}

QString describeProcess(pid_t pid)
{
    const QString base = QStringLiteral("/proc/%1/").arg(pid);
    const QByteArray comm = readSmallFile(base + QStringLiteral("comm")).trimmed();
    // The process is gone or cannot be read, so there is nothing to describe.
    if (comm.isEmpty()) return {};
    QByteArray cmd = readSmallFile(base + QStringLiteral("cmdline"));
    // Arguments are separated by NUL bytes. Those at the end are dropped and the rest become
    // blanks, so "adb\0devices\0" reads "adb devices".
    while (cmd.endsWith('\0'))
        cmd.chop(1);
    QString line = QString::fromUtf8(cmd);
    for (QChar& c : line)
        if (c == QChar(0))
            c = QLatin1Char(' ');
        else if (!c.isPrint())
            c = QLatin1Char(' ');
    if (line.size() > kCommandLineCap) line = line.left(kCommandLineCap) + QStringLiteral("...");
    // Kernel threads and zombies have an empty command line and are shown by name in brackets.
    if (line.isEmpty()) line = QLatin1Char('[') + QString::fromUtf8(comm) + QLatin1Char(']');
    QString name = QString::fromUtf8(comm);
    for (QChar& c : name)
        if (!c.isPrint()) c = QLatin1Char(' ');
    return QStringLiteral("%1 (pid %2): %3").arg(name).arg(pid).arg(line);
}

} // namespace qor::usbadb
