// Reading a reply of the user web service (internal to QORLogin).
#pragma once

#include <json/value.h>

#include <cstddef>

struct UserReply {
    enum Kind {
        NoReply,    // the request failed: no connection, a status other than 200, an empty body
        Unreadable, // not JSON, or not an object with at least one member
        Readable,
    };
    Kind kind = NoReply;
    // "status" is true as JSON true, a non-zero number, a non-empty array or object, or a
    // non-empty text other than "false" (any letter case) and "0" (those are refusals).
    bool status = false;
    // "info" as a decimal text read the way atoi reads it (a JSON integer is taken as it is);
    // hasInfo is false when it is missing or holds no number.
    bool hasInfo = false;
    int info = 0;
    Json::Value root; // the whole reply when Readable
};

// data: the reply bytes as received, or null when the request failed. Never throws.
UserReply ReadUserReply(const char* data, size_t size);
