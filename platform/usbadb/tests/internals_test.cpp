// The pieces under the detection object: the listener table of /proc/net/tcp, the devices
// answer of the adb server, component names, and child processes.
#include "platform/usbadb/adb_host.h"
#include "platform/usbadb/adb_settings.h"
#include "platform/usbadb/child_process.h"
#include "platform/usbadb/operation.h"
#include "platform/usbadb/port_holders.h"

#include <gmock/gmock.h>

#include <csignal>
#include <unistd.h>

using namespace qor::usbadb;
using ::testing::ElementsAre;

namespace
{

// Every table starts with this title line, which must be skipped and not be taken for a socket.
const QByteArray kTcpHeader =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  "
    "timeout inode\n";

// One table row in which only the local address, the state, the uid and the inode vary. The tests
// give each row its own inode, so that a result shows which row it came from.
QByteArray tcpLine(const char* local, const char* state, int uid, int inode)
{
    return QByteArray("   0: ") + local + " 00000000:0000 " + state +
           " 00000000:00000000 00:00000000 00000000  " + QByteArray::number(uid) + "        0 " +
           QByteArray::number(inode) + " 1 0000000000000000 100 0 0 10 0\n";
}

TEST(ProcNetTcp, ListenersThatKeepLoopbackFromBeingBound)
{
    // Port 5037 is 13AD.
    const QByteArray v4 = kTcpHeader + tcpLine("0100007F:13AD", "0A", 1000, 11) + // 127.0.0.1
                          tcpLine("00000000:13AD", "0A", 0, 12) +                 // every address
                          tcpLine("0200007F:13AD", "0A", 0, 13) +                 // 127.0.0.2
                          tcpLine("0100007F:13AE", "0A", 0, 14) +                 // another port
                          tcpLine("0100007F:13AD", "01", 0, 15) +                 // a connection
                          "   9: garbage\n" + tcpLine("0100007F:ZZZZ", "0A", 0, 16) +
                          tcpLine("0100007F", "0A", 0, 17);
    // Rows 11 and 12 remain, in table order. Row 13 has another address, 14 another port and 15
    // another state; the last three lack the columns, a hexadecimal port or the colon, and must
    // not disturb the rows before them.
    EXPECT_THAT(parseProcNetTcp(v4, false, 5037), ElementsAre(PortListener{11, 1000}, PortListener{12, 0}));
    EXPECT_THAT(parseProcNetTcp(v4, false, 5038), ElementsAre(PortListener{14, 0}));
    EXPECT_TRUE(parseProcNetTcp(v4, false, 5039).isEmpty());
    EXPECT_TRUE(parseProcNetTcp(QByteArray(), false, 5037).isEmpty());

    const QByteArray v6 = kTcpHeader + tcpLine("00000000000000000000000000000000:13AD", "0A", 5, 21) + // ::
                          tcpLine("0000000000000000FFFF00000100007F:13AD", "0A", 5, 22) + // ::ffff:127.0.0.1
                          tcpLine("00000000000000000000000001000000:13AD", "0A", 5, 23) + // ::1
                          tcpLine("0000000000000000FFFF00000200007F:13AD", "0A", 5, 24);  // ::ffff:127.0.0.2
    // ::1 is left out because a listener there does not stop anyone from binding 127.0.0.1.
    EXPECT_THAT(parseProcNetTcp(v6, true, 5037), ElementsAre(PortListener{21, 5}, PortListener{22, 5}));
}

// A line counts when a serial that is not empty, a tab and exactly "device" follow each other. Of
// a, b, c and d only a and d are ready, giving 2; a missing serial or a blank in place of the tab
// gives 0.
TEST(AdbDevicesAnswer, CountsOnlyReadyDevices)
{
    EXPECT_EQ(countReadyDevices(""), 0);
    EXPECT_EQ(countReadyDevices("0123456789ABCDEF\tdevice\n"), 1);
    EXPECT_EQ(countReadyDevices("a\tdevice\nb\tunauthorized\nc\toffline\nd\tdevice\n"), 2);
    EXPECT_EQ(countReadyDevices("device\n\tdevice\nx device\n"), 0);
}

// A good name has exactly one slash with text on both sides. Characters a shell would act on are
// refused, and so is a leading "-", which could be read as an option.
TEST(AdbSettingsNames, ComponentNamesAreOneWordOfAndroidCharacters)
{
    for (const char* good : {"com.qor.orvel/.RobotService", "a/b", "com.x_y/com.x_y.Svc2"})
        EXPECT_TRUE(isValidComponentName(QString::fromLatin1(good))) << good;
    for (const char* bad : {"", "com.x", "/.Svc", "com.x/", "com.x/.S;reboot", "com.x/.S vc", "com.x/$(id)",
                            "com.x/.S'", "-n/.Svc", "com.x/.A/.B"})
        EXPECT_FALSE(isValidComponentName(QString::fromLatin1(bad))) << bad;
}

// printf repeats its format for each argument, so every pair of brackets encloses exactly one. An
// argument split at a blank or read by a shell would change the brackets, and the last one shows
// that text is passed as UTF-8.
TEST(ChildProcess, ArgumentsArriveUnchangedAndTheOutputIsRead)
{
    Operation op(30000);
    const ChildResult r = runChild(QStringLiteral("/usr/bin/printf"),
                                   {QStringLiteral("[%s]"), QStringLiteral("a b"),
                                    QStringLiteral("it's; $(x)"), QStringLiteral("\u00e9")},
                                   op);
    ASSERT_EQ(r.status, ChildResult::Exited);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, QByteArray("[a b][it's; $(x)][\xc3\xa9]"));
}

// A non-zero exit is still Exited, and error output lands in the same buffer as normal output.
// Only a program that cannot be started gives NotStarted, with the errno value as the reason.
TEST(ChildProcess, ExitCodesErrorOutputAndMissingPrograms)
{
    Operation op(30000);
    ChildResult r = runChild(QStringLiteral("/bin/sh"),
                             {QStringLiteral("-c"), QStringLiteral("echo oops >&2; exit 3")}, op);
    EXPECT_EQ(r.status, ChildResult::Exited);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.output, QByteArray("oops\n"));

    r = runChild(QStringLiteral("/nonexistent/adb"), {}, op);
    EXPECT_EQ(r.status, ChildResult::NotStarted);
    EXPECT_EQ(r.startError, ENOENT);
}

TEST(ChildProcess, AHelperLeftRunningDoesNotHoldTheCallerUp)
{
    // As "adb start-server" leaves its server behind with the output pipe still open.
    Operation op(60000);
    // The shell prints the pid of its background sleep and exits, while the sleep keeps the pipe
    // open. Waiting for the end of the output would run into the 60-second limit, so Exited shows
    // that the shell's own end is enough.
    const ChildResult r = runChild(QStringLiteral("/bin/sh"),
                                   {QStringLiteral("-c"), QStringLiteral("sleep 300 & echo $!")}, op);
    ASSERT_EQ(r.status, ChildResult::Exited);
    const pid_t helper = r.output.trimmed().toInt();
    // Output that is not a number converts to 0, and kill with pid 0 would signal the test's own
    // process group.
    ASSERT_GT(helper, 0);
    EXPECT_EQ(::kill(helper, SIGKILL), 0);
}

TEST(ChildProcess, NamedVariablesAreKeptFromTheChildsEnvironment)
{
    qputenv("QOR_CHILD_DROPPED", "1");
    qputenv("QOR_CHILD_KEPT", "2");
    Operation op(30000);
    const ChildResult r = runChild(QStringLiteral("/usr/bin/env"), {}, op, {"QOR_CHILD_DROPPED"});
    // Both variables are removed before the first assertion, so a failure does not leave them to
    // later tests.
    qunsetenv("QOR_CHILD_DROPPED");
    qunsetenv("QOR_CHILD_KEPT");
    ASSERT_EQ(r.status, ChildResult::Exited);
    EXPECT_FALSE(r.output.contains("QOR_CHILD_DROPPED"));
    EXPECT_TRUE(r.output.contains("QOR_CHILD_KEPT=2\n"));
}

// A cancelled operation stays cancelled. Methods that run several children under one operation
// rely on this: no later step starts after a cancel.
TEST(ChildProcess, ACancelledOperationStartsNothing)
{
    Operation op(30000);
    op.cancel();
    EXPECT_EQ(runChild(QStringLiteral("/bin/true"), {}, op).status, ChildResult::Cancelled);
}

TEST(ChildProcess, OnlyItsOwnDescriptorsReachTheChild)
{
    Operation op(30000);
    // /proc/self is resolved by ls itself, so the listing shows the child's descriptors; one
    // leaked from the test program would add a line.
    const ChildResult r = runChild(QStringLiteral("/bin/ls"), {QStringLiteral("/proc/self/fd")}, op);
    ASSERT_EQ(r.status, ChildResult::Exited);
    // 0, 1, 2 and the one ls opens for the listing.
    EXPECT_LE(r.output.trimmed().split('\n').size(), 4) << r.output.toStdString();
}

} // namespace
