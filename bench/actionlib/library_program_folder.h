// The library benches' program folder: bin/ inside dir with the shipped library pictures under
// Robot/images, made the program's folder. Offscreen unless the caller chose a platform.
#pragma once

#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

inline void useLibraryProgramFolder(const QTemporaryDir& dir, const char* pictures)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const QString program = dir.filePath(QStringLiteral("bin"));
    QDir().mkpath(program + QStringLiteral("/Robot/images"));
    const QDir from(QString::fromUtf8(pictures));
    for (const QString& name : from.entryList(QDir::Files))
        QFile::copy(from.filePath(name), program + QStringLiteral("/Robot/images/") + name);
    qor::setProgramDirForTesting(program);
}
