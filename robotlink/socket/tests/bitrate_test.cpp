// The rate meter of the file sessions, on given clock readings.
#include "common/robot_file_transfer.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(QORBitrate, NoRateInTheFirstSecondThenBitsPerMillisecond)
{
    QORBitrate meter(5000);
    meter.AddBytes(1000);
    meter.AddBytes(24000);
    struct Case {
        int64_t now;
        float kbps;
    } cases[] = {
        {4000, 0.0f},                // a clock reading before the start
        {5000, 0.0f},                //
        {6000, 0.0f},                // exactly one second: still none
        {6001, 25000.0f * 8 / 1001}, //
        {7000, 100.0f},              // 25000 bytes in 2 s: 100 kbit/s
        {15000, 20.0f},              //
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(meter.KbpsAt(c.now), c.kbps) << c.now;
}

TEST(QORBitrate, StartsNowAndCountsFromManyThreads)
{
    struct Probe : QORBitrate {
        using QORBitrate::QORBitrate;
        uint32_t total() const { return m_totalBytes; }
    };
    EXPECT_EQ(QORBitrate().Kbps(), 0.0f) << "made just now";
    Probe meter(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i)
                meter.AddBytes(10);
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(meter.total(), 40000u);
    EXPECT_FLOAT_EQ(meter.KbpsAt(2000), 160.0f);
}
