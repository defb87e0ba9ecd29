/*
 * Reads the settings through one helper whose default is an empty string, so callers can't tell a
 * missing key from an empty one.
 */
#include "actionlib/web/service_settings.h"

#include "platform/ini.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>

namespace
{
QString setting(const char* section, const char* key)
{
    return qor::GetPrivateProfileString(QLatin1String(section), QLatin1String(key), QString(),
                                        qor::configIniPath());
}
} // namespace

QString LibraryServiceHost()
{
    return setting("ActionLibrary", "Host");
}
QString LibraryServiceScheme()
{
    // Trimming comes before the empty test, so a value of blanks alone also gives http.
    const QString scheme = setting("ActionLibrary", "Scheme").trimmed().toLower();
    return scheme.isEmpty() ? QStringLiteral("http") : scheme;
}
QByteArray LibrarySignKey()
{
    return setting("ActionLibrary", "SignKey").toUtf8();
}
QByteArray UserSignKey()
{
    return setting("UserService", "SignKey").toUtf8();
}
QString WebCaFile()
{
    const QString file = setting("Web", "CaFile").trimmed();
    if (file.isEmpty() || QDir::isAbsolutePath(file)) return file;
    // A relative name is resolved against the ini file's folder, not the working directory.
    return QFileInfo(qor::configIniPath()).absoluteDir().filePath(file);
}
