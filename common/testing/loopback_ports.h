// TCP ports of 127.0.0.1 for test peers that take any free port.
#pragma once

#include <cstdint>
#include <cstdio>
#include <random>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qor::testing
{

inline sockaddr_in loopbackAddress(int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Whether a listening socket could bind the port now (no SO_REUSEADDR: a connection still in
// TIME_WAIT on it counts as in use, as it does for servers that set no such option).
inline bool loopbackPortBindable(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    const sockaddr_in a = loopbackAddress(port);
    const bool ok = ::bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

// A port that nothing uses at the moment (0 when none could be had). It lies below the
// range the system hands out to outgoing connections, so that no connection of another
// process takes it as its own local port before the test's server binds it.
inline int freeLoopbackPort()
{
    int low = 32768;
    if (FILE* f = std::fopen("/proc/sys/net/ipv4/ip_local_port_range", "r")) {
        int lo = 0, hi = 0;
        if (std::fscanf(f, "%d %d", &lo, &hi) == 2 && lo > 12000) low = lo;
        std::fclose(f);
    }
    std::mt19937 pick(std::random_device{}());
    std::uniform_int_distribution<int> ports(10000, low - 1);
    for (int i = 0; i < 500; ++i) {
        const int port = ports(pick);
        if (loopbackPortBindable(port)) return port;
    }
    return 0;
}

// Whether something accepts connections on the port.
inline bool loopbackPortAccepts(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    const sockaddr_in a = loopbackAddress(port);
    const bool ok = ::connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

} // namespace qor::testing
