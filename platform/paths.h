// The program folder (the folder of the running executable) and paths built from it.
#pragma once

#include "platform/platform_export.h"

#include <QString>

namespace qor
{

// Absolute, with "/" separators and no trailing "/".
QOR_PLATFORM_EXPORT QString programDir();
// programDir() + "/" + relative ("Robot/Config.ini", "Music", ...).
QOR_PLATFORM_EXPORT QString programPath(const QString& relative);
// "Robot/Config.ini" under the program folder.
QOR_PLATFORM_EXPORT QString configIniPath();

// Tests point the program folder elsewhere; an empty path restores the executable's folder.
QOR_PLATFORM_EXPORT void setProgramDirForTesting(const QString& dir);

} // namespace qor
