// When a file transfer counts as stuck: the stall time from the settings, and what resets it.
#include "app/infopane/transfer_watch.h"
#include "common/robot_file_transfer.h"
#include "platform/ini.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using qor::infopane::TransferWatch;

namespace
{

// The cases share one key in one file, so each write replaces the value before it.
TEST(TransferWatch, TheStallTimeComesFromTheSettingsWithThirtySecondsForAnythingBelowOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath("Config.ini");
    // Nothing has written the file yet, so the read falls back to the default of 30 s.
    EXPECT_EQ(TransferWatch::stallMsFromConfig(ini), 30000u) << "no file";
    // 100000 s is cut to one day, 86400 s, which makes 86400000 ms.
    const struct {
        const char* value;
        DWORD ms;
    } cases[] = {{"45", 45000}, {"1", 1000},    {"0", 30000},        {"-3", 30000},
                 {"", 30000},   {"abc", 30000}, {"100000", 86400000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_TRUE(qor::WritePrivateProfileString("Transfer", "StallSeconds", c.value, ini));
        EXPECT_EQ(TransferWatch::stallMsFromConfig(ini), c.ms);
    }
}

TEST(TransferWatch, OnlyProgressOrAStateChangeRestartsTheTimeAndAPauseNeverStalls)
{
    TransferWatch watch;
    watch.setStallMs(1000);
    // Only the addresses matter: the watch uses them as keys and does not look behind them.
    int a = 0, b = 0;
    TransferRow row;
    row.fileName = "/x/a.qor";
    // With a last progress of 0.5 this size gives the 100 bytes expected at the end.
    row.fileSize = 200;
    watch.add(&a, row, 100);
    watch.add(&b, row, 100);
    // The steps share one watch and depend on their order, but each session has its own time: b
    // starts at 150 after a has reached 3150.
    const struct {
        const void* session;
        float progress;
        int state;
        DWORD now;
        bool stalled;
    } steps[] = {
        {&a, 0.0f, TRANSFER_NOT_CONNECTED, 150, false}, // first look: its time starts
        {&a, 0.0f, TRANSFER_NOT_CONNECTED, 1149, false},
        {&a, 0.0f, TRANSFER_RUNNING, 1150, false}, // connected: a change
        {&a, 0.0f, TRANSFER_RUNNING, 2149, false},
        {&a, 0.5f, TRANSFER_RUNNING, 2150, false}, // bytes moved
        {&a, 0.5f, TRANSFER_RUNNING, 3150, true},
        {&b, 0.2f, TRANSFER_PAUSED, 150, false},
        {&b, 0.2f, TRANSFER_PAUSED, 9000, false}, // a pause is no stall
        {&b, 0.2f, TRANSFER_RUNNING, 9001, false},
        {&b, 0.2f, TRANSFER_RUNNING, 10001, true},
        {&row, 0.0f, TRANSFER_RUNNING, 99999, false}, // not watched
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.now);
        EXPECT_EQ(watch.stalled(s.session, s.progress, s.state, s.now), s.stalled);
    }
    // The row comes back with the bytes of the last progress seen.
    const TransferRow back = watch.take(&a);
    EXPECT_EQ(back.fileName, "/x/a.qor");
    EXPECT_EQ(back.bytesDone, 100);
    // Only b is left; taking a again finds no entry and gives a default row.
    EXPECT_EQ(watch.count(), 1);
    EXPECT_TRUE(watch.take(&a).fileName.isEmpty());
}

TEST(TransferWatch, TheTimeHoldsAcrossTheTickCountsWrap)
{
    TransferWatch watch;
    watch.setStallMs(1000);
    int a = 0;
    // This is 256 ticks before the 32-bit count wraps: 0x2E7 is 743, and 743 + 256 = 999; one tick
    // more reaches the limit of 1000 ms.
    watch.add(&a, TransferRow(), 0xFFFFFF00u);
    EXPECT_FALSE(watch.stalled(&a, 0.1f, TRANSFER_RUNNING, 0xFFFFFF00u));
    EXPECT_FALSE(watch.stalled(&a, 0.1f, TRANSFER_RUNNING, 0x000002E7u)); // 999 ms later
    EXPECT_TRUE(watch.stalled(&a, 0.1f, TRANSFER_RUNNING, 0x000002E8u));
}

} // namespace
