// The motor engine: moves in 100 ms steps against a clock the test steps, matching by name,
// the manual queue, and the worker thread.
#include "view3d/fbxrender/motor_engine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;

namespace
{

std::vector<MotorSpec> table(std::initializer_list<const char*> names)
{
    std::vector<MotorSpec> out;
    int id = 1;
    for (const char* n : names) {
        MotorSpec m;
        m.id = id++;
        m.name = n;
        m.initAngle = 120;
        m.offset = -120;
        m.axisCode = 1;
        out.push_back(m);
    }
    return out;
}

float now(MotorEngine& e, const char* name)
{
    std::lock_guard lock(e.anglesMutex());
    return e.findByName(name)->fNowAngle;
}

const EngineClock::time_point t0{};

} // namespace

TEST(MotorEngine, StepsOf100msEndOnTheTarget)
{
    struct Case {
        int timeMs;
        std::vector<float> shown; // angle after each step, at t0, t0 + 100, ...
    };
    const Case cases[] = {
        {250, {50, 70, 90}}, // start 30: three steps of 100, 100 and 50 ms
        {200, {60, 90}},     {150, {60, 90}}, {100, {90}}, {0, {60, 90}}, // 0 means 200
        {1, {90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeMs);
        MotorEngine e;
        e.setTable(table({"a"}));
        {
            std::lock_guard lock(e.anglesMutex());
            e.findByName("a")->fNowAngle = 30;
        }
        ASSERT_TRUE(e.queuePlay(1, 90, "a", c.timeMs, t0));
        for (size_t i = 0; i < c.shown.size(); ++i) {
            EXPECT_FALSE(e.advance(t0 + 100ms * int(i) - 30ms)) << "nothing is due before the step";
            EXPECT_TRUE(e.advance(t0 + 100ms * int(i)));
            EXPECT_FLOAT_EQ(now(e, "a"), c.shown[i]);
        }
        EXPECT_FALSE(e.moving());
        EXPECT_FALSE(e.advance(t0 + 10s));
        std::lock_guard lock(e.anglesMutex());
        EXPECT_FLOAT_EQ(e.findByName("a")->fFromAngle, 90) << "the next move starts from the target";
    }
}

TEST(MotorEngine, PosesMatchByNameWhateverTheirOrderOrSize)
{
    // Mended: a pose is matched to the table by motor name, not by position and running count,
    // so a short pose, an unsorted pose or extra table entries never turn the wrong motor.
    MotorEngine e;
    e.setTable(table({"head2", "left hand1", "right hand1", "right leg1"}));
    EXPECT_TRUE(e.queuePlay(1, 40, "right leg1", 100, t0));
    EXPECT_TRUE(e.queuePlay(1, 20, "head2", 100, t0));
    EXPECT_FALSE(e.queuePlay(1, 99, "no such motor", 100, t0));
    EXPECT_FALSE(e.queuePlay(1, 99, "", 100, t0));
    EXPECT_FALSE(e.queuePlay(1, 99, "head2", -1, t0)) << "a negative time is refused";
    EXPECT_TRUE(e.advance(t0));
    EXPECT_FLOAT_EQ(now(e, "right leg1"), 40);
    EXPECT_FLOAT_EQ(now(e, "head2"), 20);
    EXPECT_FLOAT_EQ(now(e, "left hand1"), 0) << "motors outside the pose stay";
    EXPECT_FLOAT_EQ(now(e, "right hand1"), 0);
}

TEST(MotorEngine, ANewMoveCutsTheRunningOneShortWhereItStands)
{
    MotorEngine e;
    e.setTable(table({"a", "b"}));
    e.queuePlay(1, 100, "a", 1000, t0);
    e.queuePlay(1, 100, "b", 1000, t0);
    e.advance(t0);
    e.advance(t0 + 100ms);
    ASSERT_FLOAT_EQ(now(e, "a"), 20);
    e.queuePlay(1, 0, "a", 200, t0 + 150ms);
    EXPECT_TRUE(e.advance(t0 + 150ms));
    EXPECT_FLOAT_EQ(now(e, "a"), 10);
    EXPECT_FLOAT_EQ(now(e, "b"), 20) << "b's next step is not due yet";
    EXPECT_TRUE(e.advance(t0 + 200ms));
    EXPECT_FLOAT_EQ(now(e, "b"), 30);
    EXPECT_TRUE(e.advance(t0 + 250ms));
    EXPECT_FLOAT_EQ(now(e, "a"), 0);
}

TEST(MotorEngine, MotorsOfOnePoseStepTogether)
{
    // Calls of one pose arrive a few milliseconds apart; their steps are taken in one refresh.
    MotorEngine e;
    e.setTable(table({"a", "b"}));
    e.queuePlay(1, 20, "a", 200, t0);
    e.queuePlay(1, 20, "b", 200, t0 + 5ms);
    EXPECT_TRUE(e.advance(t0));
    EXPECT_FLOAT_EQ(now(e, "a"), 10);
    EXPECT_FLOAT_EQ(now(e, "b"), 10);
    EXPECT_TRUE(e.advance(t0 + 100ms));
    EXPECT_FLOAT_EQ(now(e, "a"), 20);
    EXPECT_FLOAT_EQ(now(e, "b"), 20);
    EXPECT_FALSE(e.moving());
}

TEST(MotorEngine, WorkerWaitsForTheFirstStepSoThatAPoseMovesTogether)
{
    // Mended: the worker stepped as soon as the first call of a pose arrived, so the first
    // refresh of a pose showed that motor alone.
    MotorEngine e;
    e.setTable(table({"a", "b"}));
    e.queuePlay(1, 20, "a", 200, t0);
    EngineClock::time_point wake;
    EXPECT_FALSE(e.workerTurn(t0, &wake)) << "the rest of the pose may still be arriving";
    EXPECT_EQ(wake, t0 + MotorEngine::kSettle);
    e.queuePlay(1, 20, "b", 200, t0 + 5ms);
    EXPECT_TRUE(e.workerTurn(wake, &wake));
    EXPECT_FLOAT_EQ(now(e, "a"), 10);
    EXPECT_FLOAT_EQ(now(e, "b"), 10);
    EXPECT_EQ(wake, t0 + MotorEngine::kSettle + MotorEngine::kStep);
}

TEST(MotorEngine, LongestTimeIsAMoveOfManyStepsNotAnOverflow)
{
    // Mended: the step count of the longest time wrapped around in 32 bits.
    MotorEngine e;
    e.setTable(table({"a"}));
    ASSERT_TRUE(e.queuePlay(1, 214748370.0f, "a", INT32_MAX, t0));
    EXPECT_TRUE(e.advance(t0));
    EXPECT_NEAR(now(e, "a"), 10.0f, 1e-3f) << "one of 21474837 steps";
    EXPECT_TRUE(e.moving());
}

TEST(MotorEngine, ManualQueueIsFirstInFirstOut)
{
    MotorEngine e;
    RotationCommand c;
    EXPECT_FALSE(e.takeManual(&c));
    e.queueManual({1, 10.0f, "a", 200});
    e.queueManual({2, 20.0f, "b", 200});
    EXPECT_EQ(e.manualCount(), 2u);
    ASSERT_TRUE(e.takeManual(&c));
    EXPECT_EQ(c.motorName, "a");
    ASSERT_TRUE(e.takeManual(&c));
    EXPECT_EQ(c.motorName, "b");
    EXPECT_FALSE(e.takeManual(&c));
}

TEST(MotorEngine, WorkerStepsAgainstTheClockAndStopsCleanly)
{
    MotorEngine e;
    e.setTable(table({"a", "b", "c"}));
    std::mutex m;
    std::condition_variable cv;
    int steps = 0;
    e.startWorker([&] {
        std::lock_guard lock(m);
        ++steps;
        cv.notify_all();
    });
    for (const char* n : {"a", "b", "c"})
        e.queuePlay(1, 30, n, 300, EngineClock::now());
    {
        std::unique_lock lock(m);
        ASSERT_TRUE(cv.wait_for(lock, 10s, [&] { return steps >= 3 && !e.moving(); }));
    }
    for (const char* n : {"a", "b", "c"})
        EXPECT_FLOAT_EQ(now(e, n), 30);

    // A long move in progress, callers on other threads, then a stop: no deadlock, no step after.
    e.queuePlay(1, 100, "a", 100000, EngineClock::now());
    std::atomic<bool> run{true};
    std::thread caller([&] {
        for (int i = 0; run; ++i)
            e.queuePlay(1, float(i % 100), "b", 5000, EngineClock::now());
    });
    std::this_thread::sleep_for(50ms);
    e.stopWorker();
    run = false;
    caller.join();
    EXPECT_FALSE(e.workerRunning());
}
