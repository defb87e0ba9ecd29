// Files in stanzas against a real server: a file out to the robot, files from the robot into
// "Actions/", and the installed-app list the robot sends.
#include "platform/text.h"
#include "robotlink/protocol/rawpack.h"
#include "robotlink/protocol/robot_requests.h"
#include "robotlink/xmpp/app_info_record.h"
#include "robotlink/xmpp/tests/session_fixture.h"

namespace xmpptest
{
namespace
{

// Moves files in both directions between the session and the robot peer and compares stanzas,
// progress events and the files on disk. A transfer starts with a "transfer_init" stanza carrying
// name and size, followed by "transfer" stanzas with base64 chunks whose hash field is the chunk
// or group number. Reaching the announced size completes it. The robot's app list uses the same
// path but ends up as an XML file. The helpers write and read test files and build app records.
QByteArray fileBytes(int n)
{
    QByteArray b(n, Qt::Uninitialized);
    // The factor 131 is odd, so any 256 bytes in a row contain every byte value once: 7, 138, 13
    // and so on. Zero bytes and values above 127 are therefore part of the content.
    for (int i = 0; i < n; ++i)
        b[i] = char((i * 131 + 7) & 0xFF);
    return b;
}

// Creates the parent folders first, because opening a file for writing does not. A short write
// counts as a failure.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file that cannot be opened gives an empty array, so waits can poll a path that does not exist
// yet. An empty file looks the same.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Packs one app the way the robot sends it, with the name as GBK bytes. The padding goes into the
// data field and makes the group larger without changing the listed name.
std::vector<uint8_t> appGroup(const std::string& gbkName, int padding)
{
    RobotAppInfo info;
    info.appName = QByteArray::fromStdString(gbkName);
    info.data = QByteArray(padding, 'p');
    const msgpack::sbuffer b = robotwire::packRobotAppInfo(info);
    return std::vector<uint8_t>(b.data(), b.data() + b.size());
}

class XmppTransferTest : public XmppSessionTest
{
protected:
    // The robot sends the installed-app list: one group per app, each its own chunk, the groups
    // numbered from 1.
    void robotSendsAppList(const std::vector<std::vector<uint8_t>>& groups, const char* name = "all_app_info")
    {
        size_t total = 0;
        for (const auto& g : groups)
            total += g.size();
        // The announced size is the sum over all groups. The session sees the end of the list by
        // this number, since no closing stanza follows.
        m_robot->send(kUserJid, "transfer_init", name, int32_t(total), "100");
        int32_t group = 1;
        for (const auto& g : groups)
            m_robot->send(kUserJid, "transfer", base64Of(g), group++, "100");
    }
    QString appListPath() const { return m_folder->path(QStringLiteral("actlib/InstalledApk.xml")); }
};

// Sends one file between two commands and checks the order of the stanzas, the content of the
// chunks and the progress events.
TEST_F(XmppTransferTest, FileOf12000BytesGoesOutInThreeChunksWithCumulativeProgressAndCommandsKeepTheirKind)
{
    connectSession();
    startControl();
    const QString folder = m_folder->path(QStringLiteral("out/"));
    const QByteArray bytes = fileBytes(12000);
    // The request below passes folder and name, not content, so the file has to be on disk before
    // it is made.
    ASSERT_TRUE(writeFile(folder + QStringLiteral("walk.qor"), bytes));

    // A command queued before the announcement stays a command, and so does one after it.
    EXPECT_TRUE(m_session->StopPlay());
    EXPECT_TRUE(m_session->RequestSendFile(folder, QStringLiteral("walk.qor"), 12000, RMT_SEND_ACTION_FILE));
    EXPECT_TRUE(m_session->StopEyesLed());
    // Three separate waits are needed, because chunks, commands and the completion event reach the
    // test by different routes.
    ASSERT_TRUE(waitForStanzas("transfer", 3));
    ASSERT_TRUE(waitForStanzas("command", 3));
    ASSERT_TRUE(m_events.waitUntil([](const RecordingEvents& e) { return e.filesSent == 1; }));

    // Keeps commands and announcements in the order of arrival and leaves out handshake and
    // chunks. Commands are entered as their type number, so one list comparison covers order and
    // kind.
    std::vector<std::string> order;
    for (const PeerStanza& s : m_robot->received())
        if (s.title == "command" || s.title == "transfer_init")
            order.push_back(s.title == "command" ? std::to_string(decodeCommand(s.messages)->type) : s.title);
    EXPECT_EQ(order, (std::vector<std::string>{std::to_string(RMT_ACTION_LIST), std::to_string(RMT_STOP_PLAY),
                                               "transfer_init", std::to_string(RMT_STOP_EYES_LED)}));

    const PeerStanza init = m_robot->receivedWithTitle("transfer_init").front();
    EXPECT_EQ(init.id, "100");
    EXPECT_EQ(init.hash, 12000);
    EXPECT_EQ(init.messages, "walk.qor");

    const auto chunks = m_robot->receivedWithTitle("transfer");
    ASSERT_EQ(chunks.size(), 3u);
    QByteArray joined;
    // A chunk holds at most 5120 bytes of the file: 5120 + 5120 + 1760 = 12000.
    const int sizes[] = {5120, 5120, 1760};
    for (int i = 0; i < 3; ++i) {
        // Outgoing chunks are numbered from 0 in the hash field, whereas the groups of an app list
        // start at 1.
        EXPECT_EQ(chunks[i].hash, i);
        EXPECT_EQ(chunks[i].id, "100");
        const auto part = xmppwire::decodeBase64(chunks[i].messages);
        ASSERT_TRUE(part);
        EXPECT_EQ(int(part->size()), sizes[i]);
        EXPECT_NE(chunks[i].messages.find("\r\n"), std::string::npos);
        joined.append(reinterpret_cast<const char*>(part->data()), qsizetype(part->size()));
    }
    EXPECT_EQ(joined, bytes);

    const QString path = folder + QStringLiteral("walk.qor");
    const auto progress = m_events.read([](const RecordingEvents& e) { return e.sendProgress; });
    // The second value is the running total, the fourth the full size. The last value is 1 after
    // each chunk and 2 for the closing entry, which repeats the total of 12000.
    EXPECT_EQ(progress, (std::vector<Progress>{{path, 5120, 1.8f, 12000, 1},
                                               {path, 10240, 1.8f, 12000, 1},
                                               {path, 12000, 1.8f, 12000, 1},
                                               {path, 12000, 1.8f, 12000, 2}}));
}

// An empty file still goes through announcement and completion. The robot sees the name and size
// 0, no chunk follows, and the sender gets a single closing progress entry.
TEST_F(XmppTransferTest, MusicIsAnnouncedWithItsFolderAndAnEmptyFileSendsNoChunk)
{
    connectSession();
    startControl();
    const QString music = m_folder->path(QStringLiteral("Music/"));
    ASSERT_TRUE(writeFile(music + QStringLiteral("song.mp3"), QByteArray()));
    EXPECT_TRUE(m_session->RequestSendFile(music, QStringLiteral("song.mp3"), 0, RMT_SEND_ACTION_FILE));
    ASSERT_TRUE(m_events.waitUntil([](const RecordingEvents& e) { return e.filesSent == 1; }));
    const auto inits = m_robot->receivedWithTitle("transfer_init");
    ASSERT_EQ(inits.size(), 1u);
    // The folder is given with slashes, but the announced name joins it with a backslash.
    EXPECT_EQ(inits[0].messages, "Music\\song.mp3");
    EXPECT_EQ(inits[0].hash, 0);
    EXPECT_TRUE(m_robot->receivedWithTitle("transfer").empty());
    const QString path = music + QStringLiteral("song.mp3");
    EXPECT_EQ(m_events.read([](const RecordingEvents& e) { return e.sendProgress; }),
              (std::vector<Progress>{{path, 0, 1.8f, 0, 2}}));
}

// Announces a file from the robot's side, checks the session's answer and then delivers the
// content in one chunk.
TEST_F(XmppTransferTest, FileFromTheRobotLandsInActions)
{
    connectSession();
    const QByteArray bytes("0123456789");
    m_robot->send(kUserJid, "transfer_init", "dance.qor", 10, "100");
    ASSERT_TRUE(waitForStanzas("transfer_init_recv", 1));
    const PeerStanza reply = m_robot->receivedWithTitle("transfer_init_recv").front();
    EXPECT_EQ(reply.messages, "ok");
    EXPECT_EQ(reply.hash, 111);
    EXPECT_EQ(reply.id, "");
    m_robot->send(kUserJid, "transfer", base64Of(std::vector<uint8_t>(bytes.begin(), bytes.end())), 0, "100");

    ASSERT_TRUE(m_events.waitUntil([](const RecordingEvents& e) { return e.filesReceived == 1; }));
    const QString path = m_folder->path(QStringLiteral("Actions/dance.qor"));
    EXPECT_EQ(readFile(path), bytes);
    // The single chunk already completes the file, so the one entry has the closing value 2 and
    // none with 1 comes before it.
    EXPECT_EQ(m_events.read([](const RecordingEvents& e) { return e.receiveProgress; }),
              (std::vector<Progress>{{path, 10, 1.8f, 10, 2}}));
}

TEST_F(XmppTransferTest, ReceivedNamesOutsideActionsAndOversizedChunksWriteNothing)
{
    connectSession();
    const std::vector<uint8_t> four{'a', 'b', 'c', 'd'};
    // An absolute path in UTF-8 that names the same target as "../escaped.qor" seen from
    // "Actions/". One check further down therefore covers all three names.
    const std::string escape = qor::toUtf8(m_folder->path(QStringLiteral("escaped.qor")));
    for (const std::string& name : {std::string("../escaped.qor"), std::string("..\\escaped.qor"), escape}) {
        // The chunk follows its announcement without waiting for an answer, so the session has to
        // cope with data for a name it did not accept.
        m_robot->send(kUserJid, "transfer_init", name, 4, "100");
        m_robot->send(kUserJid, "transfer", base64Of(four), 0, "100");
    }
    // Six bytes where four were announced: refused whole.
    m_robot->send(kUserJid, "transfer_init", "big.qor", 4, "100");
    m_robot->send(kUserJid, "transfer", base64Of({'1', '2', '3', '4', '5', '6'}), 0, "100");
    // Then a good one, to know that everything before it was handled.
    m_robot->send(kUserJid, "transfer_init", "good.qor", 4, "100");
    m_robot->send(kUserJid, "transfer", base64Of(four), 0, "100");
    ASSERT_TRUE(m_events.waitUntil([](const RecordingEvents& e) { return e.filesReceived >= 1; }));

    // Exactly one completed file: neither the three outside names nor the oversized one may be
    // reported as received.
    EXPECT_EQ(m_events.read([](const RecordingEvents& e) { return e.filesReceived; }), 1);
    EXPECT_EQ(readFile(m_folder->path(QStringLiteral("Actions/good.qor"))), QByteArray("abcd"));
    EXPECT_FALSE(QFile::exists(m_folder->path(QStringLiteral("escaped.qor"))));
    EXPECT_FALSE(QFile::exists(m_folder->path(QStringLiteral("Actions/big.qor"))));
    EXPECT_EQ(QDir(m_folder->path(QStringLiteral("Actions"))).entryList(QDir::Files),
              QStringList{QStringLiteral("good.qor")});
}

// Sends two complete lists one after the other and compares the whole file after each, down to its
// line ends.
TEST_F(XmppTransferTest, InstalledAppListIsRebuiltFromEachCompleteListKeepingASmallFirstGroup)
{
    connectSession();
    // The first group is small (under 100 bytes) and must be kept.
    const auto a = appGroup("Dance", 0);
    const auto b = appGroup("\xD6\xD0\xCE\xC4", 200); // a GBK name
    const auto c = appGroup("Dance", 20);             // reported twice: listed twice
    ASSERT_LE(a.size(), 100u);
    // The name is in capitals here and in small letters for the second list; both must be
    // recognised as an app list.
    robotSendsAppList({a, b, c}, "ALL_APP_INFO");
    // The declaration ends in CR LF, the other lines in LF. The size is 234 for every app although
    // the three records differ in length, and the GBK name D6D0 CEC4 appears as UTF-8.
    const std::string first = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                              "<APPLIST>\n"
                              "    <APPINFO>\n"
                              "        <APPNAME>Dance</APPNAME>\n"
                              "        <APPSIZE>234</APPSIZE>\n"
                              "    </APPINFO>\n"
                              "    <APPINFO>\n"
                              "        <APPNAME>\xE4\xB8\xAD\xE6\x96\x87</APPNAME>\n"
                              "        <APPSIZE>234</APPSIZE>\n"
                              "    </APPINFO>\n"
                              "    <APPINFO>\n"
                              "        <APPNAME>Dance</APPNAME>\n"
                              "        <APPSIZE>234</APPSIZE>\n"
                              "    </APPINFO>\n"
                              "</APPLIST>\n";
    // Polls for the complete text, so a file that is missing or still old simply means waiting on.
    ASSERT_TRUE(
        qor::pumpingWait([&] { return readFile(appListPath()) == QByteArray::fromStdString(first); }, 10000))
        << readFile(appListPath()).toStdString();

    // A later list replaces the earlier one.
    robotSendsAppList({appGroup("Walk", 0)});
    const std::string second = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                               "<APPLIST>\n"
                               "    <APPINFO>\n"
                               "        <APPNAME>Walk</APPNAME>\n"
                               "        <APPSIZE>234</APPSIZE>\n"
                               "    </APPINFO>\n"
                               "</APPLIST>\n";
    ASSERT_TRUE(
        qor::pumpingWait([&] { return readFile(appListPath()) == QByteArray::fromStdString(second); }, 10000))
        << readFile(appListPath()).toStdString();
    EXPECT_EQ(QDir(m_folder->path(QStringLiteral("actlib"))).entryList(QDir::Files),
              QStringList{QStringLiteral("InstalledApk.xml")})
        << "no temporary file is left behind";
}

// Lists "Dance" twice, uninstalls it, and lets the robot confirm. Both entries must go, and "Walk"
// must stay.
TEST_F(XmppTransferTest, UninstalledAppLeavesTheListAndTheWindowIsTold)
{
    connectSession();
    startControl();
    robotSendsAppList({appGroup("Dance", 0), appGroup("Walk", 0), appGroup("Dance", 0)});
    // The closing tag has a slash after its bracket, so this text matches once per entry.
    ASSERT_TRUE(qor::pumpingWait([&] { return readFile(appListPath()).count("<APPINFO>") == 3; }, 10000));
    m_session->UninstallApp(QStringLiteral("Dance"));
    // The first command is the action-list request, the second the uninstall. The robot's
    // confirmation must not be sent before the request has arrived.
    ASSERT_TRUE(waitForStanzas("command", 2));
    // This payload is built without any argument and so cannot name the app; the session has to
    // use the name from its own UninstallApp() call.
    robotSends(RMT_APP_UNINSTALLED, robotwire::packType35());
    // The file is read only after the status message, since the list must already be rewritten
    // when the window is told.
    ASSERT_TRUE(waitForStatus(SESSION_APP_LIST_CHANGED, 0));
    const QByteArray list = readFile(appListPath());
    EXPECT_EQ(list.count("<APPINFO>"), 1);
    EXPECT_TRUE(list.contains("<APPNAME>Walk</APPNAME>"));
}

} // namespace
} // namespace xmpptest
