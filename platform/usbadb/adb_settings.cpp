/*
 * Builds the adb settings from the program folder and the configuration file, and offers two
 * independent checks, one on the adb file and one on a component name.
 */
#include "platform/usbadb/adb_settings.h"

#include "platform/ini.h"
#include "platform/paths.h"

#include <QFile>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

namespace qor::usbadb
{

AdbSettings AdbSettings::load()
{
    AdbSettings s;
    s.adbPath = programPath(QStringLiteral("fastbootfile/adb"));
    const QString ini = configIniPath();
    const QString section = QStringLiteral("Adb");
    const int port = GetPrivateProfileInt(section, QStringLiteral("ServerPort"), kDefaultAdbServerPort, ini);
    // A port outside 1 to 65535, such as 70000, is replaced by the default, not clamped.
    s.serverPort = port > 0 && port < 65536 ? port : kDefaultAdbServerPort;
    s.robotService =
        GetPrivateProfileString(section, QStringLiteral("RobotService"), QString(), ini).trimmed();
    return s;
}

bool adbRunnable(const QString& adbPath)
{
    const QByteArray path = QFile::encodeName(adbPath);
    struct stat st;
    // access alone would accept a directory, where the execute bit means permission to search it.
    return ::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.constData(), X_OK) == 0;
}

bool isValidComponentName(const QString& component)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_.]*/[A-Za-z0-9_.]+$"));
    return re.match(component).hasMatch();
}

} // namespace qor::usbadb
