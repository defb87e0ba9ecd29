/*
 * Builds the escaped copy in one pass over the bytes, the caller's XmlEscaping choosing how the
 * apostrophe and the three white-space controls are spelled.
 */
#include "platform/xml_escape.h"

namespace qor
{

std::string xmlEscaped(std::string_view text, const XmlEscaping& how)
{
    std::string out;
    out.reserve(text.size() + text.size() / 32 + 8);
    const auto whiteSpace = [&out](char c, const char* reference) {
        if (reference)
            out += reference;
        else
            out += c;
    };
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            if (how.apostrophe)
                out += "&apos;";
            else
                out += c;
            break;
        case '\t':
            whiteSpace(c, how.tab);
            break;
        case '\n':
            whiteSpace(c, how.lineFeed);
            break;
        case '\r':
            whiteSpace(c, how.carriageReturn);
            break;
        default:
            // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would compare as
            // negative and be dropped with the control characters, whereas as 195 it passes.
            if (static_cast<unsigned char>(c) >= 0x20) out += c;
        }
    }
    return out;
}

} // namespace qor
