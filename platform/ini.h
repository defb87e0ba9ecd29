// INI files with the semantics of the platform's private-profile functions: section and key
// names are case-insensitive, a missing file, section or key gives the default, and writing
// creates the file, section and key while every other line stays as it was. Files are UTF-8.
#pragma once

#include "platform/platform_export.h"

#include <QString>

namespace qor
{

// The value with blanks around it and one pair of matching quotes removed; def when absent.
QOR_PLATFORM_EXPORT QString GetPrivateProfileString(const QString& section, const QString& key,
                                                    const QString& def, const QString& path);
// The leading decimal number of the value ("12abc" is 12, "abc" is 0); def when absent.
QOR_PLATFORM_EXPORT int GetPrivateProfileInt(const QString& section, const QString& key, int def,
                                             const QString& path);
// A null value deletes the key; a null key deletes the section. False when the file cannot be written.
QOR_PLATFORM_EXPORT bool WritePrivateProfileString(const QString& section, const QString& key,
                                                   const QString& value, const QString& path);

} // namespace qor
