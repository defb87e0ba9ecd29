/*
 * Small process-level helpers: a recursive lock, a set of release functions run on demand,
 * formatted output to both standard streams, a random number in a range and a test for live
 * threads. They are mostly independent of each other. The one link is the thread id, which
 * GetCurrentThreadId takes from the kernel and IsThreadActive hands back to it.
 */
#include "utility/qmlock.h"

#include <QString>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <signal.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace qmLib
{

qmCriticalSection::qmCriticalSection() = default;
qmCriticalSection::~qmCriticalSection() = default;

void qmCriticalSection::Lock()
{
    m_cs.lock();
}

void qmCriticalSection::Unlock()
{
    m_cs.unlock();
}

// Gives up after about 100 ms. A thread that already holds the lock enters at the first attempt,
// and each 1 returned needs its own Unlock.
int qmCriticalSection::TryLock()
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (m_cs.try_lock()) return 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}

std::set<qmSingletonMangr::ReleaseFn> qmSingletonMangr::m_setSingletonRelease;

void qmSingletonMangr::RegSingletonRelease(ReleaseFn release)
{
    // Null is ignored, and because this is a set, a function registered twice is called once.
    if (release) m_setSingletonRelease.insert(release);
}

void qmSingletonMangr::UnregSingletonRelease(ReleaseFn release)
{
    m_setSingletonRelease.erase(release);
}

void qmSingletonMangr::ReleaseSingletons()
{
    while (!m_setSingletonRelease.empty()) {
        // Taken out before the call, so a release that unregisters itself does no harm.
        ReleaseFn fn = *m_setSingletonRelease.begin();
        m_setSingletonRelease.erase(m_setSingletonRelease.begin());
        fn();
    }
}

DWORD GetCurrentThreadId()
{
    // The kernel's id rather than the pthread handle, because tgkill in IsThreadActive needs this
    // one.
    return DWORD(::gettid());
}

} // namespace qmLib

namespace
{

constexpr size_t kMsgUnits = 8192;

void writeOut(const char* text, size_t len)
{
    std::fwrite(text, 1, len, stdout);
    // Flushed before the copy goes to standard error, so buffered output does not appear after it.
    std::fflush(stdout);
    std::fwrite(text, 1, len, stderr);
}

} // namespace

void print_msg(const char* format, ...)
{
    if (!format) return;
    char buf[kMsgUnits];
    va_list ap;
    va_start(ap, format);
    int n = std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    if (n < 0) return;
    // vsnprintf returns the length the full text would have had. For 10000 characters the buffer
    // holds 8191, so the count is capped there.
    writeOut(buf, std::min<size_t>(size_t(n), kMsgUnits - 1));
}

void print_msg(const wchar_t* format, ...)
{
    if (!format) return;
    wchar_t buf[kMsgUnits];
    // Keeps the text empty if formatting fails before it writes anything.
    buf[0] = L'\0';
    buf[kMsgUnits - 1] = L'\0';
    va_list ap;
    va_start(ap, format);
    // On overflow this reports -1 but has written the first 8191 characters and a terminator.
    std::vswprintf(buf, kMsgUnits, format, ap);
    va_end(ap);
    buf[kMsgUnits - 1] = L'\0';
    const QByteArray utf8 = QString::fromWCharArray(buf, qsizetype(std::wcslen(buf))).toUtf8();
    writeOut(utf8.constData(), size_t(utf8.size()));
}

int getrandom(int a, int b)
{
    // Computed in 64 bits, so even the full int range does not overflow. For a = 5 and b = 8 the
    // span is 4, and a rand() of 10 gives 5 + 2 = 7.
    const long long span = (long long)b - a + 1;
    if (span <= 0) return a;
    return int(a + std::rand() % span);
}

int IsThreadActive(void* thread)
{
    const uintptr_t tid = reinterpret_cast<uintptr_t>(thread);
    // Rejects values that would turn zero or negative as a pid_t.
    if (tid == 0 || tid > uintptr_t(INT_MAX)) return 0;
    // Signal 0 checks only that the thread exists in this process.
    return ::syscall(SYS_tgkill, ::getpid(), pid_t(tid), 0) == 0 ? 1 : 0;
}
