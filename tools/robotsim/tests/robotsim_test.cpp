// The robot double's own behaviour, seen through our protocol code: scripted state, the
// misbehaviours later tests rely on, and its record.
#include "robotlink/protocol/robot_replies.h"
#include "robotlink/protocol/robot_requests.h"
#include "robotlink/protocol/session_io.h"
#include "robotlink/protocol/session_message.h"
#include "robotlink/protocol/session_packet.h"

#include "robotsim_driver.h"

#include <QCryptographicHash>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace robotwire;

namespace
{

// One TCP connection to a port of the double, closed with the object. sock is -1 when the
// connection failed, so tests can check it before use.
struct Link {
    int sock = -1;
    Link(const RobotSim& sim, int port)
    {
        sock = ::socket(AF_INET, SOCK_STREAM, 0);
        if (!ConnectWithTimeout(sim.host().toLatin1().constData(), uint16_t(port), sock, 5)) {
            ::close(sock);
            sock = -1;
        }
    }
    ~Link()
    {
        if (sock >= 0) ::close(sock);
    }
    bool send(int32_t type, const msgpack::sbuffer& payload) const
    {
        // True only when the whole frame went out; a partial send counts as failure.
        const auto frame = buildMessageFrame(type, payload);
        return SendWithTimeout(sock, frame.data(), int(frame.size())) == int(frame.size());
    }
    // Next message (heart-beats skipped); type -1 when none came before an error.
    CSessionMessage next(int timeoutSec = 5) const
    {
        CSessionMessage m;
        // Set before reading, so a caller that compares the type sees -1 when nothing came.
        m.m_type = -1;
        // The limit keeps a steady flow of heart-beats from holding the call forever. timeoutSec
        // applies to each read and not to the whole call.
        for (int i = 0; i < 50; ++i) {
            bool got = false;
            // The callback leaves got false for a body that does not unpack as a message, and the
            // loop then reads on. A negative result means no further packet can be had.
            if (ReadSessionPacket(sock, timeoutSec,
                                  [&](const uint8_t* p, size_t n) { got = m.Unpack(p, n); }) < 0)
                break;
            if (got) return m;
        }
        return m;
    }
    // Receives until the peer closes or `want` bytes came; the count.
    int drain(int want) const
    {
        std::vector<uint8_t> buf(65536);
        int total = 0;
        // The buffer may be larger than `want`, so the count can exceed it and extra bytes show up
        // in the result. A time-out ends the loop just like a close does.
        for (int r; total < want && (r = ReceiveWithTimeout(sock, buf.data(), int(buf.size()), 5000000)) > 0;)
            total += r;
        return total;
    }
};

// A double whose login is accepted without a token, so each test starts logged in.
class RobotSimTest : public ::testing::Test
{
protected:
    // The order matters: the ports are known only after start(), and the login must be answered
    // before a test sends its own requests. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        RobotSim::Options o;
        o.host = QStringLiteral("127.0.0.42");
        // Sent as part of start(), so the rule holds before the first connection.
        o.state = QJsonObject{{"login", "accept"}};
        ASSERT_TRUE(sim.start(o)) << sim.lastError().toStdString();
        link = std::make_unique<Link>(sim, sim.port());
        ASSERT_GE(link->sock, 0);
        ASSERT_TRUE(link->send(RMT_LOGIN, packLoginRecord("any")));
        ASSERT_EQ(link->next().m_type, RMT_LOGIN);
    }
    // Declared before link and so destroyed after it: the connection closes before the double is
    // stopped.
    RobotSim sim;
    std::unique_ptr<Link> link;
};

} // namespace

// Sets up state through the control port, then asks for it over the robot protocol. Each reply is
// read before the next request that has one, because next() takes messages purely in order of
// arrival.
TEST_F(RobotSimTest, ScriptedStateAnswersRequests)
{
    ASSERT_TRUE(sim.set({{"actions", QJsonArray{"one", QStringLiteral("二")}},
                         {"wifi", QJsonArray{QJsonArray{"net", 5, QStringLiteral("文本"), false}}},
                         {"chest_version", QStringLiteral("版本1")}}));
    ASSERT_TRUE(link->send(RMT_ACTION_LIST, emptyPayload()));
    CSessionMessage m = link->next();
    auto names = readNameList(m.m_payload.data(), m.m_payload.size());
    ASSERT_TRUE(names);
    EXPECT_EQ(std::vector<QString>(names->begin(), names->end()),
              (std::vector<QString>{"one", QStringLiteral("二")}));

    ASSERT_TRUE(link->send(RMT_WIFI_LIST, emptyPayload()));
    m = link->next();
    auto wifi = readWifiList(m.m_payload.data(), m.m_payload.size());
    ASSERT_TRUE(wifi);
    ASSERT_EQ(wifi->size(), 1u);
    EXPECT_EQ(QString::fromUtf16((*wifi)[0].text), QStringLiteral("文本"));

    ASSERT_TRUE(link->send(RMT_CHEST_VERSION, packVersionRequest()));
    m = link->next();
    EXPECT_EQ(readVersionReply(m.m_payload.data(), m.m_payload.size()), QStringLiteral("版本1"));

    // Deleting changes the list and answers with code -1.
    ASSERT_TRUE(link->send(RMT_DELETE_ACTION, packOneText("one")));
    m = link->next();
    auto del = readDeleteActionReply(m.m_payload.data(), m.m_payload.size());
    ASSERT_TRUE(del);
    EXPECT_EQ(del->code, -1);
    // Looks at the list through the control port, so it shows that the double's state changed and
    // not merely that the reply was right.
    EXPECT_EQ(sim.state().value("actions").toArray(), (QJsonArray{QStringLiteral("二")}));

    // Motor angles set are read back; the wifi connect texts are decoded in the record.
    ASSERT_TRUE(link->send(RMT_SET_MOTOR_ANGLE, packSetMotorAngle(3, 77, 100)));
    // Both requests travel on one connection, so the angle is set before it is read. next() is
    // called once for the two and must yield the answer to the read.
    ASSERT_TRUE(link->send(RMT_READ_MOTOR_ANGLE, packReadMotorAngle(3)));
    m = link->next();
    auto angle = readMotorAngleReply(m.m_payload.data(), m.m_payload.size());
    ASSERT_TRUE(angle);
    EXPECT_EQ(angle->angle, 77);
    ASSERT_TRUE(link->send(RMT_CONNECT_WIFI,
                           packWifiConnect({QStringLiteral("网"), QStringLiteral("密码"), "x", true})));
    // No reply is read for this request; waiting for its record entry makes sure the double has
    // handled it before the texts are compared.
    const QJsonArray e = sim.waitFor({{"event", "frame"}, {"type", RMT_CONNECT_WIFI}});
    ASSERT_EQ(e.size(), 1);
    EXPECT_EQ(e[0].toObject().value("texts").toArray(),
              (QJsonArray{QStringLiteral("网"), QStringLiteral("密码"), "x"}));
}

// Overrides replies by message type: the key is the type number as text, the value a Python
// literal for the reply body. A single string gives one reply, an array gives several replies to
// one request.
TEST_F(RobotSimTest, ReplyOverridesScriptOddReplies)
{
    ASSERT_TRUE(
        sim.set({{"replies", QJsonObject{{"10", "[5, 'x']"}, {"3", QJsonArray{"[b'a']", "[b'b']"}}}}}));
    ASSERT_TRUE(link->send(RMT_READ_MOTOR_ANGLE, packReadMotorAngle(5)));
    CSessionMessage m = link->next();
    // The scripted reply has the text 'x' where the angle belongs, so the reader must give no
    // value.
    EXPECT_FALSE(readMotorAngleReply(m.m_payload.data(), m.m_payload.size())); // dropped by our reader
    ASSERT_TRUE(link->send(RMT_ACTION_LIST, emptyPayload()));
    // Only one request was sent, yet two replies arrive, in the order of the script.
    for (const char* expected : {"a", "b"}) {
        m = link->next();
        auto names = readNameList(m.m_payload.data(), m.m_payload.size());
        ASSERT_TRUE(names);
        EXPECT_EQ(names->front(), expected);
    }
}

TEST_F(RobotSimTest, BrokenScriptIsRecordedAndTheConnectionGoesOn)
{
    // The bytes literal has no closing quote, so the double fails while it builds the reply.
    ASSERT_TRUE(sim.set({{"replies", QJsonObject{{"33", "[0, b'unterminated"}}}}));
    ASSERT_TRUE(link->send(RMT_CHEST_VERSION, packVersionRequest()));
    const QJsonArray e = sim.waitFor({{"event", "frame"}, {"type", RMT_CHEST_VERSION}});
    ASSERT_EQ(e.size(), 1);
    // The frame is still recorded, with the double's own error in its entry, so a bad script can
    // be told from a fault in the code under test.
    EXPECT_TRUE(e[0].toObject().value("error").toString().startsWith("double: "));
    ASSERT_TRUE(link->send(RMT_HEAD_VERSION, packVersionRequest()));
    // next() takes the first message waiting, so this type also shows that nothing was sent for
    // the request with the broken script.
    const CSessionMessage m = link->next();
    EXPECT_EQ(m.m_type, RMT_HEAD_VERSION);
}

TEST_F(RobotSimTest, SilenceAndRefusedLogin)
{
    // Frequent heart-beats make silence quick to prove: at 100 ms, one quiet second is enough.
    ASSERT_TRUE(sim.set({{"heartbeat_ms", 100}}));
    ASSERT_TRUE(sim.misbehave("silence"));
    ASSERT_TRUE(link->send(RMT_ACTION_LIST, emptyPayload()));
    // Waits until the double has handled the request while silent. Draining the socket earlier
    // could miss something still on its way.
    EXPECT_EQ(sim.waitFor({{"event", "frame"}, {"type", RMT_ACTION_LIST}, {"answered", false}}).size(), 1);
    // Drop heart-beats sent before the silence; then nothing comes within ten heart-beat periods.
    while (ReadSessionPacket(link->sock, 0, [](const uint8_t*, size_t) {}) == 1) {
    }
    EXPECT_EQ(ReadSessionPacket(link->sock, 1, [](const uint8_t*, size_t) {}), -1);
    // Silence is lifted first, because the refusal below is itself a reply that has to be sent.
    ASSERT_TRUE(sim.misbehave("silence", {{"arg", "false"}}));

    ASSERT_TRUE(sim.misbehave("refuse_login", {{"code", 7}}));
    // The fixture's link is already logged in, so the refusal needs a new connection. The code 7
    // set above must come back unchanged.
    Link second(sim, sim.port());
    ASSERT_TRUE(second.send(RMT_LOGIN, packLoginRecord("any")));
    CSessionMessage m = second.next();
    EXPECT_EQ(readLoginReply(m.m_payload.data(), m.m_payload.size()), 7);
}

TEST_F(RobotSimTest, GarbageAndRecordOfOurBadFrames)
{
    ASSERT_TRUE(sim.set({{"heartbeat_ms", 0}}));
    ASSERT_TRUE(sim.misbehave("garbage", {{"size", 32}}));
    std::vector<uint8_t> buf(64);
    // TCP may deliver the 32 bytes in pieces, so the check asks only that something came.
    EXPECT_EQ(ReceiveWithTimeout(link->sock, buf.data(), 32, 5000000) > 0, true);

    // A body in the bin family is recorded as not raw-only and not answered.
    const std::vector<uint8_t> bad{0x34, 0x12, 0x08, 0, 0, 0, 1, 0, 0, 0, 0x92, 0x03, 0xC4, 0x00};
    // Sent directly on the socket, because Link::send() would build a frame of its own around
    // these bytes.
    ASSERT_EQ(SendWithTimeout(link->sock, bad.data(), int(bad.size())), int(bad.size()));
    // The record also holds the fixture's login frame; matching on "canonical" picks out the bad
    // one.
    const QJsonArray e = sim.waitFor({{"event", "frame"}, {"canonical", false}});
    ASSERT_EQ(e.size(), 1);
    EXPECT_FALSE(e[0].toObject().value("answered").toBool());
}

TEST_F(RobotSimTest, FetchClosedMidTransferAndStalled)
{
    // A file can be given by size alone or by its text; "hello" fixes both the bytes and the
    // length of 5 checked below.
    ASSERT_TRUE(sim.set({{"files", QJsonObject{{"a.qor", QJsonObject{{"size", 30000}}},
                                               {"b.qor", QJsonObject{{"text", "hello"}}}}}}));
    ASSERT_TRUE(sim.misbehave("close_mid_transfer", {{"after", 1000}, {"side", "fetch"}}));
    ASSERT_TRUE(link->send(RMT_FETCH_FILE, packOneText("a.qor")));
    CSessionMessage m = link->next();
    auto source = readFetchReply(m.m_payload.data(), m.m_payload.size());
    ASSERT_TRUE(source);
    // The reply announces the full size although the transfer will break off, so only the count of
    // received bytes reveals the cut.
    EXPECT_EQ(source->fileSize, 30000);
    {
        Link data(sim, source->port);
        // drain() asks for all 30000 bytes and returns 1000 because the connection ends early.
        EXPECT_EQ(data.drain(30000), 1000); // then the double closed
    }
    // The close rule is kept as state in the double, so it is cleared here and the second transfer
    // meets only the stall.
    ASSERT_TRUE(sim.set({{"fetch_close_after", QJsonValue::Null}}));
    ASSERT_TRUE(sim.misbehave("stall_transfer", {{"after", 2}}));
    ASSERT_TRUE(link->send(RMT_FETCH_FILE, packOneText("b.qor")));
    m = link->next();
    source = readFetchReply(m.m_payload.data(), m.m_payload.size());
    ASSERT_TRUE(source);
    EXPECT_EQ(source->fileSize, 5);
    Link data(sim, source->port);
    std::vector<uint8_t> buf(16);
    // Two of the five bytes arrive before the stall.
    EXPECT_EQ(ReceiveWithTimeout(data.sock, buf.data(), 16, 5000000), 2);
    // 0 means the wait ran out with the connection still open; a closed one gives -1, as the push
    // test below expects. That difference tells a stall from a close.
    EXPECT_EQ(ReceiveWithTimeout(data.sock, buf.data(), 16, 300000), 0); // held open, nothing more
}

TEST_F(RobotSimTest, PushClosedMidTransferIsRecorded)
{
    // Set before the transfer is announced, so the rule is in force when the data connection
    // opens.
    ASSERT_TRUE(sim.misbehave("close_mid_transfer", {{"after", 100}, {"side", "push"}}));
    ASSERT_TRUE(link->send(RMT_SEND_HEAD_FIRMWARE, packSendFileRequest("fw.bin", "", 1000)));
    CSessionMessage m = link->next();
    auto target = readSendFileReply(m.m_payload.data(), m.m_payload.size());
    ASSERT_TRUE(target);
    Link data(sim, target->port);
    const std::vector<uint8_t> bytes(1000, 1);
    // Announces 1000 bytes but sends exactly the 100 after which the double closes, so no further
    // data is under way at that moment.
    SendWithTimeout(data.sock, bytes.data(), 100);
    // The entry is written for the broken transfer as well; "complete" and "closed_early" tell it
    // from a full one.
    const QJsonArray e = sim.waitFor({{"channel", "push"}, {"event", "file"}});
    ASSERT_EQ(e.size(), 1);
    const QJsonObject f = e[0].toObject();
    EXPECT_EQ(f.value("received").toInt(), 100);
    EXPECT_FALSE(f.value("complete").toBool());
    EXPECT_TRUE(f.value("closed_early").toBool());
    EXPECT_EQ(f.value("type").toInt(), RMT_SEND_HEAD_FIRMWARE);
    // The double closes; our later sends on that connection fail quietly (no SIGPIPE).
    uint8_t buf[16];
    EXPECT_EQ(ReceiveWithTimeout(data.sock, buf, sizeof buf, 5000000), -1);
    // The first send after the peer has closed can still succeed, since the system only queues the
    // bytes and learns of the reset later. Hence the repeated tries, up to 50, until one fails.
    int sent = 1;
    for (int i = 0; i < 50 && sent > 0; ++i)
        sent = SendWithTimeout(data.sock, bytes.data(), int(bytes.size()));
    EXPECT_EQ(sent, 0);
}

// Lower-case hex, the form in which the double's record gives its hashes.
QString sha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// With "each", every transfer reply names a port of its own, and that port alone ties a data
// connection to its file. Both halves connect in the reverse of the announced order, so matching
// by order of arrival would swap the files and fail.
TEST_F(RobotSimTest, PortOfItsOwnPerReplyKeepsTransfersMatchedInAnyConnectionOrder)
{
    ASSERT_TRUE(sim.set({{"transfer_ports", "each"},
                         {"files", QJsonObject{{"a.qor", QJsonObject{{"text", "first"}}},
                                               {"b.qor", QJsonObject{{"text", "second file"}}}}}}));
    // Uses EXPECT_TRUE because the lambda returns a value, and ASSERT_ macros work only in
    // functions returning void.
    auto reply = [&](int32_t type, const msgpack::sbuffer& request) {
        EXPECT_TRUE(link->send(type, request));
        return link->next();
    };
    // Two pushes announced; the second one connects first and each gets its own file.
    CSessionMessage m = reply(RMT_SEND_ACTION_FILE, packSendFileRequest("a.qor", "/x/", 3));
    const auto pushA = readSendFileReply(m.m_payload.data(), m.m_payload.size());
    m = reply(RMT_SEND_ATTACHED_FILE, packSendFileRequest("b.mp3", "/x/", 5));
    const auto pushB = readSendFileReply(m.m_payload.data(), m.m_payload.size());
    ASSERT_TRUE(pushA && pushB);
    EXPECT_NE(pushA->port, pushB->port);
    // B goes first. Each pass opens its own Link, which closes at the end of the pass.
    for (const auto& [port, bytes] :
         {std::pair{pushB->port, std::string("BBBBB")}, {pushA->port, std::string("AAA")}}) {
        Link data(sim, port);
        ASSERT_EQ(SendWithTimeout(data.sock, bytes.data(), int(bytes.size())), int(bytes.size()));
    }
    // Waits for both entries, since the last send may return before the double has stored the
    // file.
    const QJsonArray pushes = sim.waitFor({{"channel", "push"}, {"event", "file"}, {"complete", true}}, 2);
    ASSERT_EQ(pushes.size(), 2);
    // Keyed by name so the order of the record does not matter; swapped contents would put the
    // wrong hash under a name.
    QJsonObject bytesByName;
    for (const auto& p : pushes)
        bytesByName[p.toObject().value("name").toString()] = p.toObject().value("sha256");
    EXPECT_EQ(bytesByName, (QJsonObject{{"a.qor", sha256("AAA")}, {"b.mp3", sha256("BBBBB")}}));

    // Two fetches; the second one connects first.
    m = reply(RMT_FETCH_FILE, packOneText("a.qor"));
    const auto fetchA = readFetchReply(m.m_payload.data(), m.m_payload.size());
    m = reply(RMT_FETCH_FILE, packOneText("b.qor"));
    const auto fetchB = readFetchReply(m.m_payload.data(), m.m_payload.size());
    ASSERT_TRUE(fetchA && fetchB);
    for (const auto& [port, text] :
         {std::pair{fetchB->port, std::string("second file")}, {fetchA->port, std::string("first")}}) {
        Link data(sim, port);
        std::string got(64, '\0');
        // max() turns an error result of -1 into an empty string, which then fails the comparison;
        // without it the cast to size_t would ask for an enormous size.
        got.resize(size_t(std::max(0, ReceiveWithTimeout(data.sock, got.data(), int(got.size()), 5000000))));
        EXPECT_EQ(got, text);
    }
}
