/*
 * Reads the [Xmpp] section of the configuration file into a fresh XmppSettings on each call,
 * keeping no state between calls.
 */
#include "robotlink/xmpp/xmpp_settings.h"

#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <QDir>
#include <QFileInfo>

XmppSettings loadXmppSettings()
{
    const QString ini = qor::configIniPath();
    const QString section = QStringLiteral("Xmpp");
    // A missing key reads as empty text; an empty RobotDomain later leaves the robot without a
    // JID.
    auto text = [&](const char* key) {
        return qor::GetPrivateProfileString(section, QLatin1String(key), QString(), ini);
    };
    XmppSettings s;
    s.host = qor::toUtf8(text("Host"));
    s.port = qor::GetPrivateProfileInt(section, QStringLiteral("Port"), 5222, ini);
    s.robotDomain = qor::toUtf8(text("RobotDomain"));
    const QString ca = text("CaFile");
    // With the ini at /a/Config.ini, "ca.pem" becomes "/a/ca.pem".
    if (!ca.isEmpty()) s.caFile = QDir::isAbsolutePath(ca) ? ca : QFileInfo(ini).absoluteDir().filePath(ca);
    s.stanzaId = qor::toUtf8(text("StanzaId"));
    s.controlWord = text("ControlWord");
    return s;
}
