// Shared pieces of the XMPP session's tests against a real server: the recording event sink,
// the program folder with its settings, the robot's scripted answers and frame helpers.
#pragma once

#include "common/robot_xmpp.h"
#include "common/testing/recording_message_target.h"
#include "platform/message.h"
#include "platform/paths.h"
#include "robotlink/protocol/session_message.h"
#include "robotlink/protocol/session_packet.h"
#include "robotlink/xmpp/tests/prosody_server.h"
#include "robotlink/xmpp/tests/robot_peer.h"
#include "robotlink/xmpp/xmpp_base64.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

namespace xmpptest
{

// Written into the session's settings by ProgramFolder and also used as the id of most of the
// scripted robot's answers, so both sides work with the same value.
inline constexpr const char* kStanzaId = "5a3c9e01";
inline constexpr const char* kControlWord = "qorctl7";
inline constexpr int kUserId = 1001;
inline constexpr const char* kUserPassword = "user-pass";
// The robot's answers go to this full address, so its number, host and resource must match the
// session's login. The number is spelled out here and has to change together with kUserId.
inline constexpr const char* kUserJid = "1001@localhost/Smack";
inline constexpr const char* kUserBare = "1001@localhost";
inline constexpr int kRobotId = 9;
inline constexpr const char* kRobotJid = "9@robot.localhost/Smack";
inline constexpr const char* kRobotBare = "9@robot.localhost";
inline constexpr const char* kRobotPassword = "robot-pass";
inline constexpr const char* kOtherJid = "1002@localhost/Smack";
inline constexpr const char* kOtherPassword = "other-pass";

// The members stand in the order of the progress callbacks' arguments, because the recorder fills
// them by position.
struct Progress {
    QString path;
    int done;
    float kbps;
    int total;
    int state;
    // Compares the rate exactly as well, so an expected value must be the very same float.
    bool operator==(const Progress& o) const
    {
        return path == o.path && done == o.done && kbps == o.kbps && total == o.total && state == o.state;
    }
};

// Lets gtest print a readable value when a comparison fails. The rate is left out, so two entries
// that differ only there print alike.
inline std::ostream& operator<<(std::ostream& os, const Progress& p)
{
    return os << p.path.toStdString() << " " << p.done << "/" << p.total << " state " << p.state;
}

// Records every event; waits keep the test's thread dispatching window messages.
class RecordingEvents : public IQORSocketSessionEvent
{
public:
    // Copies the list while the call lasts; the pointer itself is not kept.
    void OnActionList(const std::list<QString>* names) override
    {
        add([&] { actionLists.push_back(*names); });
    }
    void OnActionFileList(const std::list<QString>* files) override
    {
        add([&] { fileLists.push_back(*files); });
    }
    // Copies the target and leaves the object alone, unlike OnFetchFileReady(), which also deletes
    // what it receives.
    void OnSendFileReady(FileSendTarget* t) override
    {
        add([&] { sendTargets.push_back(*t); });
    }
    void OnFetchFileReady(FileFetchSource* s) override
    {
        add([&] { fetches.push_back(*s); });
        // The sink owns the source it is handed. The copy above must be made before this delete.
        delete s;
    }
    void OnSendFirmwareReady(FileSendTarget*) override
    {
        add([&] { ++firmwareReady; });
    }
    void OnWifiList(std::vector<WifiInfo> list) override
    {
        // Keeps only the length of the list, so tests can check how many networks came but not
        // which.
        add([&] { wifiLists.push_back(list.size()); });
    }
    void OnMotorAngle(uint32_t id, uint8_t angle) override
    {
        add([&] { angles.emplace_back(id, angle); });
    }
    void OnRobotPresence(int presence, const char* jid) override
    {
        add([&] { presences.emplace_back(presence, jid); });
    }
    void OnConnectionLost() override
    {
        add([&] { ++connectionLost; });
    }
    void OnFileSent() override
    {
        add([&] { ++filesSent; });
    }
    void OnFileReceived() override
    {
        add([&] { ++filesReceived; });
    }
    void OnFileSendProgress(QString f, int d, float k, int t, int s) override
    {
        add([&] { sendProgress.push_back({f, d, k, t, s}); });
    }
    void OnFileReceiveProgress(QString f, int d, float k, int t, int s) override
    {
        add([&] { receiveProgress.push_back({f, d, k, t, s}); });
    }
    void OnReserved() override {}
    void OnFirmwareReply(int a, int b) override
    {
        add([&] { firmwareReplies.emplace_back(a, b); });
    }

    // Runs f under the lock.
    template <class F> auto read(F f) const
    {
        // The result is returned by value, so it can be used after the lock is gone. The function
        // must not call read(), change() or waitUntil() on this object, since the mutex is not
        // recursive.
        std::lock_guard lock(m_mutex);
        return f(*this);
    }
    template <class F> void change(F f)
    {
        std::lock_guard lock(m_mutex);
        f(*this);
    }
    bool waitUntil(const std::function<bool(const RecordingEvents&)>& pred, int timeoutMs = 10000) const
    {
        // Each check takes the lock through read() and drops it again, so events can be recorded
        // between two checks.
        return qor::pumpingWait([&] { return read(pred); }, timeoutMs);
    }

    // While a session is alive, use these members through read(), change() or waitUntil(), as the
    // callbacks change them under the lock.
    std::vector<std::list<QString>> actionLists;
    std::vector<std::list<QString>> fileLists;
    std::vector<FileSendTarget> sendTargets;
    std::vector<FileFetchSource> fetches;
    int firmwareReady = 0;
    std::vector<size_t> wifiLists;
    std::vector<std::pair<uint32_t, uint8_t>> angles;
    std::vector<std::pair<int, std::string>> presences;
    int connectionLost = 0;
    int filesSent = 0;
    int filesReceived = 0;
    std::vector<Progress> sendProgress;
    std::vector<Progress> receiveProgress;
    std::vector<std::pair<int, int>> firmwareReplies;

private:
    template <class F> void add(F f)
    {
        std::lock_guard lock(m_mutex);
        f();
    }
    mutable std::mutex m_mutex;
};

// A program folder of the test's own with the [Xmpp] settings of a server.
class ProgramFolder
{
public:
    // The member initializer saves the program folder in force before the body replaces it.
    ProgramFolder(int port, const QString& caFile, const char* host = kUserHost) : m_before(qor::programDir())
    {
        QDir().mkpath(m_dir.filePath(QStringLiteral("Robot")));
        QFile ini(m_dir.filePath(QStringLiteral("Robot/Config.ini")));
        if (ini.open(QIODevice::WriteOnly)) {
            // The last arg() call fills %3 to %6 in a single pass, so a percent sign in the
            // authority's path is not taken for a place marker.
            ini.write(
                QStringLiteral(
                    "[Xmpp]\nHost=%1\nPort=%2\nRobotDomain=%3\nCaFile=%4\nStanzaId=%5\nControlWord=%6\n")
                    .arg(QLatin1String(host))
                    .arg(port)
                    .arg(QLatin1String(kRobotHost), caFile, QLatin1String(kStanzaId),
                         QLatin1String(kControlWord))
                    .toUtf8());
        }
        // Switched over only after the settings file has been written and closed by its inner
        // scope's flush or destructor order, so create this object before the session.
        qor::setProgramDirForTesting(m_dir.path());
    }
    ~ProgramFolder() { qor::setProgramDirForTesting(m_before); }
    QString path(const QString& relative) const { return m_dir.filePath(relative); }

private:
    QTemporaryDir m_dir;
    QString m_before;
};

// The whole frame of one message, as the session and the robot build it.
inline std::vector<uint8_t> frameOf(int32_t type, const msgpack::sbuffer& payload)
{
    return robotwire::buildMessageFrame(type, payload);
}

inline std::string base64Of(const std::vector<uint8_t>& bytes)
{
    return xmppwire::encodeBase64Lines(bytes.data(), bytes.size());
}

// The message in a "command" stanza's text, when it is one whole frame.
struct DecodedCommand {
    int32_t type = 0;
    std::vector<uint8_t> payload;
};
// Gives nullopt for text that is not base64, data shorter than a header, a frame that does not
// parse, or a body that does not unpack.
inline std::optional<DecodedCommand> decodeCommand(const std::string& messages)
{
    const auto frame = xmppwire::decodeBase64(messages);
    if (!frame || frame->size() < CSessionPacket::kHeaderSize) return std::nullopt;
    CSessionPacket packet;
    // Parse() has to account for exactly the decoded size. With 50 decoded bytes, a result of 40
    // is refused, so a frame with something after it does not pass as one whole frame.
    if (packet.Parse(frame->data(), frame->size(), 0) != int64_t(frame->size())) return std::nullopt;
    CSessionMessage message;
    if (!message.Unpack(packet.Body(), size_t(packet.BodyLength()))) return std::nullopt;
    return DecodedCommand{message.m_type, message.m_payload};
}

} // namespace xmpptest

namespace xmpptest
{

// A server for the test suite, a robot on it that answers like one, and a new session per test.
class XmppSessionTest : public ::testing::Test
{
protected:
    // Accounts must exist before the server starts. The chain stops at the first failure, which
    // keeps that step's reason in error(); SetUp() then reports it for each test.
    static void SetUpTestSuite()
    {
        s_server = new ProsodyServer(ProsodyServer::Tls::Trusted);
        s_ready = s_server->addAccount("1001", kUserHost, kUserPassword) &&
                  s_server->addAccount("9", kRobotHost, kRobotPassword) &&
                  s_server->addAccount("1002", kUserHost, kOtherPassword) && s_server->start();
    }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }

    // The order matters: the settings are in place before the session is created, and the handler
    // is set before the robot starts, so no stanza reaches a robot without its script.
    void SetUp() override
    {
        ASSERT_TRUE(s_ready) << s_server->error().toStdString();
        m_folder = std::make_unique<ProgramFolder>(s_server->port(), s_server->caFile());
        m_robot =
            std::make_unique<RobotPeer>(kRobotJid, kRobotPassword, s_server->port(), s_server->signerFile());
        m_robot->setHandler([this](RobotPeer& peer, const PeerStanza& s) { answerLikeARobot(peer, s); });
        ASSERT_TRUE(m_robot->start());
        // The receiver of a version text owns the string.
        m_target.onMessage(WM_MSG_SESSION_STATUS, [this](WPARAM w, LPARAM l) -> LRESULT {
            if (w == SESSION_VERSION_TEXT) {
                auto* text = reinterpret_cast<QString*>(l);
                m_versionTexts.push_back(*text);
                delete text;
            }
            return 0;
        });
        ASSERT_TRUE(CreateQORXmppSession(&m_session));
    }

    std::vector<qor::testing::RecordedMessage> statusMessages() const
    {
        return m_target.messagesOf(WM_MSG_SESSION_STATUS);
    }
    // Looks through everything recorded so far, so a matching message from before the call counts
    // too. Both parameters must match in the same message.
    bool waitForStatus(WPARAM status, LPARAM lParam, int timeoutMs = 10000)
    {
        return qor::pumpingWait(
            [&] {
                for (const auto& m : statusMessages())
                    if (m.wParam == status && m.lParam == lParam) return true;
                return false;
            },
            timeoutMs);
    }

    // Also runs when SetUp() stopped early, hence the null check. The session goes first because
    // it was given m_events and the target's window. Resetting the robot joins its thread, which
    // calls into this fixture, before the script members are destroyed.
    void TearDown() override
    {
        if (m_session) m_session->Release();
        m_session = nullptr;
        m_robot.reset();
        m_folder.reset();
    }

    // Logs in, lets the robot add itself to the user's roster and waits for its presence.
    void connectSession()
    {
        // A failed ASSERT here leaves only this helper, not the test that called it. Callers that
        // depend on the connection should check HasFatalFailure() or wrap the call in
        // ASSERT_NO_FATAL_FAILURE.
        m_session->SetRobotId(kRobotId);
        ASSERT_TRUE(m_session->Connect(kUserPassword, kUserId, m_target.hwnd(), &m_events));
        // XMPP shows presence only to approved subscribers, so the wait below depends on this
        // exchange and not on the login alone.
        m_robot->subscribe(kUserBare);
        ASSERT_TRUE(m_events.waitUntil([](const RecordingEvents& e) {
            for (const auto& [presence, jid] : e.presences)
                if (presence == 0 && jid == kRobotBare) return true;
            return false;
        })) << "no presence of the robot";
    }

    // Asks for remote control; the robot accepts and the session's action-list request arrives.
    void startControl()
    {
        // Needs m_acceptControl to be true, since otherwise the robot stays silent and the wait
        // runs out. A "command" recorded earlier satisfies the wait at once, so call
        // clearReceived() on the robot before a second round.
        m_session->StartControl();
        ASSERT_TRUE(m_robot->waitFor([](const std::vector<PeerStanza>& r) {
            for (const auto& s : r)
                if (s.title == "command") return true;
            return false;
        })) << "no command after the robot accepted control";
    }

    std::vector<PeerStanza> commands() const { return m_robot->receivedWithTitle("command"); }
    // The count is a total since the last clearReceived(), not a number of new stanzas. With two
    // commands already recorded, waiting for one more means asking for 3.
    bool waitForStanzas(const std::string& title, size_t count, int timeoutMs = 10000)
    {
        return m_robot->waitFor(
            [&](const std::vector<PeerStanza>& r) {
                return size_t(std::count_if(r.begin(), r.end(),
                                            [&](const PeerStanza& s) { return s.title == title; })) >= count;
            },
            timeoutMs);
    }

    // The robot's answer to a command of this type (the payload of its "command_rev").
    void scriptReply(int32_t type, msgpack::sbuffer payload)
    {
        // Replaces an earlier answer for the same type. The answer stays in place and is used for
        // each later command of that type.
        std::lock_guard lock(m_scriptMutex);
        m_replies[type] = std::vector<char>(payload.data(), payload.data() + payload.size());
    }
    // Sends one message of the robot, as a "command_rev".
    void robotSends(int32_t type, const msgpack::sbuffer& payload)
    {
        m_robot->send(kUserJid, "command_rev", base64Of(frameOf(type, payload)), 123, kStanzaId);
    }

    // Runs on the robot's thread and holds m_scriptMutex while send() takes the peer's lock. A
    // RobotPeer::waitFor() predicate runs under the peer's lock, so it must not take
    // m_scriptMutex, or the two threads could block each other.
    void answerLikeARobot(RobotPeer& peer, const PeerStanza& s)
    {
        std::lock_guard lock(m_scriptMutex);
        // With the flag off the robot says nothing at all; it does not send a refusal.
        if (s.title == "control" && s.messages == "start" && m_acceptControl)
            peer.send(kUserJid, "control_rev", "start ok", 123, kStanzaId);
        if (s.title == "transfer_init" && m_acceptFiles)
            peer.send(kUserJid, "transfer_init_rev", "ok", 111, "100");
        if (s.title == "command") {
            const auto command = decodeCommand(s.messages);
            // Commands that cannot be decoded, or have no scripted answer, go unanswered but are
            // still in the peer's received list.
            if (!command) return;
            const auto it = m_replies.find(command->type);
            if (it == m_replies.end()) return;
            msgpack::sbuffer payload;
            payload.write(it->second.data(), it->second.size());
            // The answer carries the type of the command it replies to, so a command of type 7
            // gets a "command_rev" whose frame is also of type 7.
            peer.send(kUserJid, "command_rev", base64Of(frameOf(command->type, payload)), 123, kStanzaId);
        }
    }

    // One server serves the whole suite, so what a test changes there, such as a roster, can still
    // be there for the next one.
    static inline ProsodyServer* s_server = nullptr;
    static inline bool s_ready = false;

    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<RobotPeer> m_robot;
    CIQORSocketSession* m_session = nullptr;
    RecordingEvents m_events;
    qor::testing::RecordingMessageTarget m_target;
    std::vector<QString> m_versionTexts; // the window's thread only

    // Guards the two flags and the replies below. The robot is already running when a test body
    // begins, so a test that changes a flag must hold this lock.
    std::mutex m_scriptMutex;
    bool m_acceptControl = true;
    bool m_acceptFiles = true;
    std::map<int32_t, std::vector<char>> m_replies;
};

} // namespace xmpptest
