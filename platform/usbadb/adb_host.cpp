/*
 * Sends one request to an adb server on the loopback address and sorts what comes back into an
 * AdbReply. adbHostRequest connects a non-blocking socket, then sends and receives in one loop;
 * its waits go through the Operation, so a cancel or the time limit ends the exchange at either
 * stage. The reply starts out as NotListening, and a refused connection leaves it so.
 * countReadyDevices works separately, on the payload of a device list.
 */
#include "platform/usbadb/adb_host.h"

#include "platform/usbadb/operation.h"

#include <QList>

#include <cctype>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qor::usbadb
{
namespace
{

// toInt alone would also take a sign or leading blanks, as in "+01f", so each character is checked
// too. "001f" gives 31; length is written only on success.
bool parseHexLength(const QByteArray& four, int* length)
{
    bool ok = false;
    const int n = four.toInt(&ok, 16);
    if (!ok || four.size() != 4) return false;
    for (char c : four)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    *length = n;
    return true;
}

class Socket
{
public:
    Socket() : m_fd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {}
    // An abortive close: no TIME_WAIT left on the server's port by a probe, which would keep
    // a new adb server from binding it for a minute after the old holder has gone.
    ~Socket()
    {
        if (m_fd < 0) return;
        const linger abort{1, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        ::close(m_fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// A wait can run out for two reasons: the whole operation's limit has passed, or only the step's
// reply limit. The operation's clock tells them apart.
AdbReply::Kind waitFailure(WaitResult w, const Operation& op)
{
    if (w == WaitResult::Cancelled) return AdbReply::Cancelled;
    return op.expired() ? AdbReply::TimedOut : AdbReply::NoAnswer;
}

} // namespace

AdbReply adbHostRequest(int port, const QByteArray& request, Operation& op)
{
    AdbReply reply;
    if (op.cancelled()) {
        reply.kind = AdbReply::Cancelled;
        return reply;
    }
    Socket s;
    if (s.fd() < 0) return reply;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(s.fd(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        if (errno != EINPROGRESS) return reply;
        // The socket turns writable when the connection attempt ends, whether it succeeded or not;
        // SO_ERROR then says which.
        pollfd p{s.fd(), POLLOUT, 0};
        const WaitResult w = op.wait(&p, 1, kAdbReplyLimitMs);
        if (w != WaitResult::Ready) {
            reply.kind = waitFailure(w, op);
            return reply;
        }
        int err = 0;
        socklen_t len = sizeof err;
        if (::getsockopt(s.fd(), SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0)
            return reply; // refused: nobody listens
    }

    // "host:devices" has 12 bytes and goes out as "000chost:devices".
    const QByteArray out = QByteArray::number(request.size(), 16).rightJustified(4, '0') + request;
    qsizetype sent = 0;
    QByteArray in;
    // The answer is complete once its status, length and payload are in.
    auto complete = [&in]() -> int {
        if (in.size() < 4) return 0;
        const QByteArray status = in.left(4);
        if (status != "OKAY" && status != "FAIL") return -1;
        if (in.size() < 8) return 0;
        int length = 0;
        if (!parseHexLength(in.mid(4, 4), &length)) return -1;
        // With a length of 4 the answer is whole at 12 bytes; whatever follows is cut off when the
        // payload is taken.
        return in.size() >= 8 + length ? 1 : 0;
    };
    for (;;) {
        // Input is watched even while sending, so an early answer or hang-up is noticed. POLLOUT
        // is dropped once all is sent, since a writable socket would end each wait at once and the
        // loop would spin.
        pollfd p{s.fd(), short(sent < out.size() ? POLLOUT | POLLIN : POLLIN), 0};
        // The reply limit starts anew on each turn, so it bounds silence and not the whole
        // exchange.
        const WaitResult w = op.wait(&p, 1, kAdbReplyLimitMs);
        if (w != WaitResult::Ready) {
            reply.kind = waitFailure(w, op);
            return reply;
        }
        if (sent < out.size() && (p.revents & POLLOUT)) {
            const ssize_t n = ::send(s.fd(), out.constData() + sent, size_t(out.size() - sent), MSG_NOSIGNAL);
            if (n > 0)
                sent += n;
            else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                reply.kind = AdbReply::NotAdb; // accepted, then hung up on us
                return reply;
            }
        }
        if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
            char buf[4096];
            const ssize_t n = ::recv(s.fd(), buf, sizeof buf, 0);
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            // Four hexadecimal digits announce at most 0xffff bytes, so a whole answer with its
            // 8-byte header fits under this bound.
            if (n > 0 && in.size() < 0x10000 + 8) in.append(buf, n);
            const int state = complete();
            if (state < 0 || (n <= 0 && state == 0)) {
                // Another protocol, or a hang-up before a whole adb answer.
                if (in.left(4) == "FAIL" && n == 0) {
                    reply.kind = AdbReply::Fail; // an old server may close without the reason
                    return reply;
                }
                reply.kind = AdbReply::NotAdb;
                return reply;
            }
            if (state > 0) {
                int length = 0;
                parseHexLength(in.mid(4, 4), &length);
                reply.kind = in.startsWith("OKAY") ? AdbReply::Okay : AdbReply::Fail;
                reply.payload = in.mid(8, length);
                return reply;
            }
        }
    }
}

int countReadyDevices(const QByteArray& devicesPayload)
{
    int count = 0;
    for (const QByteArray& line : devicesPayload.split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split('\t');
        // "abc<TAB>device" counts; "abc<TAB>offline" and the empty piece after the last newline do
        // not.
        if (fields.size() >= 2 && !fields[0].isEmpty() && fields[1].trimmed() == "device") ++count;
    }
    return count;
}

} // namespace qor::usbadb
