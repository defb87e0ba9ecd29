// Our records and frames against the robot double's own MessagePack implementation: what we
// pack, Python unpacks to the expected values in exactly the bytes it would write itself; what
// Python packs, our readers read. Then the same over a real connection to the double.
#include "robotlink/protocol/robot_replies.h"
#include "robotlink/protocol/robot_requests.h"
#include "robotlink/protocol/session_io.h"
#include "robotlink/protocol/session_message.h"
#include "robotlink/protocol/session_packet.h"

#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "robotsim_driver.h"

#include "test_bytes.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <QFile>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace robotwire;

namespace
{

std::string hexOf(const msgpack::sbuffer& b)
{
    return hexText(reinterpret_cast<const uint8_t*>(b.data()), b.size());
}

// Brings "93 05 78 CD" to "930578cd", the form in which the double exchanges hex. The cast matters
// because tolower is undefined for negative values other than EOF.
std::string compact(const std::string& spaced)
{
    std::string s;
    for (char c : spaced)
        if (c != ' ') s += char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// One double for the whole suite; each test resets what it changes.
class CrossCheck : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite. If the start fails, the assertion leaves this
    // function with sim already set, so the teardown still frees the object.
    static void SetUpTestSuite()
    {
        sim = new RobotSim;
        RobotSim::Options o;
        o.host = QStringLiteral("127.0.0.41");
        ASSERT_TRUE(sim->start(o)) << sim->lastError().toStdString();
    }
    static void TearDownTestSuite()
    {
        delete sim;
        // Cleared so that no dangling pointer remains; a repeated run of the suite creates a new
        // double.
        sim = nullptr;
    }

    // Python's view of our bytes: its repr and whether it would write the same bytes.
    static std::pair<std::string, bool> pythonView(const std::string& hex)
    {
        const QJsonObject r =
            sim->command({{"cmd", "unpack"}, {"hex", QString::fromStdString(compact(hex))}});
        // An EXPECT, because the fatal ASSERT forms work only in functions returning void. After a
        // failed command the missing fields read as an empty text and false, so the caller's own
        // comparisons fail as well.
        EXPECT_TRUE(r.value("ok").toBool()) << r.value("error").toString().toStdString();
        return {r.value("repr").toString().toStdString(), r.value("canonical").toBool()};
    }
    // Python's bytes of a literal.
    static std::vector<uint8_t> pythonPack(const char* literal)
    {
        // The literal is Python source text and travels as UTF-8, which lets the tests write
        // Chinese names directly in it.
        const QJsonObject r = sim->command({{"cmd", "pack"}, {"value", QString::fromUtf8(literal)}});
        EXPECT_TRUE(r.value("ok").toBool()) << r.value("error").toString().toStdString();
        return hexBytes(r.value("hex").toString().toStdString());
    }

    static RobotSim* sim;
};

RobotSim* CrossCheck::sim = nullptr;

} // namespace

TEST_F(CrossCheck, OurRequestsUnpackInPythonToTheSameBytes)
{
    const int32_t angles[kRobotMotorCount] = {120, 120, 120, 120, 120, 120, 120, 120, 120, 120,
                                              120, 120, 120, 120, 120, 120, 120, 120, 120, 240};
    struct Case {
        const char* name;
        msgpack::sbuffer payload;
        // Python's repr shows the sign and type each value has on the wire: 255, 200 and 128 among
        // the first four eye values come back as -1, -56 and -128, while the file size 4000000000,
        // too large for a signed 32-bit integer, stays positive. Texts appear as byte strings, so
        // the ANSI bytes D6 D0 are visible, and a null QString must arrive as b'' and not as None.
        const char* repr;
    } cases[] = {
        {"eyes", packEyesLed(255, 200, 7, 128, 500, 600, 70000), "[-1, -56, 7, -128, 500, 600, 70000]"},
        {"ears", packEarsLed(1000, -1, 3, -1, 100, -200), "[1000, -1, 3, -1, 100, -200]"},
        {"allMotors", packAllMotorAngles(angles, 1000),
         "[120, 120, 120, 120, 120, 120, 120, 120, 120, 120, 120, 120, 120, 120, 120, 120, 120, 120, 120, "
         "240, "
         "1000]"},
        {"sendFile", packSendFileRequest(QStringLiteral("wave.qor"), QStringLiteral("actions"), 4000000000u),
         "[b'wave.qor', b'actions', 4000000000]"},
        {"oneText", packOneText(QStringLiteral("a/b")), "[b'a/b']"},
        {"wifiConnect", packWifiConnect({QStringLiteral("x"), QStringLiteral("中"), QString(), false}),
         "[b'x', b'\\xd6\\xd0', b'', False]"},
        {"version", packVersionRequest(), "[0, b'']"},
        {"setMotor", packSetMotorAngle(20, -5, 65536), "[20, -5, 65536]"},
        {"readMotor", packReadMotorAngle(3), "[3]"},
        {"charge", packChargePlay(true), "[True]"},
        {"login", packLoginRecord(std::string(40, 'x')), "[b'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx']"},
    };
    for (const Case& c : cases) {
        const auto [repr, canonical] = pythonView(hexOf(c.payload));
        EXPECT_EQ(repr, c.repr) << c.name;
        // The values alone would not prove the encoding: 5 written as CC 05 also unpacks to 5, but
        // Python would write it back as the single byte 05.
        EXPECT_TRUE(canonical) << c.name;
    }
}

TEST_F(CrossCheck, OurFramesAreThePythonFrames)
{
    // The double builds the same frame for the same message.
    const auto ours = buildMessageFrame(RMT_SET_MOTOR_ANGLE, packSetMotorAngle(5, 120, 1000));
    // The type is given as a plain number, so this also pins RMT_SET_MOTOR_ANGLE to 9.
    const QJsonObject r = sim->command({{"cmd", "frame"}, {"type", 9}, {"payload", "[5, 120, 1000]"}});
    EXPECT_EQ(compact(hexText(ours)), r.value("hex").toString().toStdString());
    // The first 10 bytes are the frame header, which is not MessagePack, so only the envelope
    // behind it goes to Python.
    const auto [repr, canonical] = pythonView(hexText(ours.data() + 10, ours.size() - 10));
    // The record travels as a raw text inside the envelope and is not unpacked with it; 0x78, the
    // angle 120, prints as the letter x.
    EXPECT_EQ(repr, "[9, b'\\x93\\x05x\\xcd\\x03\\xe8']");
    EXPECT_TRUE(canonical);
}

TEST_F(CrossCheck, PythonRepliesReadByOurReaders)
{
    auto bytes = pythonPack("[0]");
    EXPECT_EQ(readLoginReply(bytes.data(), bytes.size()), 0);
    bytes = pythonPack("[-1]");
    EXPECT_EQ(readLoginReply(bytes.data(), bytes.size()), -1);
    // A digit sent as text is refused, not converted to a number.
    bytes = pythonPack("['0']");
    EXPECT_FALSE(readLoginReply(bytes.data(), bytes.size()));

    bytes = pythonPack("[6011]");
    auto target = readSendFileReply(bytes.data(), bytes.size());
    ASSERT_TRUE(target);
    EXPECT_EQ(target->port, 6011);
    EXPECT_EQ(target->filePath, "1.qor");
    EXPECT_EQ(target->address, "192.168.1.1");

    // 40-byte path: Python writes DA 00 28.
    bytes = pythonPack("[6012, b'/sdcard/actions/long-name-0123456789.qor', b'127.0.0.1', 9]");
    // The path is past the 31 bytes of a fixraw, so this reads the two-byte length form. The
    // fourth element, 9, is ignored.
    target = readSendFileReply(bytes.data(), bytes.size());
    ASSERT_TRUE(target);
    EXPECT_EQ(target->filePath, "/sdcard/actions/long-name-0123456789.qor");

    bytes = pythonPack("['wave', '动作', '']");
    auto names = readNameList(bytes.data(), bytes.size());
    ASSERT_TRUE(names);
    // The empty text counts as an entry of its own; it is neither dropped nor taken as the end of
    // the list.
    EXPECT_EQ(std::vector<QString>(names->begin(), names->end()),
              (std::vector<QString>{"wave", QStringLiteral("动作"), ""}));

    bytes = pythonPack("[[b'lab', -60, b'\\xca\\xb5\\xd1\\xe9\\xca\\xd2', True], [b'x']]");
    auto wifi = readWifiList(bytes.data(), bytes.size());
    ASSERT_TRUE(wifi);
    ASSERT_EQ(wifi->size(), 2u);
    EXPECT_EQ(qor::fromFixed((*wifi)[0].text, WifiInfo::kTextUnits), QStringLiteral("实验室"));
    EXPECT_EQ((*wifi)[0].value, -60);
    // The second element has only a name, so its flag is the default.
    EXPECT_EQ((*wifi)[1].flag, 0);

    bytes = pythonPack("[5, 300, 0]");
    auto angle = readMotorAngleReply(bytes.data(), bytes.size());
    ASSERT_TRUE(angle);
    // The angle keeps the low byte: 300 - 256 = 44.
    EXPECT_EQ(angle->angle, 44);

    bytes = pythonPack("[6020, 70000, b'/sdcard/a/b.qor', b'127.0.0.1', True]");
    auto source = readFetchReply(bytes.data(), bytes.size());
    ASSERT_TRUE(source);
    EXPECT_EQ(source->fileSize, 70000);
    EXPECT_EQ(source->filePath, "\\sdcard\\a\\b.qor");

    bytes = pythonPack("[255, b'V2']");
    // 255 is the largest first element this reader accepts, since it must fit a uint8.
    EXPECT_EQ(readVersionReply(bytes.data(), bytes.size()), QString("V2"));

    bytes = pythonPack("[b'gone']");
    auto del = readDeleteActionReply(bytes.data(), bytes.size());
    ASSERT_TRUE(del);
    EXPECT_EQ(del->code, -1);

    // Python's bin family (use_bin_type) is what the robot never writes: refused.
    const QJsonObject r = sim->command({{"cmd", "unpack"}, {"hex", "91c40161"}});
    EXPECT_FALSE(r.value("canonical").toBool());
    const auto bin = hexBytes("91 C4 01 61");
    EXPECT_FALSE(readNameList(bin.data(), bin.size()));
}

// ---- over a real connection ----

namespace
{

// The connect token: the handshake word encrypted with the public key from the settings.
std::string connectToken()
{
    const QString ini = qor::configIniPath();
    const QString word = qor::GetPrivateProfileString("RobotLogin", "HandshakeWord", "", ini);
    const QString keyFile = qor::GetPrivateProfileString("RobotLogin", "PublicKeyFile", "", ini);
    QFile f(qor::programPath("Robot/" + keyFile));
    // Each failure in this function ends in an empty token, so a caller that needs a login must
    // check the length.
    if (word.isEmpty() || !f.open(QIODevice::ReadOnly)) return {};
    const QByteArray pem = f.readAll();
    // The BIO reads straight from pem's memory without copying it. pem is declared first and
    // therefore outlives it.
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())),
                                                  BIO_free);
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
    if (!key) return {};
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new(key.get(), nullptr),
                                                                    EVP_PKEY_CTX_free);
    const QByteArray clear = word.toLatin1();
    // RSA output is as long as the key's modulus, so 512 bytes are enough for keys up to 4096
    // bits.
    unsigned char out[512];
    // In and out: the room in the buffer before the call, the number of bytes written after it.
    size_t outLen = sizeof out;
    // The order is fixed: the padding can be set only on a context initialised for encryption.
    // This padding takes at least 11 bytes of the block and fills them with random data, so two
    // calls give different tokens and a test cannot compare the token with a fixed text.
    if (EVP_PKEY_encrypt_init(ctx.get()) <= 0 ||
        EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0 ||
        EVP_PKEY_encrypt(ctx.get(), out, &outLen, reinterpret_cast<const unsigned char*>(clear.constData()),
                         size_t(clear.size())) <= 0)
        return {};
    // 128 encrypted bytes, from a 1024-bit key, give 43 groups of four Base64 characters: the 172
    // the login test expects.
    return QByteArray(reinterpret_cast<const char*>(out), qsizetype(outLen)).toBase64().toStdString();
}

// One client connection to the double, owned by this object and closed with it. Pass it by
// reference, since a copy would close the same descriptor a second time.
struct Link {
    int sock = -1;
    // Port 0 stands for the double's command port; the file transfers pass the port named in a
    // reply.
    explicit Link(const RobotSim& sim, int port = 0)
    {
        sock = ::socket(AF_INET, SOCK_STREAM, 0);
        if (!ConnectWithTimeout(sim.host().toLatin1().constData(), uint16_t(port ? port : sim.port()), sock,
                                5)) {
            ::close(sock);
            // Marks the connection as failed for the tests and keeps the destructor from closing
            // the descriptor again.
            sock = -1;
        }
    }
    ~Link()
    {
        if (sock >= 0) ::close(sock);
    }
    bool send(int32_t type, const msgpack::sbuffer& payload) const
    {
        const auto frame = buildMessageFrame(type, payload);
        // A partly sent frame counts as a failure, because the peer would take the bytes of the
        // next frame as the rest of this one.
        return SendWithTimeout(sock, frame.data(), int(frame.size())) == int(frame.size());
    }
    // The next message frame (heart-beats skipped); type -1 when none came.
    CSessionMessage next() const
    {
        CSessionMessage m;
        m.m_type = -1;
        // A heart-beat returns 1 without calling the handler, so got stays false and the loop
        // reads on. The bound matters: with heart-beats arriving regularly, an unlimited loop
        // would never end when the awaited reply does not come.
        for (int i = 0; i < 50; ++i) {
            bool got = false;
            const int r =
                ReadSessionPacket(sock, 5, [&](const uint8_t* p, size_t n) { got = m.Unpack(p, n); });
            if (r < 0) break;
            if (got) return m;
        }
        return m;
    }
};

} // namespace

TEST_F(CrossCheck, LoginAndRepliesOverTheCommandConnection)
{
    const std::string token = connectToken();
    // Stops here if the settings or the key file gave no token, instead of failing later with a
    // refused login.
    ASSERT_EQ(token.size(), 172u);
    Link link(*sim);
    ASSERT_GE(link.sock, 0);
    // The login has to come first, since the double leaves requests on a connection that is not
    // logged in unanswered.
    ASSERT_TRUE(link.send(RMT_LOGIN, packLoginRecord(token)));
    CSessionMessage m = link.next();
    ASSERT_EQ(m.m_type, RMT_LOGIN);
    EXPECT_EQ(readLoginReply(m.m_payload.data(), m.m_payload.size()), 0);

    ASSERT_TRUE(link.send(RMT_ACTION_LIST, emptyPayload()));
    m = link.next();
    ASSERT_EQ(m.m_type, RMT_ACTION_LIST);
    auto names = readNameList(m.m_payload.data(), m.m_payload.size());
    ASSERT_TRUE(names);
    EXPECT_EQ(names->front(), "wave");

    ASSERT_TRUE(link.send(RMT_READ_MOTOR_ANGLE, packReadMotorAngle(4)));
    m = link.next();
    auto angle = readMotorAngleReply(m.m_payload.data(), m.m_payload.size());
    ASSERT_TRUE(angle);
    // The reply repeats the motor number asked for, which ties the angle to this request.
    EXPECT_EQ(angle->motorId, 4u);
    EXPECT_EQ(angle->angle, 120);

    ASSERT_TRUE(link.send(RMT_HEAD_VERSION, packVersionRequest()));
    m = link.next();
    EXPECT_EQ(readVersionReply(m.m_payload.data(), m.m_payload.size()), QString("HEAD-1.0"));

    // The double's record: every frame we sent was in the raw-only form and understood.
    const QJsonArray frames = sim->waitFor({{"event", "frame"}, {"type", RMT_HEAD_VERSION}});
    ASSERT_EQ(frames.size(), 1);
    const QJsonArray all = sim->record();
    // Counts the frames looked at, so that an empty record cannot pass the loop unnoticed. Four
    // requests were sent above: login, action list, motor angle and version.
    int checked = 0;
    for (const auto& v : all) {
        const QJsonObject e = v.toObject();
        if (e.value("event") == "frame") {
            EXPECT_TRUE(e.value("canonical").toBool()) << e.value("body_hex").toString().toStdString();
            ++checked;
        }
        if (e.value("type") == RMT_LOGIN && e.value("event") == "frame") {
            EXPECT_TRUE(e.value("token_ok").toBool());
        }
    }
    EXPECT_GE(checked, 4);
}

TEST_F(CrossCheck, WrongTokenIsRefused)
{
    Link link(*sim);
    ASSERT_GE(link.sock, 0);
    // The token has the usual length and only Base64 characters, so the refusal comes from its
    // content and not from its form.
    ASSERT_TRUE(link.send(RMT_LOGIN, packLoginRecord(std::string(172, 'A'))));
    const CSessionMessage m = link.next();
    ASSERT_EQ(m.m_type, RMT_LOGIN);
    // A refused login is still answered, with result 1 where success gives 0.
    EXPECT_EQ(readLoginReply(m.m_payload.data(), m.m_payload.size()), 1);
    // Not logged in: the double records the request and does not answer it.
    ASSERT_TRUE(link.send(RMT_ACTION_LIST, emptyPayload()));
    // The double's own record shows that no answer was given, which spares waiting for a read to
    // time out.
    const QJsonArray e = sim->waitFor({{"event", "frame"}, {"type", RMT_ACTION_LIST}, {"answered", false}});
    ASSERT_EQ(e.size(), 1);
    EXPECT_EQ(e[0].toObject().value("note").toString(), "not logged in");
}

TEST_F(CrossCheck, FetchAndPushOverRawConnections)
{
    const std::string token = connectToken();
    Link link(*sim);
    ASSERT_TRUE(link.send(RMT_LOGIN, packLoginRecord(token)));
    ASSERT_EQ(link.next().m_type, RMT_LOGIN);

    // Fetch: the reply names the double's fetch port; the whole file follows on it.
    ASSERT_TRUE(link.send(RMT_FETCH_FILE, packOneText("wave.qor")));
    CSessionMessage m = link.next();
    auto source = readFetchReply(m.m_payload.data(), m.m_payload.size());
    ASSERT_TRUE(source);
    EXPECT_EQ(source->port, sim->fetchPort());
    EXPECT_EQ(source->fileSize, 25000);
    EXPECT_EQ(source->filePath, "\\sdcard\\actions\\wave.qor");
    {
        // The file comes over a second connection while the command connection stays open; the
        // block closes this one before the push begins.
        Link data(*sim, source->port);
        // Larger than the file, so surplus bytes arriving with the last piece raise the total
        // above 25000 and fail the check below.
        std::vector<uint8_t> got(30000);
        int total = 0;
        // Each call may deliver only a piece, so the next one writes behind it and is offered just
        // the room left. A time-out (0) or a closed connection (-1) ends the loop with a total
        // that is too small.
        for (int r;
             (r = ReceiveWithTimeout(data.sock, got.data() + total, int(got.size()) - total, 5000000)) > 0;) {
            total += r;
            // Leaves as soon as the file is complete, without waiting for more data or for the end
            // of the connection.
            if (total == 25000) break;
        }
        ASSERT_EQ(total, 25000);
        // The pattern repeats every 251 bytes, a prime, so a block lost or repeated at a round
        // offset shows: byte 4096 must be 80, not 0 again.
        for (int i = 0; i < total; ++i)
            ASSERT_EQ(got[size_t(i)], i % 251) << i;
    }

    // Push: the send-file reply names the push port; the double stores what arrives.
    ASSERT_TRUE(link.send(RMT_SEND_ACTION_FILE, packSendFileRequest("new.qor", "actions", 5000)));
    m = link.next();
    auto target = readSendFileReply(m.m_payload.data(), m.m_payload.size());
    ASSERT_TRUE(target);
    EXPECT_EQ(target->port, sim->pushPort());
    // The push path keeps its forward slashes, unlike the fetch path above.
    EXPECT_EQ(target->filePath, "actions/new.qor");
    {
        Link data(*sim, target->port);
        const std::vector<uint8_t> file(5000, 0x5A);
        ASSERT_EQ(SendWithTimeout(data.sock, file.data(), int(file.size())), 5000);
        // The connection is still open at this point, so the double has to recognise the end of
        // the file by the 5000 bytes announced in the request, not by the close.
        const QJsonArray done = sim->waitFor({{"channel", "push"}, {"event", "file"}, {"name", "new.qor"}});
        ASSERT_EQ(done.size(), 1);
        EXPECT_TRUE(done[0].toObject().value("complete").toBool());
        EXPECT_EQ(done[0].toObject().value("received").toInt(), 5000);
    }
}

TEST_F(CrossCheck, MisbehaviourReachesOurReader)
{
    // Heart-beats are switched off because one arriving between the damaged bytes would make a
    // read return 1 and upset the exact sequence below.
    ASSERT_TRUE(sim->set({{"heartbeat_ms", 0}}));
    Link link(*sim);
    ASSERT_GE(link.sock, 0);
    // Once the double has recorded a frame of this connection, it can misbehave on it.
    ASSERT_TRUE(link.send(RMT_TYPE_48, emptyPayload()));
    ASSERT_EQ(sim->waitFor({{"event", "frame"}, {"type", RMT_TYPE_48}}).size(), 1);

    // Returns only the result of a single read; 0 means bytes were consumed but no frame was
    // accepted.
    auto readOne = [&] { return ReadSessionPacket(link.sock, 5, [](const uint8_t*, size_t) {}); };
    ASSERT_TRUE(sim->misbehave("wrong_magic"));
    EXPECT_EQ(readOne(), 0); // 21 43: wrong magic, 2 bytes
    EXPECT_EQ(readOne(), 0); // 04 00 as the next magic
    EXPECT_EQ(readOne(), 0); // 00 00
    EXPECT_EQ(readOne(), 0); // 01 00
    // Five reads of 2 bytes use up the whole 10-byte header, so the stream is aligned again for
    // the next case. A read too few or too many would shift everything that follows.
    EXPECT_EQ(readOne(), 0); // 00 00

    // A 1 GiB body is refused at the length, nothing allocated; then version and reserved are
    // each read as a magic.
    ASSERT_TRUE(sim->misbehave("oversized_length", {{"length", 1 << 30}}));
    // The first read takes magic and length, 6 bytes, and the other two take 2 bytes each: again
    // 10 in all.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(readOne(), 0) << i;
    ASSERT_TRUE(sim->misbehave("oversized_length")); // 0xFFFFFFF0: below 4 as a signed length
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(readOne(), 0) << i;

    ASSERT_TRUE(sim->misbehave("close"));
    // A closed connection gives -1, where a damaged header gives 0 and lets the caller read on.
    EXPECT_EQ(readOne(), -1);
    // The double is shared by the suite, so the heart-beat is turned on again for the tests that
    // follow.
    ASSERT_TRUE(sim->set({{"heartbeat_ms", 1000}}));
}
