/*
 * Moves bytes over POSIX sockets under time limits and cuts the byte stream of the command
 * connection into frames. Connects, timed receives and timed sends wait in one poll loop on the
 * steady clock, so a change of the wall clock does not stretch a wait. ReadSessionPacket builds on
 * the timed receive, taking the header field by field and then the body.
 * ReadBufferedSessionPackets asks BufferedFrameLength before each read; the header checks in both
 * must stay the same, or the budget no longer matches the bytes consumed.
 */
#include "robotlink/protocol/session_io.h"

#include "robotlink/protocol/session_packet.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <vector>

namespace robotwire
{

namespace
{

using Clock = std::chrono::steady_clock;

bool setNonBlocking(int sock, bool on)
{
    const int flags = fcntl(sock, F_GETFL, 0);
    if (flags < 0) return false;
    return fcntl(sock, F_SETFL, on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK)) == 0;
}

// Polls one socket for `events` until the deadline; >0 ready, 0 time-out, -1 failure.
int pollUntil(int sock, short events, Clock::time_point deadline)
{
    for (;;) {
        // The time left is worked out afresh on each pass, so a wait interrupted by a signal
        // resumes with the remainder only. Past the deadline it is clamped to zero and the socket
        // is still polled once.
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
        const int64_t us = left.count() > 0 ? left.count() : 0;
        timespec ts{time_t(us / 1000000), long(us % 1000000) * 1000};
        pollfd pfd{sock, events, 0};
        const int r = ppoll(&pfd, 1, &ts, nullptr);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return r;
        return 1;
    }
}

} // namespace

bool ConnectWithTimeout(const sockaddr_in& address, int sock, int seconds)
{
    if (sock < 0 || !setNonBlocking(sock, true)) return false;
    bool connected = false;
    if (::connect(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        connected = true;
    } else if (errno == EINPROGRESS) {
        const auto deadline = Clock::now() + std::chrono::seconds(seconds > 0 ? seconds : 0);
        if (pollUntil(sock, POLLOUT, deadline) > 0) {
            // Writable also means "failed" here: the socket error tells which.
            int error = 0;
            socklen_t len = sizeof error;
            connected = getsockopt(sock, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
        }
    }
    // Undoes the switch above on success and failure alike; SendBlocking waits for room only on a
    // blocking socket.
    setNonBlocking(sock, false);
    return connected;
}

bool ConnectWithTimeout(const char* ipv4, uint16_t port, int sock, int seconds)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (!ipv4 || inet_pton(AF_INET, ipv4, &address.sin_addr) != 1) return false;
    return ConnectWithTimeout(address, sock, seconds);
}

int ReceiveWithTimeout(int sock, void* buffer, int size, int64_t microseconds)
{
    if (sock < 0) return -1;
    if (!buffer || size <= 0) return 0;
    const auto deadline = Clock::now() + std::chrono::microseconds(microseconds > 0 ? microseconds : 0);
    const int ready = pollUntil(sock, POLLIN, deadline);
    if (ready <= 0) return ready;
    for (;;) {
        const ssize_t n = ::recv(sock, buffer, size_t(size), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
        // A receive of 0 bytes means the peer has closed; it becomes -1 because 0 already stands
        // for a time-out.
        return n > 0 ? int(n) : -1;
    }
}

int SendBlocking(int sock, const void* data, int length)
{
    if (sock < 0 || !data || length <= 0) return 0;
    for (;;) {
        // The count can be smaller than length; the rest is not sent here, so the caller has to
        // compare the two.
        const ssize_t n = ::send(sock, data, size_t(length), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        return n > 0 ? int(n) : 0;
    }
}

int SendWithTimeout(int sock, const void* data, int length)
{
    if (sock < 0 || !data || length <= 0) return 0;
    if (pollUntil(sock, POLLOUT, Clock::now() + std::chrono::seconds(10)) <= 0) return 0;
    return SendBlocking(sock, data, length);
}

namespace
{

// Receives exactly n header bytes within timeoutSec; a field split over several segments is
// completed within the same time. false on time-out, error or a closed connection.
bool receiveField(int sock, uint8_t* out, int n, int timeoutSec)
{
    // One deadline covers the whole field: if the first byte takes 3 of 5 seconds, the others have
    // 2 left.
    const auto deadline = Clock::now() + std::chrono::seconds(timeoutSec > 0 ? timeoutSec : 0);
    int got = 0;
    while (got < n) {
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
        const int r = ReceiveWithTimeout(sock, out + got, n - got, left.count() > 0 ? left.count() : 0);
        if (r <= 0) return false;
        got += r;
    }
    return true;
}

} // namespace

int ReadSessionPacket(int sock, int timeoutSec, const FrameBodyHandler& onBody,
                      const StopRequested& stopRequested)
{
    uint8_t field[4];
    if (!receiveField(sock, field, 2, timeoutSec)) return -1;
    if ((field[0] | (field[1] << 8)) != CSessionPacket::kMagic) return 0;
    if (!receiveField(sock, field, 4, timeoutSec)) return -1;
    // Assembled unsigned so that no shift reaches a sign bit, then made signed: 00 00 00 80 turns
    // negative and fails the test against 4, which also keeps length - 4 from wrapping. 07 00 00
    // 00 gives 7, a body of 3 bytes.
    const int32_t length = int32_t(uint32_t(field[0]) | (uint32_t(field[1]) << 8) |
                                   (uint32_t(field[2]) << 16) | (uint32_t(field[3]) << 24));
    // The length is the robot's word: a body beyond any message of the protocol is refused
    // like a wrong length instead of being allocated.
    if (length < 4 || uint32_t(length) - 4 > CSessionPacket::kMaxBodyLength) return 0;
    if (!receiveField(sock, field, 2, timeoutSec)) return -1;
    if ((field[0] | (field[1] << 8)) != CSessionPacket::kVersion) return 0;
    // The reserved bytes are read so that the stream stands at the body, but their value is not
    // checked.
    if (!receiveField(sock, field, 2, timeoutSec)) return -1;
    if (length == 4) return 1;

    std::vector<uint8_t> body(size_t(length) - 4);
    // The wait applies to each receive, not to the body as a whole. A time-out only gives
    // stopRequested a chance to end the read; otherwise the loop goes on until the body is
    // complete or a receive fails.
    const int64_t waitUs = int64_t(timeoutSec > 0 ? timeoutSec : 0) * 1000000;
    size_t got = 0;
    while (got < body.size()) {
        const int r = ReceiveWithTimeout(sock, body.data() + got, int(body.size() - got), waitUs);
        if (r < 0) return -1;
        if (r == 0 && stopRequested && stopRequested()) return -1;
        got += size_t(r);
    }
    if (onBody) onBody(body.data(), body.size());
    return 1;
}

int64_t BufferedBytes(int sock)
{
    int waiting = 0;
    if (sock < 0 || ::ioctl(sock, FIONREAD, &waiting) != 0 || waiting < 0) return 0;
    return waiting;
}

int64_t BufferedFrameLength(int sock)
{
    const int64_t waiting = BufferedBytes(sock);
    if (waiting < 2) return 0;
    uint8_t h[CSessionPacket::kHeaderSize];
    ssize_t n;
    do
        n = ::recv(sock, h, sizeof h, MSG_PEEK | MSG_DONTWAIT);
    while (n < 0 && errno == EINTR);
    // The same checks, in the same order, as ReadSessionPacket's.
    if (n < 2) return 0;
    if ((h[0] | (h[1] << 8)) != CSessionPacket::kMagic) return 2;
    if (n < 6) return 0;
    const int32_t length =
        int32_t(uint32_t(h[2]) | (uint32_t(h[3]) << 8) | (uint32_t(h[4]) << 16) | (uint32_t(h[5]) << 24));
    if (length < 4 || uint32_t(length) - 4 > CSessionPacket::kMaxBodyLength) return 6;
    if (n < 8) return 0;
    if ((h[6] | (h[7] << 8)) != CSessionPacket::kVersion) return 8;
    // The length counts version, reserved and body, so the 6 bytes of magic and length come on
    // top: 7 gives 13.
    const int64_t frame = 6 + int64_t(length);
    // The waiting count was taken before the peek, so bytes arriving in between can only put a
    // frame off until the next call.
    return n == ssize_t(sizeof h) && waiting >= frame ? frame : 0;
}

int ReadBufferedSessionPackets(int sock, int64_t budget, const FrameBodyHandler& onBody,
                               const std::function<bool()>& more)
{
    int frames = 0;
    for (;;) {
        const int64_t next = BufferedFrameLength(sock);
        // With a budget of 20 and two frames of 13 bytes, the first is read and the second stays
        // in the socket, since only 7 are left.
        if (next == 0 || next > budget || (more && !more())) return frames;
        budget -= next;
        // All of it has arrived: a body that is not there after all fails instead of waiting.
        const int r = ReadSessionPacket(sock, 0, onBody, [] { return true; });
        if (r < 0) return -1;
        frames += r;
    }
}

} // namespace robotwire
