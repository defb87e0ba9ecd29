// Who holds a local TCP port: the listening sockets on it from /proc/net/tcp and
// /proc/net/tcp6, and the processes that have those sockets open (/proc/<pid>/fd).
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <sys/types.h>

namespace qor::usbadb
{

struct PortListener {
    quint64 inode = 0;
    uid_t uid = 0;
    bool operator==(const PortListener&) const = default;
};

// The listening sockets on port in one of those files that keep 127.0.0.1:port from being
// bound: bound to 127.0.0.1 or to every address (IPv4, or IPv6's :: and ::ffff:127.0.0.1).
// Lines that do not parse are skipped.
QList<PortListener> parseProcNetTcp(const QByteArray& text, bool ipv6, int port);

// Both files of this network namespace.
QList<PortListener> findPortListeners(int port);

struct PortHolder {
    pid_t pid = 0;
    uid_t uid = 0;     // the socket's owner
    quint64 inode = 0; // the socket
};

// Every listener on port with the processes that have it open. A listener whose process
// cannot be seen (another user's, where /proc hides it) comes with pid 0.
QList<PortHolder> findPortHolders(int port);

// Whether the process pid has the socket inode open now.
bool processHoldsSocket(pid_t pid, quint64 inode);

// "name (pid N): command line" from /proc/<pid>/comm and cmdline, with control characters
// replaced and a very long command line cut; an empty text when the process is gone.
QString describeProcess(pid_t pid);

} // namespace qor::usbadb
