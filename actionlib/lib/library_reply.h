// Reading the replies of the library web service into items and results (internal to
// QORActionLib). No network here: library_web_api.h sends the requests and hands the bytes over.
//
// Rules:
// - data/size are the reply bytes as received, or null/0 when the request failed. Nothing here
//   throws, whatever the bytes are; safe on any thread.
// - A reply is usable when, cut at its first NUL byte, it is valid UTF-8 and parses as JSON
//   whose root is an object or an array with at least one member. Otherwise the reader gives
//   its operation's failure result and leaves the caller's list as it was.
// - Members: a text that is absent or not a JSON string reads as ""; a number of any JSON kind
//   (integer, real, bool) is truncated towards zero and held to the field's range; any other
//   kind reads as 0.
#pragma once

#include "common/actionlib.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

// Action list: "totalPage", when present, goes to totalPages; the usable elements of "models"
// are appended to list in reply order. 1 for a usable reply; 0 otherwise, with totalPages 0.
int ReadActionListReply(const char* data, size_t size, std::vector<ActItemData>& list, int& totalPages);
// App list: every element of "models" is appended, each with nType = appType. 1 / 0 as above.
int ReadAppListReply(const char* data, size_t size, int appType, std::vector<ActItemData>& list);
// Detail: "actionPraiseTime" and "isPraise" of the object "models", each stored only when
// present. 1 for a usable reply, else 0.
int ReadActionDetailReply(const char* data, size_t size, int& praiseCount, int& praised);
// Praise: 1 when "status" is a non-zero number, true, a non-empty text, array or object; else 0.
int ReadPraiseReply(const char* data, size_t size);

// The collection requests and their results ("info", compared ignoring case).
enum class CollectRequest {
    Add,    // "0000" 1, "4200" 0, else -1
    Cancel, // "0000" 1, else -1
    Find,   // "0000" with a non-empty array or object "models" 1, "4200" 0, else -1
};
int ReadCollectReply(CollectRequest request, const char* data, size_t size);

// "%Y-%m-%d %H:%M:%S" in local time of a time in milliseconds since 1970-01-01 UTC (seconds
// truncated towards zero); empty when the local time cannot be had.
QString PublishTimeText(int64_t milliseconds);
