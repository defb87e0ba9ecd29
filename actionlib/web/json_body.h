// Request bodies of the web services: one JSON object whose members keep the order in which
// they are added (the services read them in a fixed order; jsoncpp's writer would sort them).
// Texts are written as UTF-8 JSON strings with the standard escapes (quotation mark, reverse
// solidus, control characters), so any value keeps the body one JSON object.
#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

class JsonBody
{
public:
    // name is a member name of our own (ASCII, written as given after escaping).
    JsonBody& text(std::string_view name, const QString& value);
    JsonBody& number(std::string_view name, int64_t value);
    // "{...}": the members so far; an object without members is "{}".
    std::string str() const { return m_members + '}'; }

private:
    void name(std::string_view name);

    std::string m_members = "{";
};

// value as a JSON string, quotes included.
std::string JsonQuote(std::string_view utf8);
