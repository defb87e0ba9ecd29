// The countries of the phone registration page: the language keys of their texts, and the dial
// code each text carries. A country text is its name followed by the code in parentheses, such
// as "China(+86)"; the name holds no "(".
//
// Rules: pure functions; any thread.
#pragma once

#include <QString>

#include <array>

inline constexpr int kCountryCount = 192;
extern const std::array<const char*, kCountryCount> kCountryKeys;

// The dial-code field's text for a country text: what follows the first "(", without its last
// character ("China(+86)" gives "+86"). Empty for an empty text or one without "(".
QString DialCodeOfCountry(const QString& countryText);
// The country code of a dial-code field's text: what follows its first "+" (the whole text when
// it has none); "86" when the field is empty.
QString ZoneCodeOfDialCode(const QString& dialCode);
