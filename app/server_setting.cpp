/*
 * Builds the service address from the INI file, reading it again on each call, with a fallback at
 * each level.
 */
#include "app/server_setting.h"

#include "platform/ini.h"

namespace qor
{

QString DefaultServiceAddress(const QString& configPath)
{
    QString host = GetPrivateProfileString(QStringLiteral("ActionLibrary"), QStringLiteral("Host"), QString(),
                                           configPath);
    // An empty "Host=" counts as missing too.
    if (host.isEmpty()) host = QStringLiteral("localhost");
    return QStringLiteral("http://%1:8080").arg(host);
}

QString ReadServerSetting(const QString& configPath)
{
    QString value = GetPrivateProfileString(QStringLiteral("Config"), QStringLiteral("Server"),
                                            DefaultServiceAddress(configPath), configPath)
                        .left(kServerSettingMaxChars);
    if (value.endsWith(QLatin1Char('/'))) value.chop(1);
    return value;
}

} // namespace qor
