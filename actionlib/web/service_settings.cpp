#include "actionlib/web/service_settings.h"

#include "platform/ini.h"
#include "platform/paths.h"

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
QByteArray LibrarySignKey()
{
    return setting("ActionLibrary", "SignKey").toUtf8();
}
QByteArray UserSignKey()
{
    return setting("UserService", "SignKey").toUtf8();
}
