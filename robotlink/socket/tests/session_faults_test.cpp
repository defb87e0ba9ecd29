// A robot that misbehaves (addresses 127.0.0.140-159).
#include "robotlink/socket/tests/session_fixture.h"

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <thread>

using namespace sessiontest;

namespace
{

bool actionListArrives(RecordingEvents& events, CIQORSocketSession* session)
{
    const size_t before = events.calls().actionLists.size();
    if (!session->RequestActionList()) return false;
    return events.waitFor([&](const auto& c) { return c.actionLists.size() > before; }, 10000);
}

// A listener of the test's own that accepts everything and keeps the accepted sockets.
class Bystander
{
public:
    explicit Bystander(const QString& address)
    {
        m_address.sin_family = AF_INET;
        m_address.sin_port = 0;
        inet_pton(AF_INET, address.toLatin1().constData(), &m_address.sin_addr);
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        socklen_t len = sizeof m_address;
        m_ok = ::bind(m_listener, reinterpret_cast<sockaddr*>(&m_address), sizeof m_address) == 0 &&
               ::listen(m_listener, 128) == 0 &&
               ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&m_address), &len) == 0;
    }
    ~Bystander()
    {
        for (int s : m_clients)
            ::close(s);
        for (int s : m_accepted)
            ::close(s);
        ::close(m_listener);
    }
    bool ok() const { return m_ok; }
    // A new connection; its client side is what may reuse a descriptor the session closed.
    void open()
    {
        const int c = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ::connect(c, reinterpret_cast<const sockaddr*>(&m_address), sizeof m_address);
        m_clients.push_back(c);
        m_accepted.push_back(::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    }
    // Bytes that arrived on the accepted sides: anything written to the client descriptors.
    size_t bytesReceived()
    {
        size_t total = 0;
        char buf[65536];
        for (int s : m_accepted) {
            ssize_t n;
            while ((n = ::recv(s, buf, sizeof buf, 0)) > 0)
                total += size_t(n);
        }
        return total;
    }

private:
    sockaddr_in m_address{};
    int m_listener = -1;
    bool m_ok = false;
    std::vector<int> m_clients;
    std::vector<int> m_accepted;
};

} // namespace

TEST_F(SessionTest, GarbageAndWrongMagicFramesAreSkipped)
{
    startRobot(140, {{"heartbeat_ms", 200}});
    connectAndLogIn();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(sim.misbehave("garbage", {{"size", 16}}));
    ASSERT_TRUE(sim.misbehave("wrong_magic"));
    ASSERT_TRUE(sim.misbehave("wrong_magic"));
    // A frame with version 2: its header is refused and the rest is read on, two bytes a time.
    ASSERT_TRUE(sim.command({{"cmd", "send"},
                             {"hex", "34120800000002000000"
                                     "00000000"}})
                    .value("ok")
                    .toBool());
    EXPECT_TRUE(actionListArrives(events, session));
    EXPECT_EQ(status.count(SESSION_DISCONNECTED), 0);
}

TEST_F(SessionTest, OversizedLengthIsRefusedWithoutWaitingForItsBody)
{
    startRobot(141, {{"heartbeat_ms", 200}});
    connectAndLogIn();
    ASSERT_FALSE(HasFatalFailure());
    // 2 GiB and a length that is negative as a signed value: were either taken as a body, the
    // reader would wait for it and no reply would come through.
    ASSERT_TRUE(sim.misbehave("oversized_length", {{"length", 0x7FFFFFF0}}));
    ASSERT_TRUE(sim.misbehave("oversized_length", {{"length", qint64(0xFFFFFFF0)}}));
    ASSERT_TRUE(sim.misbehave("oversized_length", {{"length", 16 * 1024 * 1024 + 5}}));
    EXPECT_TRUE(actionListArrives(events, session));
    EXPECT_EQ(status.count(SESSION_DISCONNECTED), 0);
}

TEST_F(SessionTest, CloseInTheMiddleOfAFrameEndsWithReceiveError)
{
    startRobot(142, {{"heartbeat_ms", 0}});
    connectAndLogIn();
    ASSERT_FALSE(HasFatalFailure());
    // The header announces 100 body bytes; 20 arrive, then the robot closes.
    ASSERT_TRUE(sim.command({{"cmd", "send"}, {"hex", "34126800000001000000" + QString(40, '7')}})
                    .value("ok")
                    .toBool());
    pumpFor(300);
    ASSERT_TRUE(sim.misbehave("close"));
    ASSERT_TRUE(status.waitFor(SESSION_DISCONNECTED));
    EXPECT_EQ(status.last(SESSION_DISCONNECTED), DISCONNECT_RECEIVE_ERROR);
    EXPECT_FALSE(session->RequestActionList());
}

TEST_F(SessionTest, OnlyBadFramesForTheSilenceTimeEndWithSilence)
{
    robotsession::setSessionTimingForTesting({1000, 6000, 1500});
    startRobot(143, {{"heartbeat_ms", 100}});
    connectAndLogIn();
    ASSERT_FALSE(HasFatalFailure());
    // From now on the robot's heart-beats carry a wrong magic: frames keep coming, none whole.
    sim.set({{"heartbeat_hex", "21430400000001000000"}});
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(status.waitFor(SESSION_DISCONNECTED, 1, 10000));
    EXPECT_EQ(status.last(SESSION_DISCONNECTED), DISCONNECT_SILENCE);
    EXPECT_GE(clock.elapsed(), 1000);
    EXPECT_FALSE(session->StopPlay());
}

TEST_F(SessionTest, RobotThatStopsReadingNeitherFreezesSendRawNorGetsItsFramesOntoAReusedDescriptor)
{
    Bystander bystander(loopback(145));
    ASSERT_TRUE(bystander.ok());
    startRobot(144, {{"heartbeat_ms", 100}});
    connectAndLogIn();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(sim.set({{"read_paused", true}}));
    pumpFor(200);

    // Blocks larger than the connection's buffers hold. Every call must return: the send thread
    // never blocks while it holds the queue.
    const std::vector<char> block(8 << 20, '\x5a');
    for (int i = 0; i < 4; ++i) {
        auto call =
            std::async(std::launch::async, [&] { return session->SendRaw(block.data(), int(block.size())); });
        ASSERT_EQ(call.wait_for(std::chrono::seconds(5)), std::future_status::ready)
            << "SendRaw froze at " << i;
        EXPECT_TRUE(call.get());
        pumpFor(20);
    }
    pumpFor(500); // the send thread is now stuck behind the full connection

    auto late = std::async(std::launch::async, [&] { return session->StopPlay(); });
    ASSERT_EQ(late.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "an operation froze";
    EXPECT_TRUE(late.get());

    // The robot goes away with most of the queue unsent: the session ends and closes its socket
    // (the send thread's sends to the closed peer raise no SIGPIPE). Descriptors opened now
    // reuse the closed one; none of them may receive what is still queued.
    ASSERT_TRUE(sim.misbehave("close"));
    ASSERT_TRUE(status.waitFor(SESSION_DISCONNECTED));
    EXPECT_EQ(status.last(SESSION_DISCONNECTED), DISCONNECT_RECEIVE_ERROR);
    for (int i = 0; i < 20; ++i) {
        bystander.open();
        pumpFor(15);
    }
    pumpFor(500);
    EXPECT_EQ(bystander.bytesReceived(), 0u) << "robot frames reached a descriptor the process reused";
}

TEST_F(SessionTest, VersionTextThatCannotBePostedIsFreedBySession)
{
    // The notify window is gone: every post fails. LeakSanitizer reports the string otherwise.
    HWND stale;
    {
        qor::MessageWindow gone;
        stale = gone.hwnd();
    }
    ASSERT_FALSE(qor::IsWindow(stale));
    startRobot(146, {{"heartbeat_ms", 100}});
    session = newSession();
    ASSERT_TRUE(session->Connect(sim.host().toLatin1().constData(), 5, stale, &events));
    ASSERT_FALSE(sim.waitFor({{"event", "frame"}, {"type", RMT_LOGIN}, {"login", "accepted"}}).isEmpty());
    ASSERT_TRUE(pumpUntil([&] { return session->QueryHeadVersion(); }, 5000));
    ASSERT_TRUE(session->QueryChestVersion());
    ASSERT_FALSE(sim.waitFor({{"event", "sent"}, {"type", RMT_CHEST_VERSION}}).isEmpty());
    // The session went on past both replies.
    EXPECT_TRUE(actionListArrives(events, session));
}
