/*
 * Settles the language at program start: a stored value wins, otherwise the system locale decides
 * and its result is stored for later starts.
 */
#include "app/language_startup.h"

#include "uibase/helpers.h"

#include <QFileInfo>

namespace qor
{

int languageForLocale(const QLocale& locale)
{
    return locale.language() == QLocale::Chinese ? kLanguageChinese : kLanguageEnglish;
}

int decideLanguage(const QString& configPath, const QLocale& system)
{
    if (QFileInfo::exists(configPath)) {
        const int stored = ReadIniInt(QStringLiteral("Config"), QStringLiteral("Language"), -1, configPath);
        // A missing key also reads as -1, so both cases go on to the locale.
        if (stored != -1) return stored;
    }
    const int id = languageForLocale(system);
    WriteIniInt(QStringLiteral("Config"), QStringLiteral("Language"), id, configPath);
    return id;
}

} // namespace qor
