// A test peer (one of the Python doubles) as a child process: started with posix_spawn, its
// standard input and output on pipes, its error output the test's own.
//
// Not QProcess: Qt's vfork-style start runs the child on the parent's memory, which leaves
// ThreadSanitizer's view of the test's main thread broken (every later lock of that thread goes
// unseen, so every hand-over to a worker after it is reported as a race).
//
// Rules:
// - Use from one thread. The destructor stops the peer.
// - The doubles end when their standard input closes, so a crashed test leaves none behind.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qor::testing
{

class PeerProcess
{
public:
    PeerProcess() = default;
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // Runs program (an absolute path) with args. False with a reason when it cannot start.
    bool start(const QString& program, const QStringList& args, QString* error = nullptr);
    // The next line of its standard output, without the line end, within timeoutMs; false when
    // the output ends or the time runs out first.
    bool readLine(QByteArray* line, int timeoutMs);
    // Closes its standard input, waits up to timeoutMs for it to end, then kills it.
    void stop(int timeoutMs = 5000);
    bool running() const { return m_pid > 0; }
    int pid() const { return m_pid; }

private:
    int m_pid = -1;
    int m_stdin = -1;
    int m_stdout = -1;
    QByteArray m_pending; // read past the last line handed out
};

} // namespace qor::testing
