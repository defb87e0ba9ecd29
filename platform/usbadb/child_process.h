// A program run as a child process with an argument list (never through a shell), its
// standard output and error read through one pipe. The child leads a process group of its
// own, so a cancel or a time-out ends it together with the processes it started.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qor::usbadb
{

class Operation;

struct ChildResult {
    enum Status {
        Exited,     // ran to its end: exitCode holds its status (128 + n after signal n)
        NotStarted, // could not be run: startError holds the reason (errno)
        Cancelled,  // the operation was cancelled; the child and its group were ended
        TimedOut,   // the operation's limit passed; the child and its group were ended
    };
    Status status = NotStarted;
    int exitCode = -1;
    int startError = 0;
    QByteArray output; // what the child wrote, output and error interleaved, at most 1 MiB
};

// Runs program (a path) with args and waits for its end within op. The child gets an empty
// standard input, none of the caller's other descriptors, and the caller's environment less
// the variables named in dropEnvironment. Reaped before this returns.
ChildResult runChild(const QString& program, const QStringList& args, Operation& op,
                     const QList<QByteArray>& dropEnvironment = {});

} // namespace qor::usbadb
