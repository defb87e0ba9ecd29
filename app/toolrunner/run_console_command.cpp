#include "app/toolrunner/run_console_command.h"

#include "uibase/language.h"
#include "uibase/message_box.h"

#include <QFileInfo>
#include <QProcess>

namespace
{

// A box shows the end of a long output: that is where a tool says what went wrong.
constexpr qsizetype kShownOutputChars = 2000;

QString shownOutput(const QString& output)
{
    const QString trimmed = output.trimmed();
    if (trimmed.size() <= kShownOutputChars) return trimmed;
    return QStringLiteral("…") + trimmed.right(kShownOutputChars);
}

QString commandLine(const ToolCommand& command)
{
    QStringList words{QFileInfo(command.program).fileName()};
    for (const QString& a : command.args)
        words << (a.contains(QLatin1Char(' ')) ? QLatin1Char('"') + a + QLatin1Char('"') : a);
    return words.join(QLatin1Char(' '));
}

// adb starting its server says so first ("* daemon not running; starting now at tcp:5037",
// "* daemon started successfully"): that is not the command's answer.
QByteArray withoutServerNotices(const QByteArray& output)
{
    qsizetype pos = 0;
    while (output.mid(pos).startsWith("* daemon")) {
        const qsizetype end = output.indexOf('\n', pos);
        if (end < 0) return {}; // the notice is still being written
        pos = end + 1;
    }
    return output.mid(pos);
}

void reportNotStarted(const ToolCommand& command, const QString& error)
{
    const QString text = language_loadstringa("IDS_STRING_TOOL_NOT_STARTED")
                             .replace(QLatin1String("%1"), command.program)
                             .replace(QLatin1String("%2"), error);
    qor::AfxMessageBox(text, MB_OK | MB_ICONERROR);
}

void reportFailure(const ToolCommand& command, const QString& output)
{
    QString text =
        language_loadstringa("IDS_STRING_TOOL_FAILED").replace(QLatin1String("%1"), commandLine(command));
    const QString shown = shownOutput(output);
    if (!shown.isEmpty()) text += QStringLiteral("\n\n") + shown;
    qor::AfxMessageBox(text, MB_OK | MB_ICONERROR);
}

} // namespace

ToolProcessResult RunToolProcess(const ToolCommand& command,
                                 const std::function<bool(const QByteArray&)>& keepReading)
{
    ToolProcessResult result;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // Read only: the tool gets an empty standard input and never waits on us.
    process.start(command.program, command.args, QIODevice::ReadOnly);
    if (!process.waitForStarted(-1)) {
        result.startError = process.errorString();
        return result;
    }
    result.started = true;

    bool collecting = true;
    char buffer[kToolReadChunk];
    while (collecting) {
        if (process.bytesAvailable() == 0) {
            if (process.state() != QProcess::Running) break;
            if (!process.waitForReadyRead(-1) && process.bytesAvailable() == 0) {
                // Ended (or its pipe broke): whatever it wrote last is read with its end.
                process.waitForFinished(-1);
                if (process.bytesAvailable() == 0) break;
            }
            continue;
        }
        const qint64 n = process.read(buffer, sizeof buffer);
        if (n <= 0) break;
        result.output.append(buffer, n);
        ++result.chunks;
        if (keepReading && !keepReading(result.output)) collecting = false;
    }
    // Output after the reader stopped is dropped; the tool still runs to its end.
    while (process.state() != QProcess::NotRunning) {
        process.waitForFinished(-1);
        process.readAll();
    }
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    result.exitCode = result.crashed ? -1 : process.exitCode();
    return result;
}

int RunConsoleCommand(IToolRunOwner& owner, const ToolCommand& command, QString& output)
{
    const bool enteringFastboot = owner.RunningOperation() == kOpEnterFastboot;
    // Entering fastboot mode reads adb's first answer only: it comes at once when there is one.
    const ToolProcessResult run = RunToolProcess(command, [enteringFastboot](const QByteArray& soFar) {
        return !enteringFastboot || withoutServerNotices(soFar).isEmpty();
    });
    if (!run.started) {
        reportNotStarted(command, run.startError);
        owner.OnCommandFinished(false);
        return -1;
    }
    // The local tools write the system's own encoding.
    output = QString::fromUtf8(run.output);

    bool succeeded = run.succeeded();
    const QByteArray answer = enteringFastboot ? withoutServerNotices(run.output) : run.output;
    if (enteringFastboot && answer.startsWith("error:")) {
        qor::AfxMessageBox(language_loadstringa("IDS_STRING_USBUNCONNECTTED"), MB_OK);
        succeeded = false;
    } else if (!succeeded) {
        reportFailure(command, output);
    } else if (enteringFastboot && answer.isEmpty()) {
        owner.OnFastbootEntered();
    }
    owner.OnCommandFinished(succeeded);
    return 0;
}
