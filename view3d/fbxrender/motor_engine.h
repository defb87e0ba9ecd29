// The renderer's motor engine: the motor table bound to model nodes, interpolated moves in
// 100 ms steps (the play path) and the queue of immediate turns (the manual path).
//
// Rules:
// - Every call is matched to its table entry by the motor's exact name; a name that no entry
//   has is dropped. Each play call is a move of its own motor: calls may come in any order and
//   any number, and a move already running for that motor is cut short where it stands.
// - The table's angles are guarded by one lock (anglesMutex); the worker thread holds it only
//   while it computes a step, never while it posts. The manual queue has its own lock.
// - The worker only computes angles and calls the step callback (which posts a refresh); it
//   never touches the model or OpenGL. stopWorker() joins it; nothing it waits on needs the
//   caller's thread.
#pragma once

#include "view3d/fbxrender/motor_table.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct aiNode;

using EngineClock = std::chrono::steady_clock;

// One motor of the table, bound to the model node it turns.
struct MotorBinding {
    aiNode* pNode = nullptr; // not owned; null until the model has loaded and has that node
    int nMotorId = 0;
    int nAxisCode = 0;
    float fFromAngle = 0.0f; // where the current move started; where the last one ended
    float fNowAngle = 0.0f;  // applied to the node at the next refresh
    std::string name;
    int nTimeMs = 0; // duration of the move last started

    // The move in progress.
    bool bMoving = false;
    float fTargetAngle = 0.0f;
    int nSteps = 0;
    int nStepsDone = 0;
    EngineClock::time_point nextStep;
};

struct RotationCommand {
    int nAxisCode = 0;
    float fAngle = 0.0f;
    std::string motorName;
    int nTimeMs = 0;
};

class MotorEngine
{
public:
    static constexpr std::chrono::milliseconds kStep{100};
    // Steps due this close together are taken in one refresh, so that the motors of one pose
    // (queued one call after another) move together.
    static constexpr std::chrono::milliseconds kGather{20};
    // A move's first step is due this long after its call, so that the calls of one pose have
    // all arrived when the worker takes it.
    static constexpr std::chrono::milliseconds kSettle{10};

    MotorEngine() = default;
    ~MotorEngine();
    MotorEngine(const MotorEngine&) = delete;
    MotorEngine& operator=(const MotorEngine&) = delete;

    // Replaces the table (no worker may run). Each motor starts at its initial model angle.
    void setTable(const std::vector<MotorSpec>& motors);
    void clear();

    std::mutex& anglesMutex() { return m_angles; }
    // The table; read or change angles only while holding anglesMutex().
    std::vector<MotorBinding>& table() { return m_table; }
    // The first entry of that name, or null. Call with anglesMutex() held.
    MotorBinding* findByName(const std::string& name);

    // Play path. Starts a move of the named motor from where it stands to angle in ceil(time/100)
    // steps; the first step is due at now + kSettle. timeMs 0 means 200; a negative time is refused.
    // False when refused or when no entry has that name. Wakes the worker.
    bool queuePlay(int axisCode, float angle, const std::string& name, int timeMs,
                   EngineClock::time_point now);
    // Takes every step due at now (or within kGather of it): fNowAngle of each such motor moves
    // to its next step (its target on the last step). True when an angle changed. *next gets the
    // time of the next due step (time_point::max() when nothing moves). Locks anglesMutex.
    bool advance(EngineClock::time_point now, EngineClock::time_point* next = nullptr);
    bool moving();
    // One turn of the worker at now: nothing until the earliest pending step is due (the calls
    // of a pose arrive meanwhile), then advance(now). False when no angle changed; *wakeAt gets
    // when to look again (time_point::max() when nothing moves). Locks anglesMutex.
    bool workerTurn(EngineClock::time_point now, EngineClock::time_point* wakeAt);

    // Manual path: a FIFO of commands under a lock of its own.
    void queueManual(RotationCommand command);
    bool takeManual(RotationCommand* command);
    size_t manualCount();

    // The worker thread: runs advance() against the clock and calls onStep after every change.
    void startWorker(std::function<void()> onStep);
    void stopWorker();
    bool workerRunning() const { return m_worker.joinable(); }

private:
    bool advanceLocked(EngineClock::time_point now, EngineClock::time_point* next);
    bool workerTurnLocked(EngineClock::time_point now, EngineClock::time_point* wakeAt);
    void workerLoop();

    std::mutex m_angles;
    std::vector<MotorBinding> m_table;

    std::mutex m_manualMutex;
    std::deque<RotationCommand> m_manual;

    std::condition_variable m_wake;
    bool m_stop = false;
    std::function<void()> m_onStep;
    std::thread m_worker;
};
