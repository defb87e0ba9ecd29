// The XMPP robot session against a real server (prosody) and a robot account played by a test
// peer: login, presence, the remote-control handshake, commands, replies and subscriptions.
#include "robotlink/protocol/rawpack.h"
#include "robotlink/protocol/robot_requests.h"
#include "robotlink/xmpp/app_info_record.h"
#include "robotlink/xmpp/tests/session_fixture.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace xmpptest
{
namespace
{

using robotwire::Packer;

// Drives a robot session from outside and checks both ends: the stanzas the robot peer received,
// and what the session reported to the events object and the window. A test normally calls
// connectSession() for the login, then startControl() for the control handshake; commands are
// refused until both are done. The helpers here build MessagePack payloads for the robot peer,
// which are registered by command type with scriptReply() or sent unasked with robotSends().
// Events come from the session's thread, so tests wait with waitUntil() and fetch values through
// read().
msgpack::sbuffer array(std::initializer_list<std::function<void(Packer&)>> items)
{
    msgpack::sbuffer buf;
    Packer pk(buf);
    // The header states the element count before any element is written, so each item has to pack
    // exactly one value. For example, array({num(4), num(120), num(0)}) gives the bytes 93 04 78
    // 00.
    pk.pack_array(uint32_t(items.size()));
    for (const auto& item : items)
        item(pk);
    return buf;
}
std::function<void(Packer&)> raw(std::string s)
{
    // The text is captured by value because the returned function runs later, inside array(), when
    // the parameter s no longer exists.
    return [s](Packer& pk) { robotwire::packRaw(pk, s); };
}
std::function<void(Packer&)> num(int32_t v)
{
    return [v](Packer& pk) { pk.pack_int32(v); };
}
// Builds the payload of an RMT_APP_STATUS message. The name is the same each time, so two such
// messages differ in their status number alone.
msgpack::sbuffer appStatus(int32_t status)
{
    RobotAppInfo info;
    info.appName = "Dance";
    info.status = status;
    return robotwire::packRobotAppInfo(info);
}

TEST_F(XmppSessionTest, LogsInAndReportsTheRobotsPresenceWithItsBareJid)
{
    connectSession();
    // The robot's request was accepted and returned: the two now see each other.
    EXPECT_TRUE(m_robot->waitForSubscription(std::string("subscribed ") + kUserBare));
    EXPECT_TRUE(m_robot->waitForSubscription(std::string("subscribe ") + kUserBare));
    // The lambda returns the list by value, so the checks below run on a copy while the session's
    // thread may go on adding entries.
    const auto presences = m_events.read([](const RecordingEvents& e) { return e.presences; });
    // Without this check an empty list would pass the loop unnoticed, and back() on it would be
    // undefined.
    ASSERT_FALSE(presences.empty());
    for (const auto& [presence, jid] : presences)
        EXPECT_EQ(jid, kRobotBare) << "the bare JID, without the resource";
    EXPECT_EQ(presences.back().first, 0) << "available";
    EXPECT_TRUE(statusMessages().empty()) << "a login that holds posts nothing";
}

// Tries a command at two stages that are too early, before Connect() and directly after it, and
// then finishes the login to see that neither attempt was kept for later.
TEST_F(XmppSessionTest, MessagesBeforeTheLoginAreRefused)
{
    EXPECT_FALSE(m_session->StopPlay()) << "not connected yet";
    m_session->SetRobotId(kRobotId);
    ASSERT_TRUE(m_session->Connect(kUserPassword, kUserId, m_target.hwnd(), &m_events));
    // Connect() returns while the login is still running, so a true result from it does not yet
    // mean that commands can go out.
    EXPECT_FALSE(m_session->RequestActionList()) << "the XMPP login has not completed this soon";
    connectSession();
    // A refused call must not wait in a queue: after the completed login the robot has seen no
    // command at all.
    EXPECT_TRUE(m_robot->receivedWithTitle("command").empty());
}

TEST_F(XmppSessionTest, CommandsBeforeTheRobotAcceptsControlAreRefusedNotDropped)
{
    // The test answers the handshake by hand further down, which keeps the gap between "start" and
    // "start ok" open for as long as the refusals below need it.
    m_acceptControl = false;
    connectSession();
    EXPECT_FALSE(m_session->StopPlay()) << "no control requested yet";
    m_session->StartControl();
    // StartControl() returns before the stanza has arrived, so front() on the next line is valid
    // only after this wait.
    ASSERT_TRUE(waitForStanzas("control", 1));
    const PeerStanza control = m_robot->receivedWithTitle("control").front();
    EXPECT_EQ(control.messages, "start");
    // A start request carries this id together with hash 123, and the acceptance sent below
    // repeats both values. A stop request uses other ones, as the disconnect test shows.
    EXPECT_EQ(control.id, kStanzaId);
    EXPECT_EQ(control.hash, 123);
    EXPECT_EQ(control.from, kUserJid);

    // Not accepted yet: refused, and nothing of them turns into a "control" stanza later.
    EXPECT_FALSE(m_session->StopPlay());
    // An action file would travel as a "transfer_init" stanza and not as a command, yet it is held
    // to the same condition.
    EXPECT_FALSE(m_session->RequestSendFile(QStringLiteral("/tmp/"), QStringLiteral("a.qor"), 5,
                                            RMT_SEND_ACTION_FILE));
    EXPECT_FALSE(m_session->SendType35());

    m_robot->send(kUserJid, "control_rev", "start ok", 123, kStanzaId);
    ASSERT_TRUE(waitForStanzas("command", 1)); // the action list is requested at once
    EXPECT_TRUE(m_session->StopPlay());
    ASSERT_TRUE(waitForStanzas("command", 2));
    // Position 0 is the action-list request that the session makes by itself on acceptance,
    // position 1 the StopPlay() after it. Had one of the refused calls been kept, the count would
    // be above two.
    const auto sent = commands();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(decodeCommand(sent[0].messages)->type, RMT_ACTION_LIST);
    EXPECT_EQ(decodeCommand(sent[1].messages)->type, RMT_STOP_PLAY);
    EXPECT_EQ(m_robot->receivedWithTitle("control").size(), 1u);
}

// Each table row pairs a call on the session with the frame built directly from the protocol's
// pack functions. All calls are made first, then the received stanzas are compared with the rows
// by position.
TEST_F(XmppSessionTest, EveryCommandReachesTheRobotAsBase64OfItsExactFrame)
{
    connectSession();
    startControl();

    // The session call takes int and the pack function int32_t, so the same angles are kept in two
    // arrays.
    int angles[kRobotMotorCount];
    int32_t angles32[kRobotMotorCount];
    // MessagePack fits numbers up to 127 in one byte. The angles start at 130, which becomes CC
    // 82, so each takes two bytes and the frame grows past one base64 line.
    for (int i = 0; i < kRobotMotorCount; ++i)
        angles[i] = angles32[i] = 130 + i * 5; // two bytes each: a frame of more than one line
    // The second text is a single character of three UTF-8 bytes, so the comparison also covers
    // text outside ASCII.
    WifiConnectRequest wifi{QStringLiteral("home"), QString::fromUtf8("\xE5\xAF\x86"), QStringLiteral("x"),
                            true};
    // Installing fills in just the address and uninstalling just the name; the other fields of
    // both records keep their defaults in the expected frames.
    RobotAppInfo install;
    install.appUrl = "http://127.0.0.1/app.apk";
    RobotAppInfo uninstall;
    uninstall.appName = "Dance";
    // SendRaw() is given a finished frame, which has to arrive as it is and not wrapped in a
    // second one. The row's lambda refers to this vector, so it must live until the calls have
    // been made.
    const std::vector<uint8_t> rawFrame = frameOf(RMT_TYPE_48, robotwire::emptyPayload());

    // One row: a label for failure messages, the call to make, and the frame the robot has to
    // receive for it.
    struct Case {
        const char* what;
        std::function<bool(CIQORSocketSession*)> call;
        std::vector<uint8_t> frame;
    };
    // The order of the rows matters. Row i is compared with stanza i + 1, and the line-break check
    // at the end takes sent[3], which is row 2, SetAllMotorAngles; a row inserted before that one
    // moves it.
    const std::vector<Case> cases = {
        {"StopPlay", [](auto* s) { return s->StopPlay(); },
         frameOf(RMT_STOP_PLAY, robotwire::emptyPayload())},
        {"SetMotorAngle", [](auto* s) { return s->SetMotorAngle(3, 120, 500); },
         frameOf(RMT_SET_MOTOR_ANGLE, robotwire::packSetMotorAngle(3, 120, 500))},
        {"SetAllMotorAngles", [&](auto* s) { return s->SetAllMotorAngles(angles, 800); },
         frameOf(RMT_SET_ALL_MOTOR_ANGLES, robotwire::packAllMotorAngles(angles32, 800))},
        {"ReadMotorAngle", [](auto* s) { return s->ReadMotorAngle(4); },
         frameOf(RMT_READ_MOTOR_ANGLE, robotwire::packReadMotorAngle(4))},
        {"PlayAction",
         [](auto* s) {
             // The row needs a bool, so the lambda supplies true itself. For rows written this way
             // the result check says nothing, and the frame comparison carries the test.
             s->PlayAction(QStringLiteral("wave"));
             return true;
         },
         frameOf(RMT_PLAY_ACTION, robotwire::packOneText(QStringLiteral("wave")))},
        {"SendString", [](auto* s) { return s->SendString(QStringLiteral("a.qor"), RMT_FETCH_FILE); },
         frameOf(RMT_FETCH_FILE, robotwire::packOneText(QStringLiteral("a.qor")))},
        {"ConnectWifi",
         [&](auto* s) {
             s->ConnectWifi(wifi);
             return true;
         },
         frameOf(RMT_CONNECT_WIFI, robotwire::packWifiConnect(wifi))},
        {"QueryChestVersion", [](auto* s) { return s->QueryChestVersion(); },
         frameOf(RMT_CHEST_VERSION, robotwire::packVersionRequest())},
        {"SetEyesLed",
         [](auto* s) {
             s->SetEyesLed(1, 2, 200, 3, 100, 50, 1000);
             return true;
         },
         frameOf(RMT_EYES_LED, robotwire::packEyesLed(1, 2, 200, 3, 100, 50, 1000))},
        {"SetEarsLed",
         [](auto* s) {
             s->SetEarsLed(1000, 15, 15, 9, 100, 100);
             return true;
         },
         frameOf(RMT_EARS_LED, robotwire::packEarsLed(1000, 15, 15, 9, 100, 100))},
        {"SendType35", [](auto* s) { return s->SendType35(); },
         frameOf(RMT_TYPE_35, robotwire::packType35())},
        {"SetChargePlay", [](auto* s) { return s->SetChargePlay(true); },
         frameOf(RMT_CHARGE_PLAY, robotwire::packChargePlay(true))},
        {"InstallApp",
         [](auto* s) {
             s->InstallApp(QStringLiteral("http://127.0.0.1/app.apk"));
             return true;
         },
         frameOf(RMT_INSTALL_APP, robotwire::packRobotAppInfo(install))},
        {"UninstallApp",
         [](auto* s) {
             s->UninstallApp(QStringLiteral("Dance"));
             return true;
         },
         frameOf(RMT_UNINSTALL_APP, robotwire::packRobotAppInfo(uninstall))},
        {"RequestSendFile attached",
         [](auto* s) {
             // The call takes the folder before the name, while the record in the expected frame
             // takes the name before the folder.
             return s->RequestSendFile(QStringLiteral("/tmp/"), QStringLiteral("b.mp3"), 77,
                                       RMT_SEND_ATTACHED_FILE);
         },
         frameOf(RMT_SEND_ATTACHED_FILE,
                 robotwire::packSendFileRequest(QStringLiteral("b.mp3"), QStringLiteral("/tmp/"), 77))},
        {"SendRaw",
         [&](auto* s) {
             return s->SendRaw(reinterpret_cast<const char*>(rawFrame.data()), int(rawFrame.size()));
         },
         rawFrame},
    };
    const auto first = commands();
    // The action-list request that follows acceptance must already be here when startControl()
    // returns. It is the one stanza that shifts the rows by one position.
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].messages, base64Of(frameOf(RMT_ACTION_LIST, robotwire::emptyPayload())));
    EXPECT_EQ(first[0].id, kStanzaId);
    EXPECT_EQ(first[0].hash, 123);

    for (const Case& c : cases)
        EXPECT_TRUE(c.call(m_session)) << c.what;
    // Sixteen rows and the action-list request make 17 stanzas to wait for.
    ASSERT_TRUE(waitForStanzas("command", 1 + cases.size()));
    const auto sent = commands();
    ASSERT_EQ(sent.size(), 1 + cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(sent[i + 1].messages, base64Of(cases[i].frame)) << cases[i].what; // in queue order
        EXPECT_EQ(sent[i + 1].id, kStanzaId);
    }
    // The long frame arrives in lines of 76 characters with CR LF between them.
    const std::string& angleText = sent[3].messages;
    // 57 bytes encode to exactly 76 characters, one full line. A frame of that size or less has no
    // line break, and the find() below would return npos.
    ASSERT_GT(cases[2].frame.size(), 57u);
    EXPECT_EQ(angleText.find("\r\n"), 76u);
    EXPECT_TRUE(m_robot->receivedWithTitle("transfer_init").empty()) << "type 12 travels as a command";
}

// Registers one answer per command type, issues the commands, and then checks that each answer
// came out at its own place: an event, a status message or a version text.
TEST_F(XmppSessionTest, RobotRepliesReachTheEventsAndStatusMessages)
{
    // This answer has to be registered before startControl(), because the session asks for the
    // action list as soon as control is accepted.
    scriptReply(RMT_ACTION_LIST, array({raw("wave"), raw("walk")}));
    scriptReply(RMT_HEAD_VERSION, array({num(0), raw("V1.2")}));
    scriptReply(RMT_READ_MOTOR_ANGLE, array({num(4), num(120), num(0)}));
    scriptReply(RMT_FETCH_FILE, array({num(6020), num(300), raw("act/a.qor"), raw("127.0.0.1")}));
    scriptReply(RMT_SEND_ATTACHED_FILE, array({num(6011), raw("b.mp3"), raw("127.0.0.1")}));
    scriptReply(RMT_ACTION_FILE_LIST, array({raw("x.qor")}));
    // The lambda is called on the spot to build a nested payload: an outer array with one network,
    // which is itself an array of four values ending in a boolean. The event further down reports
    // 1, the number of networks.
    scriptReply(RMT_WIFI_LIST, [] {
        msgpack::sbuffer buf;
        Packer pk(buf);
        pk.pack_array(1);
        pk.pack_array(4);
        robotwire::packRaw(pk, "net");
        pk.pack_int32(-40);
        robotwire::packRaw(pk, "wpa");
        pk.pack_true();
        return buf;
    }());
    connectSession();
    startControl();

    ASSERT_TRUE(m_events.waitUntil([](const RecordingEvents& e) { return !e.actionLists.empty(); }));
    EXPECT_EQ(m_events.read([](const RecordingEvents& e) { return e.actionLists.front(); }),
              (std::list<QString>{QStringLiteral("wave"), QStringLiteral("walk")}));
    // This status goes with the answered action list and not with the login or the handshake
    // alone: the test that connects twice registers no list, takes control both times and ends
    // without a status message.
    EXPECT_TRUE(waitForStatus(SESSION_LOGGED_IN, 0));

    EXPECT_TRUE(m_session->QueryHeadVersion());
    EXPECT_TRUE(m_session->ReadMotorAngle(4));
    EXPECT_TRUE(m_session->SendString(QStringLiteral("a.qor"), RMT_FETCH_FILE));
    EXPECT_TRUE(m_session->RequestSendHeadFirmware(QStringLiteral("/tmp/"), QStringLiteral("h.bin"), 9,
                                                   RMT_SEND_HEAD_FIRMWARE));
    EXPECT_TRUE(m_session->RequestSendFile(QStringLiteral("/tmp/"), QStringLiteral("b.mp3"), 77,
                                           RMT_SEND_ATTACHED_FILE));
    EXPECT_TRUE(m_session->SendString(QStringLiteral("x"), RMT_ACTION_FILE_LIST));
    EXPECT_TRUE(m_session->RequestWifiList());
    // A firmware request is announced as a file, under the given name; the robot answers it on
    // its own.
    ASSERT_TRUE(waitForStanzas("transfer_init", 1));
    EXPECT_EQ(m_robot->receivedWithTitle("transfer_init").front().messages, "h.bin");
    // For a transfer announcement the hash field holds the file size, here the 9 passed to the
    // request.
    EXPECT_EQ(m_robot->receivedWithTitle("transfer_init").front().hash, 9);
    robotSends(RMT_SEND_HEAD_FIRMWARE, array({num(1), num(2)}));
    robotSends(RMT_APP_STATUS, appStatus(3)); // not reported
    // Sent after status 3 on purpose: once 5 has been reported, 3 has been handled too, so its
    // absence can be checked without a further delay.
    robotSends(RMT_APP_STATUS, appStatus(5));

    // The answers land in six separate lists, so the wait ends when none of them is empty. On a
    // timeout the six sizes are printed, which shows the answer that did not come.
    ASSERT_TRUE(m_events.waitUntil([](const RecordingEvents& e) {
        return !e.angles.empty() && !e.fetches.empty() && !e.firmwareReplies.empty() &&
               !e.sendTargets.empty() && !e.fileLists.empty() && !e.wifiLists.empty();
    })) << m_events.read([](const RecordingEvents& e) {
        return ::testing::PrintToString(std::vector<size_t>{e.angles.size(), e.fetches.size(),
                                                            e.firmwareReplies.size(), e.sendTargets.size(),
                                                            e.fileLists.size(), e.wifiLists.size()});
    });
    m_events.read([](const RecordingEvents& e) {
        // The scripted answer was {4, 120, 0}: the event passes on motor 4 and angle 120.
        EXPECT_EQ(e.angles.front(), std::make_pair(uint32_t(4), uint8_t(120)));
        EXPECT_EQ(e.fetches.front().port, 6020);
        EXPECT_EQ(e.fetches.front().fileSize, 300);
        // The robot sent "act/a.qor"; the event delivers the path with a backslash.
        EXPECT_EQ(e.fetches.front().filePath, QStringLiteral("act\\a.qor"));
        EXPECT_EQ(e.firmwareReplies.front(), std::make_pair(1, 2));
        EXPECT_EQ(e.firmwareReady, 0) << "over XMPP the firmware reply is OnFirmwareReply";
        EXPECT_EQ(e.sendTargets.front().filePath, QStringLiteral("b.mp3"));
        EXPECT_EQ(e.fileLists.front(), std::list<QString>{QStringLiteral("x.qor")});
        EXPECT_EQ(e.wifiLists.front(), 1u);
        return 0;
    });
    ASSERT_TRUE(waitForStatus(SESSION_APP_STATUS, 5));
    // Version texts are delivered on this thread, and only while it dispatches messages, so a
    // pumping wait is needed here.
    ASSERT_TRUE(qor::pumpingWait([&] { return !m_versionTexts.empty(); }, 10000));
    EXPECT_EQ(m_versionTexts.front(), QStringLiteral("V1.2"));
    EXPECT_EQ(m_versionTexts.size(), 1u);
    for (const auto& m : statusMessages())
        EXPECT_NE(m.wParam == SESSION_APP_STATUS && m.lParam == 3, true) << "status 3 is not reported";

    // A delete reply with code -1 asks for the action list again.
    scriptReply(RMT_DELETE_ACTION, array({raw("old"), num(-1)}));
    // Lists have already arrived by now, so the test looks for growth over this count. The
    // action-list answer registered at the top still applies and serves the repeated request.
    const size_t lists = m_events.read([](const RecordingEvents& e) { return e.actionLists.size(); });
    m_session->DeleteAction(QStringLiteral("old"));
    EXPECT_TRUE(m_events.waitUntil([&](const RecordingEvents& e) { return e.actionLists.size() > lists; }));
}

// Puts a version answer in front of an angle answer and leaves the window's thread idle. The angle
// can get through only if the session's thread does not wait for the text to be shown.
TEST_F(XmppSessionTest, VersionTextGoesToTheWindowsThreadWhileReceptionGoesOn)
{
    scriptReply(RMT_CHEST_VERSION, array({num(0), raw("C2.0")}));
    scriptReply(RMT_READ_MOTOR_ANGLE, array({num(7), num(90), num(0)}));
    connectSession();
    startControl();
    EXPECT_TRUE(m_session->QueryChestVersion());
    EXPECT_TRUE(m_session->ReadMotorAngle(7));
    // The window's thread dispatches nothing meanwhile: the answer behind the version still
    // arrives, because no box holds up the session's thread.
    bool angle = false;
    // Waits up to 1000 times 10 ms, ten seconds, with plain sleeps. A pumping wait would deliver
    // the version text here and so hide a session thread that was stuck on it.
    for (int i = 0; i < 1000 && !angle; ++i) {
        angle = m_events.read([](const RecordingEvents& e) { return !e.angles.empty(); });
        if (!angle) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(angle);
    // The version answer came first, but its text is still pending because nothing has been
    // dispatched on this thread.
    EXPECT_TRUE(m_versionTexts.empty());
    ASSERT_TRUE(qor::pumpingWait([&] { return !m_versionTexts.empty(); }, 10000));
    EXPECT_EQ(m_versionTexts.front(), QStringLiteral("C2.0"));
}

// Releases the session in the middle of a burst of stanzas, three times over, each time with a new
// session for the next round. Release() has to stop the reception before it returns.
TEST_F(XmppSessionTest, ReleaseWhileTheRobotKeepsSendingDoesNotRaceTheReceiveLoop)
{
    connectSession();
    startControl();
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 100; ++i)
            robotSends(RMT_ACTION_LIST, array({raw("a" + std::to_string(i))}));
        // Waiting for just over five of the hundred lists makes it likely that many are still on
        // their way when Release() is called.
        ASSERT_TRUE(m_events.waitUntil([&](const RecordingEvents& e) { return e.actionLists.size() > 5; }));
        m_session->Release(); // while stanzas are still arriving
        // The pointer is cleared at once so that nothing uses the released session before a new
        // one is created.
        m_session = nullptr;
        // Counted after Release() has returned: events during the call are allowed, later ones are
        // not.
        const size_t lists = m_events.read([](const RecordingEvents& e) { return e.actionLists.size(); });
        // The condition is never true, so this dispatches messages for the full 100 ms and gives a
        // late event time to show up.
        qor::pumpingWait([] { return false; }, 100);
        EXPECT_EQ(m_events.read([](const RecordingEvents& e) { return e.actionLists.size(); }), lists)
            << "no event after Release";
        // Old entries would satisfy the next round's wait for more than five lists straight away,
        // before any of its own stanzas had come.
        m_events.change([](RecordingEvents& e) {
            e.actionLists.clear();
            e.presences.clear();
        });
        m_robot->clearReceived();
        ASSERT_TRUE(CreateQORXmppSession(&m_session));
        connectSession();
        startControl();
    }
    EXPECT_EQ(m_events.read([](const RecordingEvents& e) { return e.connectionLost; }), 0);
}

// Mended: the XMPP library writes to its socket without MSG_NOSIGNAL, so its write to a server
// that had just gone away ended the whole program with SIGPIPE. Such a write, on the session
// thread where all of the library's writes happen, now only fails.
TEST_F(XmppSessionTest, WriteToAGoneServerFailsInsteadOfEndingTheProgram)
{
    // Makes its own write to a dead socket from inside a session callback, because SIGPIPE goes to
    // the writing thread and the behaviour under test belongs to the session's thread. Surviving
    // the callback is half of the test, the recorded error the other half.
    struct WritesOnPresence : RecordingEvents {
        void OnRobotPresence(int presence, const char* jid) override
        {
            // The library's write after the server closed first: a plain send into a dead socket.
            int fds[2];
            // If the socket pair cannot be made, these zeros stay, and the checks for -1 and EPIPE
            // fail instead of passing by accident.
            ssize_t sent = 0;
            int error = 0;
            if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) == 0) {
                ::close(fds[1]);
                // The flags are 0, without MSG_NOSIGNAL, so the write to the closed peer raises
                // SIGPIPE unless the thread or the process holds it back.
                sent = ::send(fds[0], "x", 1, 0);
                // Saved before the next close(), which may overwrite errno.
                error = errno;
                ::close(fds[0]);
            }
            // The results are stored through change() and later fetched through read(), since they
            // cross from the session's thread to the test's.
            change([&](RecordingEvents&) {
                sendResult = sent;
                sendErrno = error;
            });
            // Called last because it records the presence that the test waits for. In the other
            // order the test could wake up before the results were stored.
            RecordingEvents::OnRobotPresence(presence, jid);
        }
        ssize_t sendResult = 0;
        int sendErrno = 0;
    } events;

    m_session->SetRobotId(kRobotId);
    // Connects by hand, because the events must go to the local object and not to the fixture's
    // m_events.
    ASSERT_TRUE(m_session->Connect(kUserPassword, kUserId, m_target.hwnd(), &events));
    m_robot->subscribe(kUserBare);
    ASSERT_TRUE(events.waitUntil([](const RecordingEvents& e) { return !e.presences.empty(); }));
    m_session->Release(); // before the events object goes
    m_session = nullptr;
    EXPECT_EQ(events.read([&](const RecordingEvents&) { return events.sendResult; }), -1);
    EXPECT_EQ(events.read([&](const RecordingEvents&) { return events.sendErrno; }), EPIPE);
}

// Ends remote control with Disconnect() and takes it up again on the same login, which shows that
// the two states are separate.
TEST_F(XmppSessionTest, DisconnectStopsRemoteControlAndKeepsTheConnection)
{
    connectSession();
    startControl();
    EXPECT_TRUE(m_session->Disconnect());
    ASSERT_TRUE(waitForStanzas("control", 2));
    // The first control stanza was the "start", so the last one is the stop request. It has an id
    // and a hash of its own, 111 and 222, not those of the start.
    const PeerStanza stop = m_robot->receivedWithTitle("control").back();
    EXPECT_EQ(stop.messages, "stop");
    EXPECT_EQ(stop.id, "111");
    EXPECT_EQ(stop.hash, 222);
    EXPECT_FALSE(m_session->StopPlay()) << "remote control has ended";

    // The XMPP connection holds: control can be asked for again.
    m_robot->clearReceived();
    startControl();
    EXPECT_TRUE(m_session->StopPlay());
    EXPECT_EQ(m_events.read([](const RecordingEvents& e) { return e.connectionLost; }), 0);
    // Ending control by request must not look like a lost connection to the window.
    for (const auto& m : statusMessages())
        EXPECT_NE(m.wParam, WPARAM(SESSION_DISCONNECTED));
}

// A second account asks for the user's presence and has to be turned down with "unsubscribed".
TEST_F(XmppSessionTest, SubscriptionsAreAcceptedOnlyFromTheRobotsDomain)
{
    connectSession();
    RobotPeer other(kOtherJid, kOtherPassword, s_server->port(), s_server->signerFile());
    ASSERT_TRUE(other.start());
    other.subscribe(kUserBare);
    // Waiting for the refusal first makes sure the session has answered; the loop after it would
    // otherwise pass on an empty list.
    EXPECT_TRUE(other.waitForSubscription(std::string("unsubscribed ") + kUserBare));
    for (const auto& s : other.subscriptions())
        EXPECT_NE(s, std::string("subscribed ") + kUserBare);
}

// Another account sends a perfectly formed acceptance. Text, hash and id are the ones the robot
// would use, so the sender is the one thing that can make the session reject it.
TEST_F(XmppSessionTest, StanzasFromAnyoneButTheRobotAreIgnored)
{
    // The robot itself must stay silent, or its own acceptance would start control and hide the
    // effect of the foreign one.
    m_acceptControl = false;
    connectSession();
    m_session->StartControl();
    ASSERT_TRUE(waitForStanzas("control", 1));
    RobotPeer other(kOtherJid, kOtherPassword, s_server->port(), s_server->signerFile());
    ASSERT_TRUE(other.start());
    other.send(kUserJid, "control_rev", "start ok", 123, kStanzaId);
    // Refused with an error answer, and the session still waits for the robot.
    EXPECT_TRUE(other.waitFor(
        [](const std::vector<PeerStanza>& r) { return !r.empty() && r.back().title == "error"; }));
    EXPECT_FALSE(m_session->StopPlay());
    // An accepted handshake would have triggered the action-list request, so an empty command list
    // confirms that control did not start.
    EXPECT_TRUE(commands().empty());
}

TEST_F(XmppSessionTest, ConnectAgainLogsInAfreshWithoutReportingTheOldEnd)
{
    connectSession();
    startControl();
    // Counts the "available" entries, those with presence 0. The first login has left some
    // already, so the test compares with the count taken before the second Connect().
    auto available = [](const RecordingEvents& e) {
        return std::count_if(e.presences.begin(), e.presences.end(),
                             [](const auto& p) { return p.first == 0; });
    };
    const auto before = m_events.read(available);
    // Called on a session that is still logged in and under control: the old connection is
    // replaced, and the control state goes with it.
    ASSERT_TRUE(m_session->Connect(kUserPassword, kUserId, m_target.hwnd(), &m_events));
    EXPECT_FALSE(m_session->StopPlay()) << "a new login: control has to be accepted again";
    ASSERT_TRUE(m_events.waitUntil([&](const RecordingEvents& e) { return available(e) > before; }))
        << "the robot's presence after the new login";
    // The first login's stanzas are removed so that the second handshake is judged by its own.
    m_robot->clearReceived();
    startControl();
    EXPECT_EQ(m_events.read([](const RecordingEvents& e) { return e.connectionLost; }), 0);
    EXPECT_TRUE(statusMessages().empty());
}

// Releases the session directly after Connect(), while the login is still under way, and then
// listens for 200 ms for a status message or a lost-connection event that must not come.
TEST_F(XmppSessionTest, ReleaseDuringTheLoginEndsQuietly)
{
    ASSERT_TRUE(m_session->Connect(kUserPassword, kUserId, m_target.hwnd(), &m_events));
    m_session->Release();
    m_session = nullptr;
    qor::pumpingWait([] { return false; }, 200);
    EXPECT_TRUE(statusMessages().empty());
    EXPECT_EQ(m_events.read([](const RecordingEvents& e) { return e.connectionLost; }), 0);
}

} // namespace
} // namespace xmpptest
