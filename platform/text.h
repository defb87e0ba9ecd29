// Text conversions: the ANSI code page (CP936/GBK) used by records, the robot wire and XMPP
// stanzas; UTF-8; and fixed-size UTF-16 fields of records.
#pragma once

#include "platform/platform_export.h"

#include <QString>

#include <cstddef>
#include <string>
#include <string_view>

namespace qor
{

// Characters CP936 cannot hold become '?'.
QOR_PLATFORM_EXPORT std::string toAnsi(const QString& s);
// Bytes that are not valid CP936 become U+FFFD.
QOR_PLATFORM_EXPORT QString fromAnsi(std::string_view bytes);

QOR_PLATFORM_EXPORT std::string toUtf8(const QString& s);
QOR_PLATFORM_EXPORT QString fromUtf8(std::string_view bytes);

QOR_PLATFORM_EXPORT std::u16string toU16(const QString& s);
QOR_PLATFORM_EXPORT QString fromU16(std::u16string_view s);

// Copies s into a field of `units` UTF-16 units: at most units - 1 units of text, then a
// terminator; the rest of the field is zeroed. Nothing is written when units is 0.
QOR_PLATFORM_EXPORT void copyToFixed(char16_t* field, size_t units, const QString& s);
// Reads a field of `units` units up to its first terminator (or the whole field when none).
QOR_PLATFORM_EXPORT QString fromFixed(const char16_t* field, size_t units);

} // namespace qor
