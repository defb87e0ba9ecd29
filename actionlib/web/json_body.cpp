/*
 * Builds a JSON object directly as text, member by member. text and number both call name first,
 * which writes the separating comma, the quoted name and the colon, and then append the value. The
 * closing brace is never stored, so members can still be added after a call of str().
 */
#include "actionlib/web/json_body.h"

#include "platform/text.h"

#include <cstdio>

std::string JsonQuote(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size() + 2);
    out += '"';
    for (char c : utf8) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            // The cast matters where char is signed: a UTF-8 byte such as 0xE5 is negative there
            // and would be taken for a control character.
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(static_cast<unsigned char>(c)));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

void JsonBody::name(std::string_view name)
{
    // m_members starts as the lone opening brace, so size 1 means no member yet.
    if (m_members.size() > 1) m_members += ',';
    m_members += JsonQuote(name);
    m_members += ':';
}

JsonBody& JsonBody::text(std::string_view name, const QString& value)
{
    this->name(name);
    m_members += JsonQuote(qor::toUtf8(value));
    return *this;
}

JsonBody& JsonBody::number(std::string_view name, int64_t value)
{
    this->name(name);
    m_members += std::to_string(value);
    return *this;
}
