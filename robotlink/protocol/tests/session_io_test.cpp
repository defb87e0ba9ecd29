#include "robotlink/protocol/session_io.h"
#include "robotlink/protocol/session_message.h"
#include "robotlink/protocol/session_packet.h"

#include "test_bytes.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace robotwire;

namespace
{

// Both ends of a local stream connection; the test writes into `robot` and reads from `app`.
struct Pipe {
    int app = -1;
    int robot = -1;
    Pipe()
    {
        int fds[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) == 0) {
            app = fds[0];
            robot = fds[1];
        }
    }
    ~Pipe()
    {
        if (app >= 0) close(app);
        if (robot >= 0) close(robot);
    }
    void write(const std::vector<uint8_t>& bytes) const
    {
        ASSERT_EQ(::send(robot, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
    }
    void write(const char* hex) const { write(hexBytes(hex)); }
    // What is still waiting in the stream (non-blocking).
    std::string rest() const
    {
        std::vector<uint8_t> buf(4096);
        const ssize_t n = ::recv(app, buf.data(), buf.size(), MSG_DONTWAIT);
        return n > 0 ? hexText(buf.data(), size_t(n)) : std::string();
    }
};

struct Bodies {
    std::vector<std::string> seen;
    FrameBodyHandler handler()
    {
        return [this](const uint8_t* p, size_t n) { seen.push_back(hexText(p, n)); };
    }
};

// A listening TCP socket on a free loopback port.
struct Listener {
    int fd = -1;
    uint16_t port = 0;
    Listener()
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd, 4);
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~Listener() { close(fd); }
};

} // namespace

// The time-out is 0 s in these tests: every byte is in the stream before the read begins.
TEST(ReadSessionPacket, HeartBeatReturnsOneAndDispatchesNothing)
{
    Pipe p;
    Bodies b;
    p.write(heartBeatFrame());
    EXPECT_EQ(ReadSessionPacket(p.app, 0, b.handler()), 1);
    EXPECT_TRUE(b.seen.empty());
    EXPECT_EQ(p.rest(), "");
}

TEST(ReadSessionPacket, FrameBodyIsDispatched)
{
    Pipe p;
    Bodies b;
    p.write(buildMessageFrame(3, "\x90", 1));
    EXPECT_EQ(ReadSessionPacket(p.app, 0, b.handler()), 1);
    ASSERT_EQ(b.seen.size(), 1u);
    EXPECT_EQ(b.seen[0], "92 03 A1 90");
}

TEST(ReadSessionPacket, VersionTwoConsumesEightBytesAndReservedIsReadAsMagic)
{
    Pipe p;
    Bodies b;
    p.write("34 12 07 00 00 00 02 00 00 00 92 03 A0");
    EXPECT_EQ(ReadSessionPacket(p.app, 0, b.handler()), 0);
    EXPECT_EQ(ReadSessionPacket(p.app, 0, b.handler()), 0); // "00 00" taken as the magic
    EXPECT_EQ(p.rest(), "92 03 A0");
    EXPECT_TRUE(b.seen.empty());
}

TEST(ReadSessionPacket, LengthThreeConsumesSixBytes)
{
    Pipe p;
    Bodies b;
    p.write("34 12 03 00 00 00 01 00 00 00");
    EXPECT_EQ(ReadSessionPacket(p.app, 0, b.handler()), 0);
    EXPECT_EQ(p.rest(), "01 00 00 00");
}

TEST(ReadSessionPacket, WrongMagicConsumesTwoBytes)
{
    Pipe p;
    Bodies b;
    p.write("12 34 04 00");
    EXPECT_EQ(ReadSessionPacket(p.app, 0, b.handler()), 0);
    EXPECT_EQ(p.rest(), "04 00");
}

TEST(ReadSessionPacket, OversizedLengthIsRefusedLikeAWrongLengthFaultFix)
{
    Pipe p;
    Bodies b;
    // 4 GiB - 1: refused after the length field, nothing allocated, the stream reads on.
    p.write("34 12 FF FF FF FF 01 00 00 00");
    EXPECT_EQ(ReadSessionPacket(p.app, 0, b.handler()), 0);
    EXPECT_EQ(p.rest(), "01 00 00 00");
    // Just over the limit, and just at it.
    const uint32_t over = CSessionPacket::kMaxBodyLength + 5;
    p.write(std::vector<uint8_t>{0x34, 0x12, uint8_t(over), uint8_t(over >> 8), uint8_t(over >> 16),
                                 uint8_t(over >> 24)});
    EXPECT_EQ(ReadSessionPacket(p.app, 0, b.handler()), 0);
    EXPECT_TRUE(b.seen.empty());
}

TEST(ReadSessionPacket, HeaderFieldThatDoesNotArriveIsAnError)
{
    Pipe p;
    Bodies b;
    EXPECT_EQ(ReadSessionPacket(p.app, 0, b.handler()), -1); // nothing at all
    p.write("34 12 07 00");                                  // length cut short
    EXPECT_EQ(ReadSessionPacket(p.app, 0, b.handler()), -1);
}

TEST(ReadSessionPacket, ClosedConnectionIsAnError)
{
    Pipe p;
    Bodies b;
    p.write("34 12 09 00 00 00 01 00 00 00 92 03"); // body cut short, then closed
    shutdown(p.robot, SHUT_WR);
    EXPECT_EQ(ReadSessionPacket(p.app, 0, b.handler()), -1);
    EXPECT_TRUE(b.seen.empty());
}

TEST(ReadSessionPacket, BodyArrivingInPiecesIsAssembled)
{
    Pipe p;
    Bodies b;
    const auto frame = buildMessageFrame(14, std::string(3000, 'z').data(), 3000);
    std::thread robot([&] {
        for (size_t at = 0; at < frame.size(); at += 700) {
            const size_t n = std::min<size_t>(700, frame.size() - at);
            ::send(p.robot, frame.data() + at, n, MSG_NOSIGNAL);
            std::this_thread::yield();
        }
    });
    EXPECT_EQ(ReadSessionPacket(p.app, 5, b.handler()), 1);
    robot.join();
    ASSERT_EQ(b.seen.size(), 1u);
    EXPECT_EQ(b.seen[0].size(), (frame.size() - 10) * 3 - 1);
}

TEST(ReadSessionPacket, StopRequestEndsTheWaitForAStalledBodyFaultFix)
{
    Pipe p;
    Bodies b;
    p.write("34 12 10 00 00 00 01 00 00 00 92 03"); // 12-byte body announced, 2 sent
    int asked = 0;
    EXPECT_EQ(ReadSessionPacket(p.app, 0, b.handler(), [&] { return ++asked >= 3; }), -1);
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(b.seen.empty());
}

// What has arrived, written in one or more pieces, and how many bytes of it the next read
// takes without waiting; a read of a whole frame then takes exactly those bytes.
TEST(BufferedFrameLength, WhatTheNextReadTakesWithoutWaiting)
{
    struct Case {
        const char* name;
        std::vector<const char*> pieces;
        int64_t length;
    };
    const Case cases[] = {
        {"nothing", {}, 0},
        {"half a magic", {"34"}, 0},
        {"wrong magic", {"12 34 04 00"}, 2},
        {"magic alone", {"34 12"}, 0},
        {"part of the length", {"34 12 04 00 00"}, 0},
        {"length below four", {"34 12 03 00 00 00 01 00 00 00"}, 6},
        {"length negative as a signed value", {"34 12 F5 FF FF FF 01 00"}, 6},
        {"body beyond any message", {"34 12 09 00 00 01 01 00 00 00"}, 6},
        {"length without the version", {"34 12 04 00 00 00 01"}, 0},
        {"version two", {"34 12 07 00 00 00 02 00 00 00 92 03 A0"}, 8},
        {"heart-beat without its reserved field", {"34 12 04 00 00 00 01 00 00"}, 0},
        {"heart-beat", {"34 12 04 00 00 00 01 00 00 00"}, 10},
        {"header of a body still on the way", {"34 12 07 00 00 00 01 00 00 00 92 03"}, 0},
        {"message", {"34 12 07 00 00 00 01 00 00 00 92 03 A0"}, 13},
        {"message in pieces", {"34 12 07", "00 00 00 01 00", "00 00 92", "03 A0"}, 13},
        {"message and the start of the next", {"34 12 07 00 00 00 01 00 00 00 92 03 A0 34 12 04"}, 13},
    };
    for (const Case& c : cases) {
        Pipe p;
        int64_t total = 0;
        for (const char* piece : c.pieces) {
            p.write(piece);
            total += int64_t(hexBytes(piece).size());
        }
        EXPECT_EQ(BufferedBytes(p.app), total) << c.name;
        EXPECT_EQ(BufferedFrameLength(p.app), c.length) << c.name;
        EXPECT_EQ(BufferedBytes(p.app), total) << c.name << ": the look took bytes";
        if (c.length > 0) {
            EXPECT_GE(ReadSessionPacket(p.app, 0, {}), 0) << c.name;
            EXPECT_EQ(BufferedBytes(p.app), total - c.length) << c.name;
        }
    }
    EXPECT_EQ(BufferedBytes(kNoSocket), 0);
    EXPECT_EQ(BufferedFrameLength(kNoSocket), 0);
}

// What has arrived, the byte budget and how often more() lets it go on: the frames read and
// the bytes left in the stream.
TEST(ReadBufferedSessionPackets, ReadsWhatHasArrivedWholeWithinItsBudget)
{
    const char* beat = "34 12 04 00 00 00 01 00 00 00 ";
    const char* list = "34 12 07 00 00 00 01 00 00 00 92 03 A0 ";
    struct Case {
        const char* name;
        std::string waiting;
        int64_t budget;
        int moreAnswers; // more() says yes this often, then no
        int frames;
        int64_t left;
        size_t bodies;
    };
    const Case cases[] = {
        {"nothing", "", 1000, 99, 0, 0, 0},
        {"three frames", std::string(beat) + list + beat, 1000, 99, 3, 0, 1},
        {"a frame and the start of the next", std::string(list) + "34 12 07 00 00 00 01 00 00 00 92", 1000,
         99, 1, 11, 1},
        {"budget ends inside the second frame", std::string(beat) + list + beat, 22, 99, 1, 23, 0},
        {"budget ends behind the second frame", std::string(beat) + list + beat, 23, 99, 2, 10, 1},
        {"refused headers are read on, not counted",
         "21 43 " + std::string(beat) + "34 12 03 00 00 00 " + list, 1000, 99, 2, 0, 1},
        {"more() ends it", std::string(beat) + beat + beat, 1000, 2, 2, 10, 0},
    };
    for (const Case& c : cases) {
        Pipe p;
        if (!c.waiting.empty()) p.write(c.waiting.c_str());
        Bodies b;
        int asked = 0;
        EXPECT_EQ(ReadBufferedSessionPackets(p.app, c.budget, b.handler(),
                                             [&] { return ++asked <= c.moreAnswers; }),
                  c.frames)
            << c.name;
        EXPECT_EQ(BufferedBytes(p.app), c.left) << c.name;
        EXPECT_EQ(b.seen.size(), c.bodies) << c.name;
    }
}

// Each frame read makes the peer send two more: the reader takes the frames that were there
// when it began and leaves the rest, where one that read on while frames kept coming would
// never come back.
TEST(ReadBufferedSessionPackets, FramesArrivingWhileItReadsAreLeftForTheNextCall)
{
    Pipe p;
    const std::vector<uint8_t> frame = buildMessageFrame(3, "\x90", 1);
    for (int i = 0; i < 5; ++i)
        p.write(frame);
    int sent = 0;
    const FrameBodyHandler peerSendsTwoMore = [&](const uint8_t*, size_t) {
        for (int i = 0; i < 2 && sent < 100; ++i, ++sent)
            ASSERT_EQ(::send(p.robot, frame.data(), frame.size(), MSG_NOSIGNAL | MSG_DONTWAIT),
                      ssize_t(frame.size()));
    };
    EXPECT_EQ(ReadBufferedSessionPackets(p.app, BufferedBytes(p.app), peerSendsTwoMore, {}), 5);
    EXPECT_EQ(sent, 10);
    EXPECT_EQ(BufferedBytes(p.app), int64_t(10 * frame.size()));
}

// A whole frame announced, part of it there: nothing is read and nothing waited for.
TEST(ReadBufferedSessionPackets, FrameNotAllThereIsLeftUnread)
{
    Pipe p;
    p.write("34 12 10 00 00 00 01 00 00 00 92 03");
    Bodies b;
    EXPECT_EQ(ReadBufferedSessionPackets(p.app, 1000, b.handler(), {}), 0);
    EXPECT_EQ(BufferedBytes(p.app), 12);
    shutdown(p.robot, SHUT_WR);
    EXPECT_EQ(ReadBufferedSessionPackets(p.app, 1000, b.handler(), {}), 0); // the next wait sees the end
    EXPECT_TRUE(b.seen.empty());
}

TEST(ReceiveWithTimeout, ResultsByCase)
{
    Pipe p;
    char buf[8];
    EXPECT_EQ(ReceiveWithTimeout(kNoSocket, buf, 8, 0), -1);
    EXPECT_EQ(ReceiveWithTimeout(p.app, buf, 8, 0), 0); // nothing there: time-out
    p.write("01 02 03");
    EXPECT_EQ(ReceiveWithTimeout(p.app, buf, 2, 0), 2);
    EXPECT_EQ(ReceiveWithTimeout(p.app, buf, 8, 0), 1);
    shutdown(p.robot, SHUT_WR);
    EXPECT_EQ(ReceiveWithTimeout(p.app, buf, 8, 1000000), -1); // readable, but closed
}

TEST(SendWithTimeout, ResultsByCase)
{
    Pipe p;
    EXPECT_EQ(SendWithTimeout(kNoSocket, "x", 1), 0);
    EXPECT_EQ(SendWithTimeout(p.app, "x", 0), 0);
    EXPECT_EQ(SendWithTimeout(p.app, "abc", 3), 3);
    char buf[4];
    EXPECT_EQ(::recv(p.robot, buf, sizeof buf, 0), 3);
}

TEST(SendWithTimeout, PeerGoneFailsWithoutSigpipeFaultFix)
{
    // SIGPIPE keeps its default action here: a send that raised it would end the test run.
    Pipe p;
    close(p.robot);
    p.robot = -1;
    EXPECT_EQ(SendWithTimeout(p.app, "abc", 3), 0);
    EXPECT_EQ(SendBlocking(p.app, "abc", 3), 0);
}

TEST(ConnectWithTimeout, ConnectsToAListener)
{
    Listener l;
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_TRUE(ConnectWithTimeout("127.0.0.1", l.port, s, 5));
    // Blocking again afterwards.
    EXPECT_EQ(SendWithTimeout(s, "hi", 2), 2);
    close(s);
}

TEST(ConnectWithTimeout, RefusedConnectFailsFaultFix)
{
    uint16_t port;
    {
        Listener l; // a port that was free a moment ago and has nobody listening now
        port = l.port;
    }
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_FALSE(ConnectWithTimeout("127.0.0.1", port, s, 5));
    close(s);
}

TEST(ConnectWithTimeout, BadArgumentsFail)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_FALSE(ConnectWithTimeout("not-an-address", 6100, s, 1));
    EXPECT_FALSE(ConnectWithTimeout(nullptr, 6100, s, 1));
    EXPECT_FALSE(ConnectWithTimeout("127.0.0.1", 6100, kNoSocket, 1));
    close(s);
}
