// The language of the program: chosen at start-up from "Robot/Config.ini" (or the system
// language), its texts installed from "Robot/strings.xml", and the resource library QORLChs.
#pragma once

#include "platform/uibase/resources.h"

#include <QLocale>
#include <QString>

// The resource library's module, kept for the life of the process (null when it did not load).
extern HINSTANCE g_hLanguageResource;

namespace qor
{

inline constexpr int kLanguageChinese = 1;
inline constexpr int kLanguageEnglish = 2;

// The language of a system locale: Chinese for any Chinese locale, English for every other
// one (a language without texts of its own reads English rather than empty captions).
int languageForLocale(const QLocale& locale);

// "Language" of section "Config" in configPath when the file has it and it is not -1 (used
// unchanged); otherwise the system locale's language, which is written back as "Language".
int decideLanguage(const QString& configPath, const QLocale& system);

} // namespace qor

// Loads "libQORLChs.so" from the program folder, keeps its module in g_hLanguageResource and
// hands it to language_init (null when the library is missing: nothing is reported).
void LoadLanguageResourceDll();

// LoadLanguageResourceDll, then a new table of "Robot/strings.xml" for languageId replaces the
// language manager's table (the new one is complete before the old one goes).
void InitLanguageStrings(int languageId);
