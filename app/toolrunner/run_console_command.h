// Runs one Android tool command to its end and applies what its output means to the window that
// ran it.
//
// Rules:
// - The tool is started directly with its argument list; standard output and error come through
//   one pipe and are read in chunks of at most 4096 bytes. No time limit: a flash takes minutes.
// - RunToolProcess and RunConsoleCommand block the calling thread (normally the owner's worker)
//   until the tool has ended.
// - The owner's operations are called on that same thread; they change windows only by sending
//   to the user-interface thread. Boxes go through the message-box service from that thread.
#pragma once

#include "app/toolrunner/tool_commands.h"
#include "app/toolrunner/toolrunner_export.h"

#include <QByteArray>
#include <QString>

#include <functional>

struct ToolProcessResult {
    bool started = false; // false: the tool could not be run (startError says why)
    QString startError;
    bool crashed = false; // ended by a signal
    int exitCode = -1;
    QByteArray output; // every byte read, output and error as they came
    int chunks = 0;    // reads that gave bytes
    bool succeeded() const { return started && !crashed && exitCode == 0; }
};

// Size of one read from the tool's pipe.
constexpr int kToolReadChunk = 4096;

// Runs command to its end. keepReading is asked after each chunk (with all bytes so far); false
// stops collecting, and the rest of the output is dropped while the tool runs on to its end.
QOR_TOOLRUNNER_EXPORT ToolProcessResult
RunToolProcess(const ToolCommand& command, const std::function<bool(const QByteArray&)>& keepReading = {});

// The window a command runs for: its operation decides how the output is read, and it is told
// what came of the command.
class IToolRunOwner
{
public:
    virtual ~IToolRunOwner() = default;
    // The operation the running command belongs to (ToolOperation).
    virtual int RunningOperation() const = 0;
    // Enter fastboot mode printed nothing: the fastboot buttons become usable.
    virtual void OnFastbootEntered() = 0;
    // Called last on every path; succeeded is false after a failed start, an error exit or a
    // signal.
    virtual void OnCommandFinished(bool succeeded) = 0;
};

// Runs command for owner and reports: with operation 1 only the first chunk is read, output
// beginning with "error:" shows "IDS_STRING_USBUNCONNECTTED" and no output at all enters the
// fastboot stage; a tool that cannot be started, or that ends with an error, is reported with
// its output in a box. output gets the text read. 0 when the tool ran, -1 when it could not be
// started.
QOR_TOOLRUNNER_EXPORT int RunConsoleCommand(IToolRunOwner& owner, const ToolCommand& command,
                                            QString& output);
