// Monitor thread, dialog workers and the user-interface thread at once: three callers in a
// loop while a fourth cancels, against Debian's adb. Meant for the ThreadSanitizer build.
#include "platform/usbadb/tests/usbadb_test_support.h"

#include <atomic>
#include <set>
#include <thread>

using namespace qor::testing;

TEST(UsbDetectionConcurrency, CallersAndCancelsFromFourThreads)
{
    AdbProgramFolder folder;
    ASSERT_TRUE(folder.hasRealAdb());
    DetectionPtr usb = makeDetection();
    ASSERT_EQ(usb->RestartAdbServer(), kUsbResultOk);

    constexpr int kRounds = 15;
    std::atomic<int> callersLeft{3};
    std::vector<int> states, forwards, installs;
    auto caller = [&](std::vector<int>& results, auto call) {
        return std::thread([&results, call, &callersLeft] {
            for (int i = 0; i < kRounds; ++i)
                results.push_back(call());
            --callersLeft;
        });
    };
    std::thread a = caller(states, [&] { return usb->GetDeviceState(); });
    std::thread b = caller(forwards, [&] { return usb->Forward(6100, 6100); });
    std::thread c = caller(installs, [&] { return usb->InstallApk(QStringLiteral("/tmp/robot.apk")); });
    std::thread canceller([&] {
        while (callersLeft > 0) {
            usb->Cancel();
            std::this_thread::yield();
        }
    });
    a.join();
    b.join();
    c.join();
    canceller.join();

    // No device: every answer is "none", a failure, or interrupted; never a time-out.
    const std::set<int> stateAnswers{0, -4, kUsbResultInterrupted};
    const std::set<int> commandAnswers{-4, kUsbResultInterrupted};
    ASSERT_EQ(states.size(), size_t(kRounds));
    for (int s : states)
        EXPECT_TRUE(stateAnswers.count(s)) << s;
    for (int f : forwards)
        EXPECT_TRUE(commandAnswers.count(f)) << f;
    for (int i : installs)
        EXPECT_TRUE(commandAnswers.count(i)) << i;

    folder.stopAdbServer();
}
