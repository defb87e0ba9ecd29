// What the file session tests share: a recorder of transfer events, the robot double on
// loopback, temporary files, and the shortened time constants.
#pragma once

#include "common/robot_file_transfer.h"
#include "robotlink/socket/file_session_io.h"
#include "robotsim_driver.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace filetest
{

constexpr auto kSimHost = "127.0.0.72";

// The steady clock does not jump when the system time is set, so the difference of two readings is
// a true duration; a single reading is no time of day.
inline double nowMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct TransferEvent {
    bool send = false;
    QString fileName;
    int bytes = 0;
    float kbps = 0;
    int fileSize = 0;
    int state = 0;
    // Taken on entry to the callback, before the hook runs, so a hook that blocks does not shift
    // the time of its own event.
    double receivedMs = 0;
};

inline bool isFinal(int state)
{
    return state == TRANSFER_DONE || state == TRANSFER_FAILED;
}

// Callbacks write on the transfer thread while the test reads on its own: m_mutex guards m_events,
// and m_cv wakes a waiting test after each new event.
class EventRecorder : public IQORFileTransferEvent
{
public:
    // Runs on the transfer thread before the event is recorded.
    std::function<void(const TransferEvent&)> hook;

    void OnSendProgress(QString fileName, int bytesDone, float kbps, int fileSize, int state) override
    {
        // The braces fill TransferEvent in the order of its declaration, so a field moved or
        // inserted there must be moved here and in OnReceiveProgress too.
        add({true, fileName, bytesDone, kbps, fileSize, state, nowMs()});
    }
    void OnReceiveProgress(QString fileName, int bytesDone, float kbps, int fileSize, int state) override
    {
        add({false, fileName, bytesDone, kbps, fileSize, state, nowMs()});
    }
    void OnTransferText(QString) override { ADD_FAILURE() << "no session calls OnTransferText"; }

    // ready is tried before the first wait, so events that came earlier count. It runs with
    // m_mutex held and must not call events(), steps() or finalCount(), which lock the same
    // non-recursive mutex. False means the time ran out with ready still unmet.
    bool waitFor(const std::function<bool(const std::vector<TransferEvent>&)>& ready, int timeoutMs = 30000)
    {
        std::unique_lock lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return ready(m_events); });
    }
    bool waitForCount(size_t n, int timeoutMs = 30000)
    {
        return waitFor([n](const auto& e) { return e.size() >= n; }, timeoutMs);
    }
    // Looks at the newest event alone: a final event followed by one that is not final does not
    // satisfy it.
    bool waitForFinal(int timeoutMs = 30000)
    {
        return waitFor([](const auto& e) { return !e.empty() && isFinal(e.back().state); }, timeoutMs);
    }
    // Hands out a copy, so the caller can walk through it while the transfer thread goes on
    // appending.
    std::vector<TransferEvent> events()
    {
        std::lock_guard lock(m_mutex);
        return m_events;
    }
    // (bytes, state) of every event.
    std::vector<std::pair<int, int>> steps()
    {
        std::vector<std::pair<int, int>> out;
        for (const auto& e : events())
            out.emplace_back(e.bytes, e.state);
        return out;
    }
    // Counts over the whole record, which tells one final report from two; waitForFinal cannot.
    int finalCount()
    {
        int n = 0;
        for (const auto& e : events())
            n += isFinal(e.state) ? 1 : 0;
        return n;
    }

private:
    void add(const TransferEvent& e)
    {
        // Called without the mutex, so a hook may block or call events(); the event it was given
        // is not in that list yet.
        if (hook) hook(e);
        std::lock_guard lock(m_mutex);
        m_events.push_back(e);
        m_cv.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<TransferEvent> m_events;
};

// The bytes the double serves for a file given by size: i mod 251.
inline QByteArray simContent(int size)
{
    QByteArray out(size, 0);
    // The period of 251 does not divide a power of two: byte 256 is 5, not 0, so a block written
    // 256 bytes off its place shows in a comparison.
    for (int i = 0; i < size; ++i)
        out[i] = char(i % 251);
    return out;
}

// Bytes of our own for pushing: a different pattern, so that a stale buffer would show.
inline QByteArray pushContent(int size)
{
    QByteArray out(size, 0);
    // A xorshift generator with a fixed start: each call gives the same bytes, and a shorter
    // content is the beginning of a longer one. The start must not be 0, which the shifts would
    // leave at 0.
    uint32_t x = 2463534242u;
    for (int i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        out[i] = char(x);
    }
    return out;
}

inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    // The marker keeps a missing file from passing for an empty one in a comparison.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The most bytes a TCP connection's two buffers hold (the receiver's, then the sender's) when
// neither side sets their sizes: the largest the kernel grows them to.
inline int loopbackBufferLimit()
{
    int total = 0;
    for (const char* name : {"/proc/sys/net/ipv4/tcp_rmem", "/proc/sys/net/ipv4/tcp_wmem"}) {
        QFile f(QString::fromLatin1(name));
        // Each file holds three numbers, the smallest, default and largest size. simplified()
        // turns tabs and the newline into single blanks: "4096\t131072\t6291456\n" splits into
        // three fields, and fields[2] is 6291456.
        const QList<QByteArray> fields =
            f.open(QIODevice::ReadOnly) ? f.readAll().simplified().split(' ') : QList<QByteArray>();
        bool ok = false;
        const int largest = fields.size() == 3 ? fields[2].toInt(&ok) : 0;
        // A file that cannot be read or parsed counts as 32 MiB (32 << 20 = 33554432), so the
        // total is 64 MiB if both fail.
        total += ok ? largest : 32 << 20;
    }
    return total;
}

// A loopback port on which nothing listens: connects to it are refused at once.
inline int refusedPort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, which makes bind choose a free one; getsockname then reads it back. The
    // socket never listens.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

// A listener whose accept queue is full: a further connect stays pending (its SYN is dropped).
class FullListener
{
public:
    // Linux lets a queue of backlog 0 hold one finished connection. The filler takes that place:
    // its connect succeeds without an accept, and nothing here ever accepts it.
    FullListener()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_listener, 0);
        socklen_t len = sizeof a;
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        m_filler = ::socket(AF_INET, SOCK_STREAM, 0);
        ::connect(m_filler, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    ~FullListener()
    {
        ::close(m_filler);
        ::close(m_listener);
    }
    int port() const { return m_port; }

private:
    int m_listener = -1;
    int m_filler = -1;
    int m_port = 0;
};

// Lets unique_ptr end a session through its own Release() instead of delete; unique_ptr skips the
// call for a null pointer.
struct Releaser {
    template <class T> void operator()(T* session) const { session->Release(); }
};
using PushPtr = std::unique_ptr<CIQORFileDownloadSession, Releaser>;
using ReceivePtr = std::unique_ptr<CIQORFileUpLoadSession, Releaser>;

inline PushPtr makePush()
{
    CIQORFileDownloadSession* s = nullptr;
    // EXPECT does not stop the test, so after a failed creation the caller may be given an empty
    // pointer.
    EXPECT_TRUE(CreateQORSendFileSocket(&s));
    return PushPtr(s);
}

inline ReceivePtr makeReceive()
{
    CIQORFileUpLoadSession* s = nullptr;
    EXPECT_TRUE(CreateQORFileUpLoadSocket(&s));
    return ReceivePtr(s);
}

// Shortened pauses for tests that only need the order of things (restored by TearDown).
inline qorsocket::FileSessionTiming fastTiming()
{
    // Starts from the struct's defaults; a field not set below keeps its default.
    qorsocket::FileSessionTiming t;
    t.chunkPauseMs = 5;
    t.pausedTurnMs = 20;
    t.connectWindowMs = 300;
    t.retryGapMs = 50;
    return t;
}

// GoogleTest builds a new fixture object for each test, so the folder and the recorder start
// empty, while the static double serves the whole suite.
class FileSessionTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_sim = std::make_unique<RobotSim>();
        RobotSim::Options o;
        o.host = kSimHost;
        // Only kept here; SetUp asserts on it, so each test stops with the reason before it uses
        // the double.
        if (!s_sim->start(o)) s_startError = s_sim->lastError();
    }
    static void TearDownTestSuite() { s_sim.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(s_startError.isEmpty()) << s_startError.toStdString();
        ASSERT_TRUE(m_dir.isValid());
        // The double outlives the test, so a cut or stall that an earlier test asked for is set
        // back to null here.
        ASSERT_TRUE(sim().set({{"push_close_after", QJsonValue()},
                               {"fetch_close_after", QJsonValue()},
                               {"fetch_stall_after", QJsonValue()}}));
        qorsocket::SetFileSessionTimingForTesting(fastTiming());
    }
    void TearDown() override { qorsocket::SetFileSessionTimingForTesting({}); }

    static RobotSim& sim() { return *s_sim; }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    EventRecorder m_events;

    // inline lets several test sources include this header and still share one double.
    static inline std::unique_ptr<RobotSim> s_sim;
    static inline QString s_startError;
};

} // namespace filetest
