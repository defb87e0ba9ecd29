// The double's discovery answers: a search broadcast on 127.255.255.255:6000 is answered to
// port 6000 of the searching address, with every scripted robot.
#include "robotlink/protocol/robot_replies.h"
#include "robotlink/protocol/session_message.h"
#include "robotlink/protocol/session_packet.h"

#include "robotsim_driver.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace robotwire;

namespace
{

// The application's side: a socket on port 6000 of all addresses (address reuse), and a
// search sent from 127.0.0.1 to the loopback broadcast address.
struct Searcher {
    // Stays -1 when the port could not be bound; the test checks this before it goes on.
    int listen = -1;
    Searcher()
    {
        listen = ::socket(AF_INET, SOCK_DGRAM, 0);
        // Address reuse has to be set before bind(), or it has no effect on whether port 6000 can
        // be shared with another socket there.
        int on = 1;
        setsockopt(listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(6000);
        if (::bind(listen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(listen);
            listen = -1;
        }
    }
    ~Searcher()
    {
        if (listen >= 0) ::close(listen);
    }
    void search() const
    {
        // A separate socket sends the search, while the answers come to the listening one on port
        // 6000.
        const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
        int on = 1;
        // Without SO_BROADCAST the system refuses to send to a broadcast address.
        setsockopt(s, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, "127.0.0.1", &local.sin_addr);
        ::bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local);
        // A search is message type 1 with no payload; answers() looks for type 2.
        const auto frame = buildMessageFrame(1, nullptr, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(6000);
        inet_pton(AF_INET, "127.255.255.255", &to.sin_addr);
        ::sendto(s, frame.data(), frame.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        ::close(s);
    }
    // The answers of the next datagram that holds any (our own search is skipped).
    std::vector<RobotAnswer> answers() const
    {
        // Allows for up to ten datagrams without an answer, each with its own 5 s wait. The first
        // wait that runs out ends the search with an empty list.
        for (int i = 0; i < 10; ++i) {
            pollfd p{listen, POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0) return {};
            uint8_t buf[1000];
            const ssize_t n = ::recv(listen, buf, sizeof buf, 0);
            std::vector<RobotAnswer> found;
            size_t offset = 0;
            // One datagram can hold several packets back to back. Parse() returns the offset after
            // the packet it read, and the loop goes on while more than a bare header is left.
            // Testing n > 0 first keeps a failed receive from turning into a huge size_t.
            while (n > 0 && size_t(n) - offset > CSessionPacket::kHeaderSize) {
                CSessionPacket packet;
                const int64_t next = packet.Parse(buf, size_t(n), offset);
                // A packet that cannot be parsed gives no offset to go on from, so the rest of the
                // datagram is dropped; answers already found in it still count.
                if (next < 0) break;
                offset = size_t(next);
                CSessionMessage m;
                if (m.Unpack(packet.Body(), size_t(packet.BodyLength())) && m.m_type == 2)
                    if (auto a = readRobotAnswer(m.m_payload.data(), m.m_payload.size())) found.push_back(*a);
            }
            if (!found.empty()) return found;
        }
        return {};
    }
};

} // namespace

// Scripts two robots, sends one search and expects both in a single datagram, since answers()
// returns after the first datagram that holds any.
TEST(RobotSimDiscovery, AnswersASearchWithEveryRobotInOneDatagram)
{
    Searcher app;
    // The listener must be bound before the search goes out, or the answer would have no socket to
    // queue in.
    ASSERT_GE(app.listen, 0);
    RobotSim sim;
    RobotSim::Options o;
    // A loopback address of its own, different from the one the other robot tests use.
    o.host = QStringLiteral("127.0.0.43");
    o.discovery = true;
    // start() sends this state before it returns, so the robots are in place for the first search.
    // The second one leaves out version and address and has an empty mac, which must come back
    // empty.
    o.state = QJsonObject{{"discovery", QJsonArray{QJsonObject{{"name", QStringLiteral("机器人")},
                                                               {"version", "2.0"},
                                                               {"address", "127.0.0.43"},
                                                               {"mac", "AA-BB"}},
                                                   QJsonObject{{"name", "second"}, {"mac", ""}}}}};
    ASSERT_TRUE(sim.start(o)) << sim.lastError().toStdString();
    app.search();
    const auto found = app.answers();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].name, QStringLiteral("机器人")); // from the ANSI code page
    EXPECT_EQ(found[0].address, "127.0.0.43");
    EXPECT_EQ(found[1].mac, "");
    // One search makes one record entry, although it was answered with two robots.
    const QJsonArray e = sim.waitFor({{"channel", "udp"}, {"answered", true}});
    ASSERT_EQ(e.size(), 1);
}
