// File sessions for the pane's tests: fakes whose state the test sets, and a counting wrapper
// around the robot link's real sessions. Each records its start and counts its releases; the
// sessions stay the test's (Release only counts).
#pragma once

#include "app/infopane/show_orvel_info_impl.h"
#include "common/robot_file_transfer.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace infopane_testing
{

// Supplies the pair of factories from which the pane gets its push and receive sessions, so that a
// test can steer the sessions and see how they were used. A factory keeps the session in a vector
// of unique_ptr and hands the pane a raw pointer, which is why a session can still be inspected
// after its release. FakeSessions makes scripted sessions that move no data; CountingSessions
// makes real ones behind forwarding wrappers. The mutex guards the vectors, while the counters and
// the scripted progress are atomics because the pane may use a session from another thread.
struct Started {
    std::string address;
    int port = 0;
    int timeout = 0;
    IQORFileTransferEvent* events = nullptr;
    HWND notify = nullptr;
    std::string path;
    int size = -1;
};

class FakePush : public CIQORFileDownloadSession
{
public:
    bool Start(const char* address, int port, int timeout, IQORFileTransferEvent* events, HWND notify,
               const char* path) override
    {
        // Address and path are copied into strings, so they can be compared after the caller's
        // buffers have gone; neither may be null. A push is told no size, which -1 records.
        started = {address, port, timeout, events, notify, path, -1};
        return startResult;
    }
    void Release() override
    {
        // Counted before the hook runs, so a hook that looks at releases already sees this call.
        // The hook runs on the thread that called Release.
        ++releases;
        if (onRelease) onRelease();
    }
    // A push gives its state last and a receive gives it second, so the two overrides cannot be
    // copied from each other. The unnamed float is left as the caller had it.
    void GetProgress(float* p, float*, int* s) override
    {
        // A test can watch this count to learn that the pane has polled the session.
        ++progressReads;
        if (p) *p = progress.load();
        if (s) *s = state.load();
    }
    int GetFileSize() override { return 0; }
    QString* GetFileName(QString* out) override { return out; }
    int Pause() override { return 0; }
    bool Resume() override { return false; }

    bool startResult = true;
    Started started;
    // The test changes state and progress while the pane may be polling them. A new session
    // reports itself as not connected, at 0.
    std::atomic<int> state{TRANSFER_NOT_CONNECTED};
    std::atomic<float> progress{0.0f};
    std::atomic<int> progressReads{0};
    std::atomic<int> releases{0};
    std::function<void()> onRelease;
};

class FakeReceive : public CIQORFileUpLoadSession
{
public:
    bool Start(const char* address, int port, int timeout, IQORFileTransferEvent* events, HWND notify,
               const char* path, int size) override
    {
        started = {address, port, timeout, events, notify, path, size};
        return startResult;
    }
    void Release() override
    {
        ++releases;
        if (onRelease) onRelease();
    }
    void GetProgress(float* p, int* s, float*) override
    {
        ++progressReads;
        if (p) *p = progress.load();
        if (s) *s = state.load();
    }
    QString* GetFileName(QString* out) override { return out; }
    int GetFileSize() override { return 0; }
    int Pause() override { return 0; }
    bool Resume() override { return false; }

    bool startResult = true;
    Started started;
    std::atomic<int> state{TRANSFER_NOT_CONNECTED};
    std::atomic<float> progress{0.0f};
    std::atomic<int> progressReads{0};
    std::atomic<int> releases{0};
    std::function<void()> onRelease;
};

// Makes fakes; every one made stays here for the test to read.
struct FakeSessions {
    std::mutex mutex;
    // What the starts of the sessions made from now on answer.
    std::atomic<bool> startResult{true};
    std::vector<std::unique_ptr<FakePush>> pushes;
    std::vector<std::unique_ptr<FakeReceive>> receives;

    // Push factory first, then receive: the braces fill SessionFactories by position. Both lambdas
    // hold this, so the object must outlive the pane and must not be moved.
    CShowOrvelInfoImpl::SessionFactories factories()
    {
        return {[this](CIQORFileDownloadSession** out) {
                    std::lock_guard lock(mutex);
                    pushes.push_back(std::make_unique<FakePush>());
                    pushes.back()->startResult = startResult;
                    *out = pushes.back().get();
                    // The factory succeeds even when startResult is false. The session is then
                    // made and counted, and the failure comes from its Start.
                    return true;
                },
                [this](CIQORFileUpLoadSession** out) {
                    std::lock_guard lock(mutex);
                    receives.push_back(std::make_unique<FakeReceive>());
                    receives.back()->startResult = startResult;
                    *out = receives.back().get();
                    return true;
                }};
    }
    int pushCount()
    {
        std::lock_guard lock(mutex);
        return int(pushes.size());
    }
    int receiveCount()
    {
        std::lock_guard lock(mutex);
        return int(receives.size());
    }
    // The reference stays good while more sessions are added, since the vector moves the pointers
    // and not the fakes. An index past the end throws.
    FakePush& push(size_t i)
    {
        std::lock_guard lock(mutex);
        return *pushes.at(i);
    }
    FakeReceive& receive(size_t i)
    {
        std::lock_guard lock(mutex);
        return *receives.at(i);
    }
    // Adds up calls, not sessions: one session released twice gives 2, just as two sessions
    // released once do. Tests that care read the single counters as well.
    int releases()
    {
        std::lock_guard lock(mutex);
        int n = 0;
        for (const auto& p : pushes)
            n += p->releases;
        for (const auto& r : receives)
            n += r->releases;
        return n;
    }
};

// The real sessions, each wrapped so that its releases are counted before it really goes.
class CountingPush : public CIQORFileDownloadSession
{
public:
    // The wrapper has no destructor that ends the real session; that happens through Release
    // alone.
    explicit CountingPush(CIQORFileDownloadSession* real) : m_real(real) {}
    bool Start(const char* a, int p, int t, IQORFileTransferEvent* e, HWND w, const char* path) override
    {
        return m_real->Start(a, p, t, e, w, path);
    }
    void Release() override
    {
        // fetch_add returns the count from before the call. The first release sees 0 and is passed
        // on; a second sees 1 and is just counted, so a double release shows up as 2 in the test
        // instead of reaching a session that has already ended.
        if (releases.fetch_add(1) == 0) m_real->Release();
    }
    void GetProgress(float* p, float* k, int* s) override
    {
        ++progressReads;
        m_real->GetProgress(p, k, s);
    }
    int GetFileSize() override { return m_real->GetFileSize(); }
    QString* GetFileName(QString* out) override { return m_real->GetFileName(out); }
    int Pause() override { return m_real->Pause(); }
    bool Resume() override { return m_real->Resume(); }

    std::atomic<int> releases{0};
    std::atomic<int> progressReads{0};

private:
    CIQORFileDownloadSession* m_real;
};

class CountingReceive : public CIQORFileUpLoadSession
{
public:
    explicit CountingReceive(CIQORFileUpLoadSession* real) : m_real(real) {}
    bool Start(const char* a, int p, int t, IQORFileTransferEvent* e, HWND w, const char* path,
               int size) override
    {
        return m_real->Start(a, p, t, e, w, path, size);
    }
    void Release() override
    {
        // The same first-call rule as for a push.
        if (releases.fetch_add(1) == 0) m_real->Release();
    }
    void GetProgress(float* p, int* s, float* k) override
    {
        ++progressReads;
        m_real->GetProgress(p, s, k);
    }
    QString* GetFileName(QString* out) override { return m_real->GetFileName(out); }
    int GetFileSize() override { return m_real->GetFileSize(); }
    int Pause() override { return m_real->Pause(); }
    bool Resume() override { return m_real->Resume(); }

    std::atomic<int> releases{0};
    std::atomic<int> progressReads{0};

private:
    CIQORFileUpLoadSession* m_real;
};

// The counterpart of FakeSessions for tests that need real transfers; it too must outlive the pane
// that uses its factories.
struct CountingSessions {
    std::mutex mutex;
    std::vector<std::unique_ptr<CountingPush>> pushes;
    std::vector<std::unique_ptr<CountingReceive>> receives;

    CShowOrvelInfoImpl::SessionFactories factories()
    {
        return {[this](CIQORFileDownloadSession** out) {
                    CIQORFileDownloadSession* real = nullptr;
                    // The real session is made outside the lock, which covers just the vector. If
                    // making it fails, out is left alone and nothing is recorded, so the counts
                    // cover sessions the pane really received.
                    if (!CreateQORSendFileSocket(&real)) return false;
                    std::lock_guard lock(mutex);
                    pushes.push_back(std::make_unique<CountingPush>(real));
                    *out = pushes.back().get();
                    return true;
                },
                [this](CIQORFileUpLoadSession** out) {
                    CIQORFileUpLoadSession* real = nullptr;
                    if (!CreateQORFileUpLoadSocket(&real)) return false;
                    std::lock_guard lock(mutex);
                    receives.push_back(std::make_unique<CountingReceive>(real));
                    *out = receives.back().get();
                    return true;
                }};
    }
    int pushCount()
    {
        std::lock_guard lock(mutex);
        return int(pushes.size());
    }
    int receiveCount()
    {
        std::lock_guard lock(mutex);
        return int(receives.size());
    }
    CountingReceive& receive(size_t i)
    {
        std::lock_guard lock(mutex);
        return *receives.at(i);
    }
    // Every session made was released exactly once.
    bool eachReleasedOnce()
    {
        // Both 0 and 2 releases fail. With no sessions at all the answer is true, so a test should
        // check the number of sessions too.
        std::lock_guard lock(mutex);
        for (const auto& p : pushes)
            if (p->releases != 1) return false;
        for (const auto& r : receives)
            if (r->releases != 1) return false;
        return true;
    }
};

} // namespace infopane_testing
