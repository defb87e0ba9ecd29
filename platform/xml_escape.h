// XML escaping of text for a writer that builds its XML by hand.
//
// Rules: & < > and " always become entities; control characters other than tab, line feed and
// carriage return are left out (XML 1.0 cannot carry them); every other byte, UTF-8 or code-page
// text included, is copied as it is.
#pragma once

#include "platform/platform_export.h"

#include <string>
#include <string_view>

namespace qor
{

// What a writer spells differently: the apostrophe and the three white-space controls.
struct XmlEscaping {
    bool apostrophe = false; // ' as &apos; (a value may stand in single quotes)
    // The reference each becomes; null: the character is copied.
    const char* tab = nullptr;
    const char* lineFeed = nullptr;
    const char* carriageReturn = nullptr;
};

// A value in double quotes whose tabs and line breaks must survive a reader's normalisation of
// attribute values: they go as character references.
inline constexpr XmlEscaping kXmlAttributeValue{false, "&#x9;", "&#xA;", "&#xD;"};
// Character data, or a value in either quotes: tab and line feed as they are, the carriage return
// as a reference (a reader would turn it into a line feed).
inline constexpr XmlEscaping kXmlText{true, nullptr, nullptr, "&#13;"};

QOR_PLATFORM_EXPORT std::string xmlEscaped(std::string_view text, const XmlEscaping& how);

} // namespace qor
