// Paths beside the program, integer INI values and the ANSI conversion that callers of the UI
// base library use.
#pragma once

#include "uibase/uibase_export.h"

#include <QString>

#include <cstddef>

// The buffer size (in units) that callers give for a path.
inline constexpr size_t QOR_MAX_PATH = 260;

// The program folder with its trailing "/" followed by relativePath ("\" is read as "/", and a
// folder or file that exists under another case is written as it exists, so "robot\config.ini"
// names "Robot/Config.ini"). An empty relative path gives the folder alone. At most
// outUnits - 1 units are written, then a terminator.
QOR_UIBASE_EXPORT void GetFileNameFromExePath(const char16_t* relativePath, char16_t* out,
                                              size_t outUnits = QOR_MAX_PATH);
QOR_UIBASE_EXPORT QString GetFileNameFromExePath(const QString& relativePath);

// The key's leading decimal number ("12abc" reads 12); def when the file or key is missing.
QOR_UIBASE_EXPORT int ReadIniInt(const QString& section, const QString& key, int def, const QString& file);
// Stores the value in decimal, creating the file (and its folder) when missing. False when the
// file cannot be written.
QOR_UIBASE_EXPORT bool WriteIniInt(const QString& section, const QString& key, int value,
                                   const QString& file);

// text (null-terminated UTF-16) in the ANSI code page (CP936) into out: at most outBytes - 1
// bytes of whole characters, then a terminator. Nothing is written when outBytes is 0.
QOR_UIBASE_EXPORT void QOR_W2A(const char16_t* text, char* out, size_t outBytes = QOR_MAX_PATH);
