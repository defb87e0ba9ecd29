// The language the program starts in: chosen from "Robot/Config.ini" or the system language.
// Its texts and the resource library QORLChs are installed by InitLanguageStrings
// (uibase/language.h).
#pragma once

#include "uibase/language.h"

#include <QLocale>
#include <QString>

namespace qor
{

// The language of a system locale: Chinese for any Chinese locale, English for every other
// one (a language without texts of its own reads English rather than empty captions).
int languageForLocale(const QLocale& locale);

// "Language" of section "Config" in configPath when the file has it and it is not -1 (used
// unchanged); otherwise the system locale's language, which is written back as "Language".
int decideLanguage(const QString& configPath, const QLocale& system);

} // namespace qor
