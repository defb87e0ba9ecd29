#include "login/user_reply.h"

#include <json/reader.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>

namespace
{

bool statusIsTrue(const Json::Value& status)
{
    if (status.isBool()) return status.asBool();
    if (status.isNumeric()) return status.asDouble() != 0.0;
    if (status.isString()) {
        // A service that writes its flag as a text means the word: "false" (in any letter case)
        // and "0" refuse.
        std::string text = status.asString();
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
        return !text.empty() && text != "0" && text != "false";
    }
    // A non-empty array or object counts as true, null as false.
    return (status.isArray() || status.isObject()) && !status.empty();
}

// Leading blanks, an optional sign, then digits up to the first other character; false when
// no digit comes. Values past the int range stop at its ends.
bool readDecimal(const std::string& text, int* out)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<long long>(value * 10 + (text[i] - '0'), 1LL + INT_MAX);
    value = negative ? -value : value;
    *out = int(std::clamp<long long>(value, INT_MIN, INT_MAX));
    return true;
}

bool readInfo(const Json::Value& info, int* out)
{
    if (info.isString()) return readDecimal(info.asString(), out);
    if (info.isInt()) {
        *out = info.asInt();
        return true;
    }
    return false;
}

} // namespace

UserReply ReadUserReply(const char* data, size_t size)
{
    UserReply reply;
    if (!data || size == 0) return reply;
    reply.kind = UserReply::Unreadable;
    try {
        Json::CharReaderBuilder builder;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        Json::Value root;
        std::string errors;
        if (!reader->parse(data, data + size, &root, &errors) || !root.isObject() || root.empty())
            return reply;
        const Json::Value& read = root;
        reply.status = statusIsTrue(read["status"]);
        reply.hasInfo = readInfo(read["info"], &reply.info);
        reply.root = std::move(root);
        reply.kind = UserReply::Readable;
    } catch (const std::exception&) {
        reply = UserReply();
        reply.kind = UserReply::Unreadable;
    }
    return reply;
}
