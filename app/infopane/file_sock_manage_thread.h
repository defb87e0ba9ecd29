// The pane's reaper: every 800 ms it releases the file sessions that finished or failed and,
// for each push that finished, asks the robot for its action list again; a session that made no
// progress for the pane's stall time is released as well, and its row fails as timed out.
//
// Rules:
// - One pass holds the pane's session lock throughout, the releases and the list requests
//   included; the pane's user-interface thread never takes that lock while a reaper runs.
// - The owner ends it with StopReaper() (from any thread but the reaper's own), then deletes it.
#pragma once

#include "platform/threadkit/qor_thread.h"
#include "platform/clock.h"

#include <atomic>

class CShowOrvelInfoImpl;

class CFileSockManageThread : public QORThread
{
public:
    static constexpr DWORD kPeriodMs = 800;

    CFileSockManageThread() = default;
    ~CFileSockManageThread() override;

    // False for a null pane; else sets the running flag, starts the thread when none runs and
    // answers whether one does.
    virtual bool Start(CShowOrvelInfoImpl* pane);
    // Clears the running flag, wakes the sleep and waits for the thread.
    void StopReaper();

protected:
    void Run() override;

private:
    // One pass over the push list (push) or the receive list.
    void reapPushes();
    void reapReceives();

    CShowOrvelInfoImpl* m_pane = nullptr;
    std::atomic<bool> m_running{false};
    qor::StopFlag m_wake;
};
