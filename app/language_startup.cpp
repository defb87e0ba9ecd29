#include "app/language_startup.h"

#include "platform/paths.h"
#include "platform/uibase/helpers.h"
#include "platform/uibase/language.h"

#include <QFileInfo>
#include <QLibrary>

HINSTANCE g_hLanguageResource = nullptr;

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
        if (stored != -1) return stored;
    }
    const int id = languageForLocale(system);
    WriteIniInt(QStringLiteral("Config"), QStringLiteral("Language"), id, configPath);
    return id;
}

} // namespace qor

void LoadLanguageResourceDll()
{
    using ModuleFn = HINSTANCE (*)();
    QLibrary library(qor::programPath(QStringLiteral("libQORLChs.so")));
    HINSTANCE module = nullptr;
    if (library.load()) // stays loaded for the life of the process
        if (auto fn = reinterpret_cast<ModuleFn>(library.resolve("QorResourceLibraryModule"))) module = fn();
    g_hLanguageResource = module;
    language_init(module);
}

void InitLanguageStrings(int languageId)
{
    LoadLanguageResourceDll();
    const QString path = GetFileNameFromExePath(QStringLiteral("Robot/strings.xml"));
    CLanguageMangr* manager = GetLanguageMangr();
    auto* table = new CLanguageStringTable(languageId, path);
    delete manager->m_pStringTable;
    manager->m_pStringTable = table;
}
