// The names a shared library exports (nm -D --defined-only), for tests that check a library
// exports its factory and nothing else.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

namespace qor::testing
{

// Empty when nm cannot be run or fails; the caller's comparison then shows what was expected.
inline QStringList exportedSymbols(const QString& libraryPath)
{
    QProcess nm;
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), libraryPath});
    if (!nm.waitForFinished(30000) || nm.exitCode() != 0) return {};
    QStringList names;
    for (const QByteArray& line : nm.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() == 3) names << QString::fromLatin1(fields[2]);
    }
    return names;
}

} // namespace qor::testing
