// What each operation sends and what each reply reaches (addresses 127.0.0.120-139). The
// expected payloads are written out as the robot's MessagePack form has them.
#include "robotlink/socket/tests/session_fixture.h"

#include "common/motor_angle_frame.h"
#include "robotlink/protocol/robot_requests.h"

#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace sessiontest;

namespace
{

// The body of a frame: [type, payload as one raw string] (types below 128).
std::string envelope(int type, const std::string& payloadHex)
{
    // Two hex digits make one byte. The 92 opens an array of two, the type takes one byte, and the
    // payload follows as a raw string: up to 31 bytes the length sits in the marker (a0 + n), from
    // 32 it follows da as two big-endian bytes. The 2-byte payload 9107 gives a2 9107; the 33
    // bytes of SetAllMotorAngles give da0021.
    const size_t n = payloadHex.size() / 2;
    char head[32];
    if (n < 32)
        std::snprintf(head, sizeof head, "92%02x%02zx", type, 0xa0 + n);
    else
        std::snprintf(head, sizeof head, "92%02xda%04zx", type, n);
    return head + payloadHex;
}

// One row of the table: how to call an operation and which frame must come of it. Where hasResult
// is false, call returns a fixed true that says nothing about queueing, so a test must judge such
// a row by the frames the double received.
struct Operation {
    const char* name;
    std::function<bool(CIQORSocketSession*)> call; // true: queued (operations without a result: true)
    bool hasResult;
    int type;
    std::string payloadHex;
};

// The values cross 127 on purpose of coverage: 0 to 120 take one byte each in the payload, 130 to
// 190 take two, with a cc in front.
const int kAngles[kRobotMotorCount] = {0,   10,  20,  30,  40,  50,  60,  70,  80,  90,
                                       100, 110, 120, 130, 140, 150, 160, 170, 180, 190};

// The rows are in the order the tests call them, and the exact-frame test matches row i with the
// i-th frame after the login, so a new row needs no other change there.
std::vector<Operation> sendingOperations()
{
    // Wraps an operation without a result so that it fits Operation::call. The inner lambda copies
    // f, since the table outlives this function.
    auto v = [](auto f) {
        return [f](CIQORSocketSession* s) {
            f(s);
            return true;
        };
    };
    // Integers are expected in their shortest form: 5 is 05, 200 is ccc8, 1000 is cd03e8, 70000 is
    // ce00011170 and -1 is ff. SetEyesLed differs in its first two values, which go out as signed
    // bytes: 255 becomes ff and 200 becomes d0c8. The file requests put the file name before the
    // directory, the reverse of the call's arguments.
    return {
        {"RequestActionList", [](auto s) { return s->RequestActionList(); }, true, RMT_ACTION_LIST, ""},
        {"RequestSendFile",
         [](auto s) { return s->RequestSendFile("动作", "wave.qor", 25000, RMT_SEND_ACTION_FILE); }, true,
         RMT_SEND_ACTION_FILE, "93a8776176652e716f72a6e58aa8e4bd9ccd61a8"},
        {"RequestSendFile attached",
         [](auto s) { return s->RequestSendFile("", "挥手.mp3", 0, RMT_SEND_ATTACHED_FILE); }, true,
         RMT_SEND_ATTACHED_FILE, "93aae68ca5e6898b2e6d7033a000"},
        {"RequestSendHeadFirmware",
         [](auto s) { return s->RequestSendHeadFirmware("fw", "head.bin", 70000, RMT_SEND_HEAD_FIRMWARE); },
         true, RMT_SEND_HEAD_FIRMWARE, "93a8686561642e62696ea26677ce00011170"},
        {"RequestSendChestFirmware",
         [](auto s) { return s->RequestSendChestFirmware("fw", "chest.bin", 1, RMT_SEND_CHEST_FIRMWARE); },
         true, RMT_SEND_CHEST_FIRMWARE, "93a963686573742e62696ea2667701"},
        {"QueryHeadVersion", [](auto s) { return s->QueryHeadVersion(); }, true, RMT_HEAD_VERSION, "9200a0"},
        {"QueryChestVersion", [](auto s) { return s->QueryChestVersion(); }, true, RMT_CHEST_VERSION,
         "9200a0"},
        {"SendType48", [](auto s) { return s->SendType48(); }, true, RMT_TYPE_48, ""},
        {"SendString file list", [](auto s) { return s->SendString("挥手", RMT_ACTION_FILE_LIST); }, true,
         RMT_ACTION_FILE_LIST, "91a6e68ca5e6898b"},
        {"SendString fetch", [](auto s) { return s->SendString("wave.qor", RMT_FETCH_FILE); }, true,
         RMT_FETCH_FILE, "91a8776176652e716f72"},
        {"RequestWifiList", [](auto s) { return s->RequestWifiList(); }, true, RMT_WIFI_LIST, ""},
        {"ConnectWifi", v([](auto s) {
             // The texts do not share one encoding: the first goes out as UTF-8, 15 bytes for five
             // characters, while the second and third take two bytes a character, 4 and 6 bytes.
             s->ConnectWifi({"实验室网络", "密码", "实验室", true});
         }),
         false, RMT_CONNECT_WIFI, "94afe5ae9ee9aa8ce5aea4e7bd91e7bb9ca4c3dcc2eba6cab5d1e9cad2c3"},
        {"PlayAction", v([](auto s) { s->PlayAction("挥手"); }), false, RMT_PLAY_ACTION, "91a6e68ca5e6898b"},
        {"DeleteAction", v([](auto s) { s->DeleteAction("nothing"); }), false, RMT_DELETE_ACTION,
         "91a76e6f7468696e67"},
        {"SetMotorAngle", [](auto s) { return s->SetMotorAngle(5, 200, 1000); }, true, RMT_SET_MOTOR_ANGLE,
         "9305ccc8cd03e8"},
        {"SetMotorAngle negative", [](auto s) { return s->SetMotorAngle(-1, 0, 0); }, true,
         RMT_SET_MOTOR_ANGLE, "93ff0000"},
        {"SetAllMotorAngles", [](auto s) { return s->SetAllMotorAngles(kAngles, 500); }, true,
         RMT_SET_ALL_MOTOR_ANGLES, "dc0015000a141e28323c46505a646e78cc82cc8ccc96cca0ccaaccb4ccbecd01f4"},
        {"ReadMotorAngle", [](auto s) { return s->ReadMotorAngle(7); }, true, RMT_READ_MOTOR_ANGLE, "9107"},
        {"StopPlay", [](auto s) { return s->StopPlay(); }, true, RMT_STOP_PLAY, ""},
        {"SetEarsLed", v([](auto s) { s->SetEarsLed(1000, -1, 3, 100, 200, 300); }), false, RMT_EARS_LED,
         "96cd03e8ff0364ccc8cd012c"},
        {"StopEarsLed", [](auto s) { return s->StopEarsLed(); }, true, RMT_STOP_EARS_LED, ""},
        {"SetEyesLed", v([](auto s) { s->SetEyesLed(255, 200, 3, 4, 100, 200, 1000); }), false, RMT_EYES_LED,
         "97ffd0c80304 64ccc8cd03e8"},
        {"StopEyesLed", [](auto s) { return s->StopEyesLed(); }, true, RMT_STOP_EYES_LED, ""},
        {"SetChargePlay", [](auto s) { return s->SetChargePlay(true); }, true, RMT_CHARGE_PLAY, "91c3"},
    };
}

// Payloads in the table may hold blanks for legibility. They must go before envelope() runs, which
// derives the byte count from the number of characters.
std::string compact(std::string hex)
{
    hex.erase(std::remove(hex.begin(), hex.end(), ' '), hex.end());
    return hex;
}

// A whole frame around a body given in hex.
std::string frameHex(const std::string& bodyHex)
{
    // The length field is little-endian and counts the four header bytes behind it as well as the
    // body. The one-byte body 05 has length 5 and gives 3412 05000000 01000000 05.
    const uint32_t length = 4 + uint32_t(bodyHex.size() / 2);
    char head[32];
    std::snprintf(head, sizeof head, "3412%02x%02x%02x%02x01000000", length & 0xff, (length >> 8) & 0xff,
                  (length >> 16) & 0xff, length >> 24);
    return head + bodyHex;
}

// Lets a list from an event be compared with a QStringList literal, order included.
QStringList toList(const std::list<QString>& l)
{
    return QStringList(l.begin(), l.end());
}

} // namespace

TEST_F(SessionTest, EveryOperationSendsItsExactFrame)
{
    startRobot(120);
    connectAndLogIn();
    // A failed ASSERT inside the helper returns from the helper alone; without this check the test
    // would go on with a session that is not logged in.
    ASSERT_FALSE(HasFatalFailure());
    const auto ops = sendingOperations();
    // The calls follow each other without waiting for the robot, so the comparison below also
    // checks that the frames keep the order of the calls.
    for (const auto& op : ops)
        EXPECT_TRUE(op.call(session)) << op.name;
    // Types the TCP session never sends, and the operations that send nothing over TCP; then a
    // marker.
    auto* impl = static_cast<CQORSocketSessionImpl*>(session);
    // A well-formed record, so that a refusal below can come from the type and not from the
    // contents.
    const msgpack::sbuffer record = robotwire::packType35();
    for (int type :
         {int(RMT_TYPE_35), int(RMT_UNINSTALL_APP), int(RMT_INSTALL_APP), 6, 15, int(RMT_APP_STATUS), -1})
        EXPECT_FALSE(impl->SendRecord(type, &record)) << type;
    EXPECT_FALSE(session->SendType35());
    // The results of these four calls are not looked at; a frame sent by one of them would show up
    // between the last table row and the marker.
    session->SetRobotId(7);
    session->StartControl();
    session->InstallApp("http://example.invalid/app.apk");
    session->UninstallApp("app");
    // The marker. The last table row has another type, so finding RMT_STOP_PLAY at the end tells
    // that nothing slipped in before it.
    ASSERT_TRUE(session->StopPlay());

    // The two extra frames are the login in front and the marker behind.
    const QJsonArray got = sim.waitFor({{"event", "frame"}}, int(ops.size()) + 2);
    ASSERT_EQ(got.size(), int(ops.size()) + 2);
    EXPECT_EQ(got[0].toObject().value("type").toInt(), RMT_LOGIN);
    for (size_t i = 0; i < ops.size(); ++i) {
        const QJsonObject f = got[int(i) + 1].toObject();
        EXPECT_EQ(f.value("type").toInt(), ops[i].type) << ops[i].name;
        EXPECT_EQ(f.value("body_hex").toString().toStdString(),
                  envelope(ops[i].type, compact(ops[i].payloadHex)))
            << ops[i].name;
        EXPECT_TRUE(f.value("canonical").toBool()) << ops[i].name;
        EXPECT_EQ(f.value("reserved").toInt(), 0) << ops[i].name;
    }
    EXPECT_EQ(got.last().toObject().value("type").toInt(), RMT_STOP_PLAY)
        << "something was sent for a TCP no-op";
    EXPECT_TRUE(sim.waitFor({{"event", "bad_frame"}}, 1, 0).isEmpty());
}

TEST_F(SessionTest, BeforeTheLoginNothingButTheLoginIsSentThenTheLoginTimesOut)
{
    // Must come before the connection is made. TearDown puts a default SessionTiming back, so
    // these values do not reach the next test.
    robotsession::setSessionTimingForTesting({200, 2500, 200000});
    startRobot(121, {{"login", "ignore"}, {"heartbeat_ms", 100}});
    ASSERT_TRUE(connect());
    // Waiting for the login frame makes sure the connection is up: the refusals below are then due
    // to the missing login and not to a missing connection.
    ASSERT_FALSE(sim.waitFor({{"event", "frame"}, {"type", RMT_LOGIN}}).isEmpty());
    for (const auto& op : sendingOperations()) {
        const bool queued = op.call(session);
        // For the other rows the true comes from the wrapper; that they sent nothing is seen from
        // the frame count below.
        if (op.hasResult) {
            EXPECT_FALSE(queued) << op.name;
        }
    }
    // A complete frame without a body: length 4 covers just the rest of the header. The 10 is
    // spelled out because sizeof would count the literal's closing zero too.
    const char heartBeat[] = "\x34\x12\x04\x00\x00\x00\x01\x00\x00\x00";
    EXPECT_FALSE(session->SendRaw(heartBeat, 10));
    pumpFor(500);
    // frames() leaves heart-beats out, as the double only counts them, hence the separate check
    // that none was received.
    const QJsonArray all = frames();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].toObject().value("type").toInt(), RMT_LOGIN);
    EXPECT_EQ(heartBeatsReceived(), 0);

    ASSERT_TRUE(status.waitFor(SESSION_DISCONNECTED, 1, 10000));
    EXPECT_EQ(status.last(SESSION_DISCONNECTED), DISCONNECT_LOGIN_TIMEOUT);
    EXPECT_EQ(status.count(SESSION_LOGGED_IN), 0);
}

TEST_F(SessionTest, EveryReplyReachesItsEventWithItsValues)
{
    // The double's answers are fixed here, with values chosen for their edges: texts outside
    // ASCII, a negative number in the wifi entry, an angle above 255 and an empty version.
    startRobot(122, {{"actions", QJsonArray{"挥手", "鞠躬"}},
                     {"action_files", QJsonObject{{"挥手", QJsonArray{"挥手.qor", "挥手.mp3"}}}},
                     {"wifi", QJsonArray{QJsonArray{"实验室", -60, "二楼", true}}},
                     {"motors", QJsonObject{{"5", 300}}},
                     {"head_version", "头部 1.2"},
                     {"chest_version", ""}});
    connectAndLogIn();
    ASSERT_FALSE(HasFatalFailure());
    const QString host = sim.host();

    ASSERT_TRUE(session->RequestActionList());
    ASSERT_TRUE(session->SendString("挥手", RMT_ACTION_FILE_LIST));
    ASSERT_TRUE(session->RequestSendFile("动作", "wave.qor", 25000, RMT_SEND_ACTION_FILE));
    ASSERT_TRUE(session->RequestSendFile("动作", "wave.mp3", 10, RMT_SEND_ATTACHED_FILE));
    ASSERT_TRUE(session->RequestSendHeadFirmware("fw", "head.bin", 10, RMT_SEND_HEAD_FIRMWARE));
    ASSERT_TRUE(session->RequestSendChestFirmware("fw", "chest.bin", 10, RMT_SEND_CHEST_FIRMWARE));
    ASSERT_TRUE(session->SendString("wave.qor", RMT_FETCH_FILE));
    ASSERT_TRUE(session->RequestWifiList());
    ASSERT_TRUE(session->ReadMotorAngle(5));
    ASSERT_TRUE(session->QueryHeadVersion());
    ASSERT_TRUE(session->QueryChestVersion());

    // Eleven requests were made, but nine calls are due: the two version replies come through the
    // status window and are awaited separately.
    ASSERT_TRUE(events.waitFor([](const RecordingEvents::Calls& c) { return c.total() >= 9; }));
    ASSERT_TRUE(status.waitFor(SESSION_VERSION_TEXT, 2));
    const auto c = events.calls();
    ASSERT_EQ(c.actionLists.size(), 1u);
    EXPECT_EQ(toList(c.actionLists[0]), QStringList({"挥手", "鞠躬"}));
    ASSERT_EQ(c.actionFileLists.size(), 1u);
    EXPECT_EQ(toList(c.actionFileLists[0]), QStringList({"挥手.qor", "挥手.mp3"}));

    // Both kinds of file share one event and appear in the order of the requests. The path is the
    // directory and the name from the request, joined by a slash.
    ASSERT_EQ(c.sendFileReady.size(), 2u);
    EXPECT_EQ(c.sendFileReady[0].port, sim.pushPort());
    EXPECT_EQ(c.sendFileReady[0].filePath, "动作/wave.qor");
    EXPECT_EQ(c.sendFileReady[0].address, host);
    EXPECT_EQ(c.sendFileReady[1].filePath, "动作/wave.mp3");
    ASSERT_EQ(c.firmwareReady.size(), 2u);
    EXPECT_EQ(c.firmwareReady[0].filePath, "fw/head.bin");
    EXPECT_EQ(c.firmwareReady[1].filePath, "fw/chest.bin");
    EXPECT_EQ(c.firmwareReady[1].port, sim.pushPort());

    ASSERT_EQ(c.fetchReady.size(), 1u);
    EXPECT_EQ(c.fetchReady[0].port, sim.fetchPort());
    EXPECT_EQ(c.fetchReady[0].fileSize, 25000);
    EXPECT_EQ(c.fetchReady[0].filePath, "\\sdcard\\actions\\wave.qor");
    EXPECT_EQ(c.fetchReady[0].address, host);

    ASSERT_EQ(c.wifiLists.size(), 1u);
    ASSERT_EQ(c.wifiLists[0].size(), 1u);
    // The texts are zero-terminated UTF-16, which is what fromUtf16 without a length relies on.
    // The negative value must keep its sign, and the robot's true arrives as 1.
    const WifiInfo& w = c.wifiLists[0][0];
    EXPECT_EQ(QString::fromUtf16(w.name), "实验室");
    EXPECT_EQ(w.value, -60);
    EXPECT_EQ(QString::fromUtf16(w.text), "二楼");
    EXPECT_EQ(w.flag, 1);

    ASSERT_EQ(c.motorAngles.size(), 1u);
    // The pair is the motor and its angle; 300 - 256 = 44.
    EXPECT_EQ(c.motorAngles[0], std::make_pair(uint32_t(5), uint8_t(44))) << "300 arrives as its low 8 bits";

    ASSERT_EQ(status.versionTexts().size(), 2u);
    EXPECT_EQ(status.versionTexts()[0], "头部 1.2");
    EXPECT_EQ(status.versionTexts()[1], "") << "an empty text still comes as a string to delete";
    EXPECT_EQ(c.others, 0);
}

TEST_F(SessionTest, DeleteReplyWithCodeMinusOneOrNoCodeRequestsTheActionListAgain)
{
    startRobot(123, {{"heartbeat_ms", 100}});
    connectAndLogIn();
    ASSERT_FALSE(HasFatalFailure());
    const struct {
        const char* reply; // the robot's answer to the delete request, a Python literal
        bool listAgain;
    } cases[] = {
        {"[b'deleted', -1]", true},
        {"[b'gone']", true},
        {"[b'kept', 0]", false},
        {"[b'kept', 1]", false},
        {"[b'x', b'y']", false}, // malformed: dropped
        {"[]", true},            // code absent
    };
    // The number of action lists expected so far. The events are not cleared between the cases, so
    // the counts run on.
    int lists = 0;
    // c has to stay a reference: its address gives the row number below, and a copy would not lie
    // inside the array.
    for (const auto& c : cases) {
        sim.set({{"replies", QJsonObject{{"4", c.reply}}}});
        session->DeleteAction("wave");
        // The double's record runs on too, so the third case waits for the third delete reply, not
        // for any one of them.
        ASSERT_FALSE(
            sim.waitFor({{"event", "sent"}, {"type", RMT_DELETE_ACTION}}, int(&c - cases) + 1).isEmpty());
        if (c.listAgain) {
            ++lists;
            EXPECT_TRUE(events.waitFor([&](const auto& calls) {
                return int(calls.actionLists.size()) == lists;
            })) << c.reply;
        } else {
            // Nothing is due here, so there is no event to wait for; the pause gives a wrongly
            // sent list request time to be answered and to spoil the count.
            pumpFor(400);
        }
        EXPECT_EQ(int(events.calls().actionLists.size()), lists) << c.reply;
    }
    // Each list request came from the session itself, right behind its delete request.
    const QJsonArray f = frames();
    // The test itself never asks for the list, so each such frame stems from a delete reply. The
    // loop can look back at i - 1 because frame 0 is the login. Three of the six cases ask again.
    int requests = 0;
    for (int i = 1; i < f.size(); ++i) {
        if (f[i].toObject().value("type").toInt() == RMT_ACTION_LIST) {
            ++requests;
            EXPECT_EQ(f[i - 1].toObject().value("type").toInt(), RMT_DELETE_ACTION);
        }
    }
    EXPECT_EQ(requests, lists);
}

TEST_F(SessionTest, MalformedRepliesAreDroppedAndTheSessionGoesOn)
{
    startRobot(124, {{"heartbeat_ms", 100}});
    connectAndLogIn();
    ASSERT_FALSE(HasFatalFailure());
    // Each row sets one of the two payload fields. The hex form allows bytes that a packed literal
    // could not express, such as a truncated array. In the literals, 5000000000 exceeds the 32
    // bits of a motor number and drops the reply, unlike an angle of 300, which is merely cut.
    const struct {
        int type;
        const char* payload;    // a Python literal, or
        const char* payloadHex; // the payload's bytes
    } dropped[] = {
        {RMT_ACTION_LIST, nullptr, ""},            // empty payload: ignored
        {RMT_ACTION_LIST, "[1, 2]", nullptr},      // names that are not texts
        {RMT_ACTION_LIST, "b'notalist'", nullptr}, // not an array
        {RMT_ACTION_FILE_LIST, "5", nullptr},
        {RMT_READ_MOTOR_ANGLE, "[5, b'x', 0]", nullptr},
        {RMT_READ_MOTOR_ANGLE, "[5000000000, 1, 0]", nullptr},
        {RMT_WIFI_LIST, "[[b'n', b'notint', b't', True]]", nullptr},
        {RMT_WIFI_LIST, "[5]", nullptr},
        {RMT_SEND_ACTION_FILE, "[b'port']", nullptr},
        {RMT_FETCH_FILE, "[6011, b'size']", nullptr},
        {RMT_HEAD_VERSION, "[0, 5]", nullptr},
        {RMT_HEAD_VERSION, "[300, b'v']", nullptr},
        {RMT_LOGIN, "[b'x']", nullptr},
        {RMT_LOGIN, "[40000]", nullptr},
        {RMT_ACTION_LIST, nullptr, "c1"},         // a code the form leaves undefined
        {RMT_ACTION_LIST, nullptr, "d903616263"}, // str8, which the robot never writes
        {RMT_ACTION_LIST, nullptr, "dd0fffffff"}, // an array header of 268 million elements
        {RMT_ACTION_LIST, nullptr, "92a1"},       // truncated
    };
    // The frames go out back to back without a check in between; the verdict falls at the end,
    // once a valid reply sent after them has arrived.
    for (const auto& d : dropped) {
        QJsonObject req{{"cmd", "send_frame"}, {"type", d.type}};
        if (d.payload)
            req.insert("payload", d.payload);
        else
            req.insert("payload_hex", d.payloadHex);
        ASSERT_TRUE(sim.command(req).value("ok").toBool()) << d.type;
    }
    // Bodies that are no envelope at all: an integer, a map, [raw, int].
    for (const char* body : {"05", "81a161a162", "92a17801"})
        ASSERT_TRUE(sim.command({{"cmd", "send"}, {"hex", QString::fromStdString(frameHex(body))}})
                        .value("ok")
                        .toBool());
    // Then valid replies: an empty list, a short send-file reply with its defaults.
    sim.command({{"cmd", "send_frame"}, {"type", RMT_ACTION_LIST}, {"payload", "[]"}});
    // Sent last: replies on one connection are handled in order, so when its event comes, the
    // frames before it have been dealt with. It carries the port alone, which makes the session
    // fill in its default path and address.
    sim.command({{"cmd", "send_frame"}, {"type", RMT_SEND_ACTION_FILE}, {"payload", "[6011]"}});
    ASSERT_TRUE(events.waitFor([](const auto& c) { return c.sendFileReady.size() == 1; }));
    const auto c = events.calls();
    // The single list is the valid empty one. An empty array is an answer and reaches the event,
    // whereas the empty payload in the first row is ignored.
    ASSERT_EQ(c.actionLists.size(), 1u);
    EXPECT_TRUE(c.actionLists[0].empty());
    EXPECT_EQ(c.sendFileReady[0].port, 6011);
    EXPECT_EQ(c.sendFileReady[0].filePath, "1.qor");
    EXPECT_EQ(c.sendFileReady[0].address, "192.168.1.1");
    EXPECT_EQ(c.total(), 2);
    // Versions and logins are reported through the status window and do not count in total(), so
    // the bad ones among them are checked here.
    EXPECT_EQ(status.count(SESSION_VERSION_TEXT), 0);
    EXPECT_EQ(status.count(SESSION_LOGIN_REFUSED), 0);
    EXPECT_EQ(status.count(SESSION_DISCONNECTED), 0);
    // An operation is refused without a login, so a true shows that the malformed login replies
    // did not undo it.
    EXPECT_TRUE(session->StopPlay()) << "still logged in";
}
