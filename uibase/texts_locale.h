// The locale of the installed language texts, for sorting lists of them.
//
// Rules: user-interface thread, after the texts are installed (InitLanguageStrings).
#pragma once

#include "uibase/uibase_export.h"

#include <QLocale>

namespace qor
{

// Chinese, China while the Chinese texts are installed; English otherwise. Lists of texts sort
// with a collator of it, as a reader of that language sorts them.
QOR_UIBASE_EXPORT QLocale textsLocale();

} // namespace qor
