// qmLibu's lock, the process-wide registry of singleton release functions, and a few free
// utility functions.
#pragma once

#include "common/qor_types.h"
#include "utility/qmlibu_export.h"

#include <mutex>
#include <set>

namespace qmLib
{

struct qmLockAccess;

// A recursive lock: the owning thread may enter again and leaves as often as it entered.
// Any thread may use it. Not copyable (a copy would share the lock).
class QMLIBU_EXPORT qmCriticalSection
{
public:
    qmCriticalSection();
    virtual ~qmCriticalSection();
    qmCriticalSection(const qmCriticalSection&) = delete;
    qmCriticalSection& operator=(const qmCriticalSection&) = delete;

    // Waits as long as another thread holds the lock.
    void Lock();
    void Unlock();
    // Up to 10 attempts, each failed one followed by a 10 ms sleep: 1 when entered, else 0.
    int TryLock();

private:
    friend struct qmLockAccess;
    std::recursive_mutex m_cs;
};

// Release functions of singletons, called once each by ReleaseSingletons() in ascending order
// of their addresses. No lock: register, unregister and release from one thread at a time,
// and a release function must not register or unregister while the set is being walked.
class QMLIBU_EXPORT qmSingletonMangr
{
public:
    using ReleaseFn = void (*)();

    static void RegSingletonRelease(ReleaseFn release);
    static void UnregSingletonRelease(ReleaseFn release);
    static void ReleaseSingletons();

private:
    qmSingletonMangr() = default;
    ~qmSingletonMangr() = default;

    static std::set<ReleaseFn> m_setSingletonRelease;
};

// The calling thread's id (the kernel's thread id). A thread's "handle" for IsThreadActive is
// this id cast to a pointer; qmEvent's thread targets use it too.
QMLIBU_EXPORT DWORD GetCurrentThreadId();

} // namespace qmLib

// Formats into 8192 units (at most 8191 characters kept, the rest cut) and writes the text as
// it stands to standard output and to standard error, the stand-in for the debugger channel.
// The wide form writes its text as UTF-8. Any thread may call them.
QMLIBU_EXPORT void print_msg(const char* format, ...) __attribute__((format(printf, 1, 2)));
QMLIBU_EXPORT void print_msg(const wchar_t* format, ...);

// a + rand() % (b - a + 1); callers pass a <= b. Never seeds the generator. Returns a when the
// range is empty.
QMLIBU_EXPORT int getrandom(int a, int b);

// 1 while the thread (its id as a pointer, see qmLib::GetCurrentThreadId) is a live thread of
// this process; 0 once it has ended or for anything that names no thread of this process.
// A joined thread may still read as active for a moment; thread ids are reused by the system
// after a while, so ask only about threads not joined long ago.
QMLIBU_EXPORT int IsThreadActive(void* thread);
