/*
 * Moves motor angles to their targets in timed steps, driven by a clock value the caller passes in
 * or by a worker thread. queuePlay writes a move into the motor's table entry and wakes the
 * worker, which sleeps until the earliest step is due, advances the entries under m_angles, then
 * runs the callback with that lock released. The functions ending in Locked expect m_angles to be
 * held already, because a std::mutex must not be locked twice by one thread. Manual turns bypass
 * the table and wait in their own queue.
 */
#include "view3d/fbxrender/motor_engine.h"

#include <algorithm>
#include <cstdint>

MotorEngine::~MotorEngine()
{
    // Destroying a std::thread that is still joinable ends the process, so the worker is joined
    // first.
    stopWorker();
}

void MotorEngine::setTable(const std::vector<MotorSpec>& motors)
{
    std::lock_guard lock(m_angles);
    m_table.clear();
    for (const MotorSpec& m : motors) {
        MotorBinding b;
        b.nMotorId = m.id;
        b.nAxisCode = m.axisCode;
        b.name = m.name;
        // Equal start, current and target angles leave the motor at rest; pNode stays null, so
        // nodes must be bound again after this call.
        b.fFromAngle = b.fNowAngle = b.fTargetAngle = m.initModelAngle();
        m_table.push_back(std::move(b));
    }
}

void MotorEngine::clear()
{
    {
        // The inner scope releases m_angles before the manual lock is taken, so the two are never
        // held together here.
        std::lock_guard lock(m_angles);
        m_table.clear();
    }
    std::lock_guard lock(m_manualMutex);
    m_manual.clear();
}

MotorBinding* MotorEngine::findByName(const std::string& name)
{
    if (name.empty()) return nullptr;
    for (MotorBinding& b : m_table)
        if (b.name == name) return &b;
    return nullptr;
}

bool MotorEngine::queuePlay(int axisCode, float angle, const std::string& name, int timeMs,
                            EngineClock::time_point now)
{
    if (timeMs < 0) return false;
    if (timeMs == 0) timeMs = 200;
    {
        std::lock_guard lock(m_angles);
        MotorBinding* b = findByName(name);
        if (!b) return false;
        b->nAxisCode = axisCode;
        b->nTimeMs = timeMs;
        b->fFromAngle = b->fNowAngle; // a running move stops where it stands
        b->fTargetAngle = angle;
        // Rounds up: 250 ms gives (250 + 99) / 100 = 3 steps, and anything up to 100 ms gives a
        // single step straight to the target.
        b->nSteps = int((int64_t(timeMs) + 99) / 100); // 64 bits: the longest time must not wrap
        b->nStepsDone = 0;
        b->nextStep = now + kSettle;
        b->bMoving = true;
    }
    m_wake.notify_all();
    return true;
}

bool MotorEngine::advance(EngineClock::time_point now, EngineClock::time_point* next)
{
    std::lock_guard lock(m_angles);
    return advanceLocked(now, next);
}

bool MotorEngine::advanceLocked(EngineClock::time_point now, EngineClock::time_point* next)
{
    bool changed = false;
    EngineClock::time_point earliest = EngineClock::time_point::max();
    for (MotorBinding& b : m_table) {
        if (!b.bMoving) continue;
        // With kGather at 20 ms, a step due 15 ms from now is taken in this pass, one due 25 ms
        // from now is not.
        if (b.nextStep <= now + kGather) {
            const int i = b.nStepsDone;
            if (i + 1 >= b.nSteps) {
                // The last step assigns the target itself, so float rounding in q cannot leave the
                // motor slightly off.
                b.fNowAngle = b.fTargetAngle;
            } else {
                // From the entry's current start angle, so a manual turn during the move
                // bends the rest of it.
                const float q = (b.fTargetAngle - b.fFromAngle) / float(b.nSteps);
                // From 0 to 30 in 3 steps, q is 10 and the passes give 10, 20 and then the target
                // 30.
                b.fNowAngle = b.fFromAngle + q * float(i + 1);
            }
            b.nStepsDone = i + 1;
            // Counts from the due time, not from now, so late wake-ups do not add up over a long
            // move.
            b.nextStep += kStep;
            changed = true;
            if (b.nStepsDone >= b.nSteps) {
                b.bMoving = false;
                b.fFromAngle = b.fNowAngle;
                continue;
            }
        }
        earliest = std::min(earliest, b.nextStep);
    }
    if (next) *next = earliest;
    return changed;
}

bool MotorEngine::moving()
{
    std::lock_guard lock(m_angles);
    for (const MotorBinding& b : m_table)
        if (b.bMoving) return true;
    return false;
}

bool MotorEngine::workerTurn(EngineClock::time_point now, EngineClock::time_point* wakeAt)
{
    std::lock_guard lock(m_angles);
    return workerTurnLocked(now, wakeAt);
}

bool MotorEngine::workerTurnLocked(EngineClock::time_point now, EngineClock::time_point* wakeAt)
{
    // Stepping as soon as a move is queued would show the first motor of a pose a step ahead
    // of the rest, which arrive a moment later.
    EngineClock::time_point due = EngineClock::time_point::max();
    for (const MotorBinding& b : m_table)
        if (b.bMoving) due = std::min(due, b.nextStep);
    // An idle table leaves due at max(), which also ends here and tells the worker to sleep
    // without a deadline.
    if (due > now) {
        *wakeAt = due;
        return false;
    }
    return advanceLocked(now, wakeAt);
}

void MotorEngine::queueManual(RotationCommand command)
{
    std::lock_guard lock(m_manualMutex);
    m_manual.push_back(std::move(command));
}

bool MotorEngine::takeManual(RotationCommand* command)
{
    std::lock_guard lock(m_manualMutex);
    if (m_manual.empty()) return false;
    *command = std::move(m_manual.front());
    m_manual.pop_front();
    return true;
}

size_t MotorEngine::manualCount()
{
    std::lock_guard lock(m_manualMutex);
    return m_manual.size();
}

void MotorEngine::startWorker(std::function<void()> onStep)
{
    // Assigning to a joinable std::thread would end the process, so an earlier worker is joined
    // first; that leaves m_stop true, hence the reset below.
    stopWorker();
    {
        std::lock_guard lock(m_angles);
        m_stop = false;
        m_onStep = std::move(onStep);
    }
    m_worker = std::thread([this] { workerLoop(); });
}

void MotorEngine::stopWorker()
{
    // Must not be called from the step callback, where the worker would join itself, nor with
    // anglesMutex held, which is locked below.
    if (!m_worker.joinable()) return;
    {
        std::lock_guard lock(m_angles);
        m_stop = true;
    }
    m_wake.notify_all();
    m_worker.join();
}

void MotorEngine::workerLoop()
{
    std::unique_lock lock(m_angles);
    while (!m_stop) {
        EngineClock::time_point next;
        if (workerTurnLocked(EngineClock::now(), &next)) {
            // The callback runs unlocked so that it may take m_angles itself; looping afterwards
            // checks m_stop and further due steps before sleeping.
            lock.unlock();
            if (m_onStep) m_onStep();
            lock.lock();
            continue;
        }
        // The lock is held from computing next until the wait releases it, so a move queued in
        // between cannot lose its wake-up.
        if (next == EngineClock::time_point::max())
            m_wake.wait(lock);
        else
            m_wake.wait_until(lock, next);
    }
}
