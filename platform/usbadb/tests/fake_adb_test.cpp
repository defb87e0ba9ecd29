// The detection object against a recording fake adb: what it runs, and how it reads answers.
#include "platform/usbadb/tests/usbadb_test_support.h"

#include "common/testing/mock_main_program.h"

#include <QDir>

#include <gmock/gmock.h>

#include <future>
#include <thread>

#include <csignal>

using namespace qor::testing;
using ::testing::ElementsAre;

namespace
{

// Members are built in this order and depend on it: the folder writes its free port into the
// settings file, the fake then takes the adb path inside that folder, and only then may the
// detection object load the settings. Destruction runs backwards, so the object is released while
// the folder still exists.
class FakeAdb : public ::testing::Test
{
protected:
    // The full argument list a server command must have. For port 40000, {"forward", "tcp:1",
    // "tcp:2"} becomes -P 40000 forward tcp:1 tcp:2, so each comparison also proves that the right
    // server was asked.
    QStringList args(std::initializer_list<QString> rest) const
    {
        return folder.serverArgs() + QStringList(rest);
    }

    AdbProgramFolder folder{AdbProgramFolder::NoAdb};
    FakeAndroidTool adb{folder.path()};
    DetectionPtr usb = makeDetection();
};

TEST_F(FakeAdb, ForwardRunsAdbForwardOnTheServerPort)
{
    ASSERT_TRUE(usb);
    EXPECT_EQ(usb->Forward(6100, 6100), kUsbResultOk);
    const auto calls = adb.calls();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].args, args({"forward", "tcp:6100", "tcp:6100"}));
}

// Forward judges by the exit code alone: the 1 makes it -4, and the error text is not read.
TEST_F(FakeAdb, ForwardRefusedByAdbIsAFailure)
{
    adb.answer({"forward"}, "error: no devices/emulators found\n", 1);
    EXPECT_EQ(usb->Forward(6100, 6101), -4);
    EXPECT_EQ(adb.calls().at(0).args, args({"forward", "tcp:6100", "tcp:6101"}));
}

// Each pair has one bad port: 0, 65536 and -1 lie just outside or below the valid 1 to 65535. The
// check comes before a process is started, hence 0 and no recorded call.
TEST_F(FakeAdb, ForwardOfAPortOutOfRangeRunsNothing)
{
    for (auto [local, remote] : {std::pair{0, 6100}, {6100, 65536}, {-1, 6100}})
        EXPECT_EQ(usb->Forward(local, remote), 0) << local << " " << remote;
    EXPECT_TRUE(adb.calls().isEmpty());
}

TEST_F(FakeAdb, InstallPassesAPathWithShellCharactersAsOneArgument)
{
    adb.answer({"install"}, "Performing Streamed Install\nSuccess\n");
    const QString evil = QStringLiteral("/t/a b/it's; touch x.apk");
    const QString cwd = QDir::currentPath();
    QFile::remove(QDir(cwd).filePath("x"));
    EXPECT_EQ(usb->InstallApk(evil), kUsbResultOk);
    ASSERT_EQ(adb.calls().size(), 1);
    // The path is already absolute, so it must arrive letter for letter as one list element; a
    // split at the blank or the semicolon would change the list.
    EXPECT_EQ(adb.calls()[0].args, args({"install", "-r", evil}));
    EXPECT_FALSE(QFile::exists(QDir(cwd).filePath("x")));
    EXPECT_FALSE(QFile::exists(QDir(folder.path()).filePath("x")));
    EXPECT_FALSE(QFile::exists(QDir(folder.path()).filePath("fastbootfile/x")));
}

TEST_F(FakeAdb, InstallOfARelativePathPassesItAbsolute)
{
    // "-d.apk" would otherwise read as one of adb's options.
    EXPECT_EQ(usb->InstallApk(QStringLiteral("-d.apk")), -4); // this fake does not say "Success"
    ASSERT_EQ(adb.calls().size(), 1);
    EXPECT_EQ(adb.calls()[0].args.last(), QDir::current().absoluteFilePath("-d.apk"));
    // Two blanks trim to nothing, so the answer is 0 before adb is run and the call count stays at
    // 1.
    EXPECT_EQ(usb->InstallApk(QStringLiteral("  ")), 0);
    EXPECT_EQ(adb.calls().size(), 1) << "an empty path runs nothing";
}

// What adb prints and its exit code, with the InstallApk answer they must lead to: 1 for
// installed, -4 for refused.
struct InstallCase {
    const char* output;
    int exitCode;
    int result;
};

// Each case gets a folder, fake and detection object of its own, so no answer or recorded call
// carries over.
class FakeAdbInstall : public FakeAdb, public ::testing::WithParamInterface<InstallCase>
{
};

TEST_P(FakeAdbInstall, ResultFollowsWhatAdbReports)
{
    adb.answer({"install"}, QString::fromUtf8(GetParam().output), GetParam().exitCode);
    EXPECT_EQ(usb->InstallApk(QStringLiteral("/tmp/robot.apk")), GetParam().result) << GetParam().output;
}

// Success needs both exit code 0 and a line that trims to "Success". So "Success" with a carriage
// return passes, while "Success" with exit code 1, or empty output with exit code 0, gives -4.
INSTANTIATE_TEST_SUITE_P(
    Outputs, FakeAdbInstall,
    ::testing::Values(
        InstallCase{"Performing Streamed Install\nSuccess\n", 0, 1}, InstallCase{"Success\r\n", 0, 1},
        InstallCase{"Failure [INSTALL_FAILED_ALREADY_EXISTS]\n", 1, -4},
        InstallCase{"adb: failed to install /tmp/robot.apk: Failure [INSTALL_FAILED_INVALID_APK]\n", 1, -4},
        InstallCase{"Failure [INSTALL_FAILED_OLDER_SDK]\n", 0, -4}, // old adb exits 0
        InstallCase{"Success\n", 1, -4},
        InstallCase{"adb: error: failed to get feature set: no devices/emulators found\n", 1, -4},
        InstallCase{"", 0, -4}));

// An empty pidof answer is neither a list of pids nor an adb error, so it means "not running"
// despite exit code 1, and the second command follows. The process name asked for is the component
// up to its slash.
TEST_F(FakeAdb, StartRobotServiceStartsTheServiceWhenItsProcessIsMissing)
{
    adb.answer({"shell", "pidof"}, "", 1);
    adb.answer({"am", "startservice"}, "Starting service: Intent { cmp=com.qor.orvel/.RobotService }\n");
    EXPECT_EQ(usb->StartRobotService(), kUsbServiceStarted);
    const auto calls = adb.calls();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].args, args({"shell", "pidof", "com.qor.orvel"}));
    EXPECT_EQ(calls[1].args, args({"shell", "am", "startservice", "-n", "com.qor.orvel/.RobotService"}));
}

TEST_F(FakeAdb, StartRobotServiceAnswersTwoWhenTheProcessRuns)
{
    adb.answer({"shell", "pidof"}, "2318\n");
    EXPECT_EQ(usb->StartRobotService(), kUsbServiceAlreadyRunning);
    EXPECT_EQ(adb.calls().size(), 1) << "nothing is started";
}

// pidof's exit code 1 alone cannot tell a missing process from a missing device; the "error:" text
// does, and it must stop the call before startservice.
TEST_F(FakeAdb, StartRobotServiceFailures)
{
    adb.answer({"shell", "pidof"}, "error: no devices/emulators found\n", 1);
    EXPECT_EQ(usb->StartRobotService(), -4);
    EXPECT_EQ(adb.calls().size(), 1);

    // In the second case pidof finds nothing and startservice exits with 0, yet its output
    // contains "Error". The text has to win over both the exit code and the "Starting service"
    // before it.
    FakeAndroidTool again(folder.path());
    again.answer({"shell", "pidof"}, "", 1);
    again.answer({"am", "startservice"}, "Starting service: Intent { cmp=com.qor.orvel/.RobotService "
                                         "}\nError: Not found; no service started.\n");
    EXPECT_EQ(usb->StartRobotService(), -4);
}

// adb hands the words after "shell" to a shell on the device, so a component with a semicolon or
// $( ) would run there as a command. A missing slash, a blank or a leading "-" is refused as well,
// with 0 and no call.
TEST(FakeAdbSettings, AComponentThatIsNotOneWordRunsNothing)
{
    for (const char* component : {"com.qor.orvel/.Svc; reboot", "com.qor.orvel/$(reboot)", "",
                                  "com.qor.orvel", "com.qor orvel/.Svc", "-n/.Svc"}) {
        // The component is read from the settings file when the object is constructed, so every
        // candidate needs a new folder first and a new object after it.
        AdbProgramFolder folder(AdbProgramFolder::NoAdb, QString::fromLatin1(component));
        FakeAndroidTool adb(folder.path());
        DetectionPtr usb = makeDetection();
        EXPECT_EQ(usb->StartRobotService(), 0) << component;
        EXPECT_TRUE(adb.calls().isEmpty()) << component;
    }
}

TEST_F(FakeAdb, InitIsTrueWhenAdbRunsAndTheSinkLearnsOfStateChanges)
{
    MockIQORUsbAdbEvent events;
    EXPECT_TRUE(usb->Init(kUsbDetectionInitMode, &events, nullptr));
    // Init asks for the version without the -P arguments, which is why args() is not used here.
    EXPECT_EQ(adb.calls().at(0).args, QStringList{"version"});

    // No server on the port, and this adb starts none.
    EXPECT_CALL(events, OnUsbAdbEvent(-4)).Times(1);
    // The first call finds nothing listening, runs start-server, asks again and settles on -4. The
    // second call gets the same -4, which is no change of state, so the sink hears of it once.
    EXPECT_EQ(usb->GetDeviceState(), -4);
    EXPECT_EQ(usb->GetDeviceState(), -4);
    EXPECT_EQ(adb.calls().at(1).args, args({"start-server"}));
}

TEST(FakeAdbMissing, WithoutAdbInitIsFalseAndTheStateIsAModuleError)
{
    AdbProgramFolder folder(AdbProgramFolder::NoAdb);
    DetectionPtr usb = makeDetection();
    MockIQORUsbAdbEvent events;
    // Init fails without reporting a state; the one event comes from GetDeviceState. Forward gets
    // its -2 from a child that could not be started, RestartAdbServer from its check before it
    // starts any.
    EXPECT_CALL(events, OnUsbAdbEvent(kUsbStateModuleError)).Times(1);
    EXPECT_FALSE(usb->Init(kUsbDetectionInitMode, &events, nullptr));
    EXPECT_EQ(usb->GetDeviceState(), kUsbStateModuleError);
    EXPECT_EQ(usb->Forward(6100, 6100), -2);
    EXPECT_EQ(usb->RestartAdbServer(), -2);
}

TEST_F(FakeAdb, InitIsFalseWhenAdbFails)
{
    adb.answer({"version"}, "", 127);
    EXPECT_FALSE(usb->Init(kUsbDetectionInitMode, nullptr, nullptr));
}

TEST_F(FakeAdb, CancelFromAnotherThreadInterruptsTheCallAndEndsTheChildren)
{
    // The fake stays running far longer than the test waits, so an early answer can only come from
    // the cancel.
    adb.answer({"install"}, "Success\n", 0, 600000);
    auto result =
        std::async(std::launch::async, [&] { return usb->InstallApk(QStringLiteral("/tmp/robot.apk")); });
    // Without this wait Cancel could run before the install has entered the list of running calls,
    // and would then interrupt nothing.
    ASSERT_TRUE(adb.waitForCalls(1));
    const auto call = adb.calls().at(0);
    // A pid of 0 has no /proc entry and would count as ended, making the later check on the child
    // pass without proof.
    ASSERT_GT(call.childPid, 0);
    std::thread canceller([&] { usb->Cancel(); });
    canceller.join();
    ASSERT_EQ(result.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_EQ(result.get(), kUsbResultInterrupted);
    EXPECT_TRUE(processEnded(call.pid)) << "the fake adb still runs";
    EXPECT_TRUE(QTest::qWaitFor([&] { return processEnded(call.childPid); }, 30000))
        << "its child still runs";

    // A cancel touches only what ran at that moment.
    EXPECT_EQ(usb->Forward(6100, 6100), kUsbResultOk);
}

TEST_F(FakeAdb, CancelEndsEveryCallRunningAtThatMoment)
{
    adb.answer({"install"}, "Success\n", 0, 600000);
    adb.answer({"forward"}, "", 0, 600000);
    auto install =
        std::async(std::launch::async, [&] { return usb->InstallApk(QStringLiteral("/tmp/robot.apk")); });
    auto forward = std::async(std::launch::async, [&] { return usb->Forward(6100, 6100); });
    // Both calls must have reached the fake before the single Cancel, because a call that enters
    // the list later is not interrupted by it.
    ASSERT_TRUE(adb.waitForCalls(2));
    usb->Cancel();
    EXPECT_EQ(install.get(), kUsbResultInterrupted);
    EXPECT_EQ(forward.get(), kUsbResultInterrupted);
}

TEST(FakeAdbRelease, ReleaseInterruptsARunningCallAndWaitsForIt)
{
    AdbProgramFolder folder(AdbProgramFolder::NoAdb);
    FakeAndroidTool adb(folder.path());
    adb.answer({"install"}, "Success\n", 0, 600000);
    // A plain pointer, because the test calls Release itself and a DetectionPtr would release the
    // object a second time.
    IQORUsbDetection* usb = nullptr;
    ASSERT_TRUE(CreateIQORUsbDetection(&usb));
    auto result =
        std::async(std::launch::async, [&] { return usb->InstallApk(QStringLiteral("/tmp/robot.apk")); });
    // The install must be inside the object before Release starts; a call that came later would
    // use a deleted object.
    ASSERT_TRUE(adb.waitForCalls(1));
    usb->Release(); // returns once the call has left the object (sanitizer builds see any use after)
    EXPECT_EQ(result.get(), kUsbResultInterrupted);
}

} // namespace
