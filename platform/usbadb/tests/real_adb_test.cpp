// The detection object against Debian's adb with a server of its own on a free port, and
// against listeners on that port that are not adb.
#include "platform/usbadb/tests/usbadb_test_support.h"

#include "tools/peerprocess/peer_process.h"

#include <gmock/gmock.h>

using namespace qor::testing;
using ::testing::HasSubstr;

namespace
{

class RealAdb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(folder.hasRealAdb()) << "the build links fastbootfile/adb to Debian's adb";
    }
    void TearDown() override
    {
        // Whatever a test left running on its port ends with it.
        folder.stopAdbServer();
        // The end of the kill-server command does not prove that the port is closed yet, so the
        // port itself is polled.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !loopbackPortAccepts(folder.port()); }, 30000))
            << "the adb server outlived its test";
    }

    AdbProgramFolder folder;
    DetectionPtr usb = makeDetection();
};

TEST_F(RealAdb, RestartedServerAnswersAndSeesNoDevice)
{
    EXPECT_TRUE(usb->Init(kUsbDetectionInitMode, nullptr, nullptr));
    EXPECT_EQ(usb->CheckAdbServer(), 0) << "nothing listens yet";
    EXPECT_EQ(usb->RestartAdbServer(), kUsbResultOk);
    EXPECT_EQ(usb->CheckAdbServer(), kUsbResultOk);
    EXPECT_EQ(usb->GetDeviceState(), 0);
    // The exact failure code is left open; what matters is that adb answered by itself, not
    // through the time limit or a cancel.
    const int forward = usb->Forward(6100, 6100);
    EXPECT_LE(forward, 0) << "no device to forward to";
    EXPECT_NE(forward, kUsbResultTimeout);
    EXPECT_NE(forward, kUsbResultInterrupted);
    EXPECT_EQ(usb->InstallApk(QStringLiteral("/tmp/robot.apk")), -4);
    // A second restart replaces the running server.
    EXPECT_EQ(usb->RestartAdbServer(), kUsbResultOk);
    EXPECT_EQ(usb->CheckAdbServer(), kUsbResultOk);
}

// Neither Init nor a restart comes first: the object has its settings from construction, and
// GetDeviceState finds nothing listening and starts the server itself.
TEST_F(RealAdb, DeviceStateStartsTheServerWhenNoneRuns)
{
    EXPECT_EQ(usb->GetDeviceState(), 0);
    EXPECT_TRUE(loopbackPortAccepts(folder.port()));
    EXPECT_THAT(usb->GetAdbOccupier().toStdString(), HasSubstr("adb (pid "));
}

TEST_F(RealAdb, FreeingThePortAsksTheServerToLeave)
{
    ASSERT_EQ(usb->RestartAdbServer(), kUsbResultOk);
    // The holder answers as adb, so it is asked to leave with kill-server. The second call below
    // finds no holder and returns true at once.
    EXPECT_TRUE(usb->FreeAdbPort());
    EXPECT_FALSE(loopbackPortAccepts(folder.port()));
    EXPECT_EQ(usb->GetAdbOccupier(), QString());
    EXPECT_TRUE(usb->FreeAdbPort()) << "a free port stays free";
}

// A TCP server of another kind, run as a child process of the test; it ends with its input.
class ForeignListener
{
public:
    // Returns before the script has bound the port; waitReady has to succeed before the port is
    // used.
    explicit ForeignListener(int port)
    {
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {QStringLiteral("-c"), QString::fromLatin1(kScript), QString::number(port)});
    }
    // The script prints "ready" only after listen, so true means that connections are accepted
    // from now on.
    bool waitReady()
    {
        QByteArray line;
        return m_process.readLine(&line, 30000) && line == "ready";
    }
    int pid() const { return m_process.pid(); }

private:
    // The background thread waits for the end of the input and then ends the whole process, even
    // while the main loop is blocked in accept. Each client gets an HTTP error, a real answer that
    // is not adb's.
    static constexpr char kScript[] =
        "import os, socket, sys, threading\n"
        "threading.Thread(target=lambda: (sys.stdin.read(), os._exit(0)), daemon=True).start()\n"
        "s = socket.socket()\n"
        "s.bind(('127.0.0.1', int(sys.argv[1])))\n"
        "s.listen(8)\n"
        "print('ready', flush=True)\n"
        "while True:\n"
        "    c, _ = s.accept()\n"
        "    c.recv(64)\n"
        "    c.sendall(b'HTTP/1.0 400 Bad Request\\r\\n\\r\\n')\n"
        "    c.close()\n";
    PeerProcess m_process;
};

TEST_F(RealAdb, AListenerThatIsNotAdbIsNamedAndEnded)
{
    ForeignListener listener(folder.port());
    ASSERT_TRUE(listener.waitReady());
    EXPECT_EQ(usb->GetDeviceState(), kUsbStateAdbPortHeld);
    EXPECT_EQ(usb->CheckAdbServer(), -1);
    const QString occupier = usb->GetAdbOccupier();
    // Only the start of the text is compared, up to a point before the script's first line break,
    // since control characters are replaced in the description.
    EXPECT_TRUE(occupier.startsWith(
        QStringLiteral("python3 (pid %1): /usr/bin/python3 -c import os, socket").arg(listener.pid())))
        << occupier.toStdString();

    // The listener fails the version request, so kill-server is skipped and the process is sent a
    // signal directly.
    EXPECT_TRUE(usb->FreeAdbPort());
    EXPECT_TRUE(QTest::qWaitFor([&] { return processEnded(listener.pid()); }, 30000));
    EXPECT_FALSE(loopbackPortAccepts(folder.port()));
    EXPECT_EQ(usb->GetDeviceState(), 0) << "the port is adb's again";
}

TEST_F(RealAdb, AListenerOfThisProgramIsLeftAlone)
{
    // This socket belongs to the test process itself, the one holder that FreeAdbPort must refuse
    // to end whatever its user. Nothing accepts on it; the system's backlog is enough for the
    // connection check.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in a = loopbackAddress(folder.port());
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(fd, 4), 0);

    EXPECT_THAT(usb->GetAdbOccupier().toStdString(),
                HasSubstr(QStringLiteral("(pid %1)").arg(::getpid()).toStdString()));
    EXPECT_FALSE(usb->FreeAdbPort());
    EXPECT_TRUE(loopbackPortAccepts(folder.port())) << "our own socket was taken";
    ::close(fd);
}

} // namespace
