// Text conversions of the web layer: UTF-8 (web bodies), UTF-16 (QString) and the ANSI code
// page (CP936). Each returns false with an empty result when the input cannot be converted.
#pragma once

#include <QString>

#include <string>
#include <string_view>

// Empty input gives an empty text and true; bytes that are not valid UTF-8 give false.
bool Utf8ToWide(std::string_view utf8, QString* out);
// Characters the code page cannot hold become '?', as the system conversion does.
bool WideToAnsi(const QString& text, std::string* out);
// Utf8ToWide, then WideToAnsi; the first failure gives false and an empty result.
bool Utf8ToAnsi(std::string_view utf8, std::string* out);
std::string CStringToAnsi(const QString& text);
