// Time limits on the program's clock: a test moves the manual clock past a limit instead of
// waiting for it.
#include "platform/usbadb/tests/usbadb_test_support.h"

#include "common/testing/manual_clock.h"
#include "platform/usbadb/adb_host.h"
#include "platform/usbadb/usb_detection_impl.h"

#include <future>

using namespace qor::testing;
using namespace std::chrono_literals;

namespace
{

TEST(UsbDetectionLimits, ACallPastItsLimitAnswersTimeOutAndEndsTheChildren)
{
    AdbProgramFolder folder(AdbProgramFolder::NoAdb);
    FakeAndroidTool adb(folder.path());
    adb.answer({"forward"}, "", 0, 600000);
    DetectionPtr usb = makeDetection();
    // The manual clock has to be in place before the call starts, because the call's limit is
    // counted on it.
    ManualClock clock;

    auto result = std::async(std::launch::async, [&] { return usb->Forward(6100, 6100); });
    ASSERT_TRUE(adb.waitForCalls(1));
    const auto call = adb.calls().at(0);
    // One second short of the limit the call must still be running. The 200 ms are real time,
    // giving the worker a chance to end wrongly; the next step reaches the limit exactly.
    clock.advance(qor::usbadb::kForwardLimitMs - 1000);
    EXPECT_EQ(result.wait_for(200ms), std::future_status::timeout) << "ended before its limit";
    clock.advance(1000);
    ASSERT_EQ(result.wait_for(60s), std::future_status::ready);
    EXPECT_EQ(result.get(), kUsbResultTimeout);
    EXPECT_TRUE(processEnded(call.pid)) << "the fake adb still runs";
    EXPECT_TRUE(QTest::qWaitFor([&] { return processEnded(call.childPid); }, 30000))
        << "its child still runs";
}

TEST(UsbDetectionLimits, AListenerThatNeverAnswersIsNotAdb)
{
    // Accepted by the system's backlog, never answered.
    AdbProgramFolder folder(AdbProgramFolder::NoAdb);
    FakeAndroidTool adb(folder.path());
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in a = loopbackAddress(folder.port());
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(fd, 4), 0);
    DetectionPtr usb = makeDetection();
    ManualClock clock;

    auto result = std::async(std::launch::async, [&] { return usb->GetDeviceState(); });
    DWORD advanced = 0;
    // Each round waits 20 ms of real time, so the worker can act, and then moves the clock by 250
    // ms. The loop gives up at the limit of the whole call, so it also ends if no answer comes.
    while (result.wait_for(20ms) != std::future_status::ready &&
           advanced < qor::usbadb::kDeviceStateLimitMs) {
        clock.advance(250);
        advanced += 250;
    }
    ASSERT_EQ(result.wait_for(60s), std::future_status::ready);
    EXPECT_EQ(result.get(), kUsbStateAdbPortHeld);
    // The silent listener must be given its full reply time before it is judged; an earlier answer
    // would mean that it was not waited for.
    EXPECT_GE(advanced, DWORD(qor::usbadb::kAdbReplyLimitMs));
    EXPECT_TRUE(adb.calls().isEmpty()) << "no server is started on a held port";
    ::close(fd);
}

} // namespace
