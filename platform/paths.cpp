/*
 * Builds paths on the executable's folder, or on an override that the mutex guards.
 */
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>

#include <mutex>

namespace qor
{
namespace
{
std::mutex g_mutex;
QString g_override;

QString executableDir()
{
    // Canonicalising follows the /proc link to the real binary, then absolutePath drops its name:
    // /opt/q/app gives /opt/q.
    static const QString dir =
        QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
    return dir;
}
} // namespace

QString programDir()
{
    std::lock_guard lk(g_mutex);
    return g_override.isEmpty() ? executableDir() : g_override;
}

QString programPath(const QString& relative)
{
    return programDir() + QLatin1Char('/') + relative;
}

QString configIniPath()
{
    return programPath(QStringLiteral("Robot/Config.ini"));
}

void setProgramDirForTesting(const QString& dir)
{
    std::lock_guard lk(g_mutex);
    // Made absolute now, so a later change of working directory cannot move it.
    g_override = dir.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
}

} // namespace qor
