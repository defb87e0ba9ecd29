/*
 * Turns raw reply bytes into item lists, counters and small result codes. Each reader hands a
 * lambda to readReply, which parses the bytes through readRoot and runs the lambda only on a
 * usable root. The lambdas fetch fields through member, text and the number helpers, which answer
 * absent or wrongly typed fields with neutral values, so a reader need not check each one. The
 * list readers collect items in a local vector and append to the caller's list as their last step,
 * so an exception while reading items leaves that list alone.
 */
#include "actionlib/lib/library_reply.h"

#include "actionlib/web/web_text.h"

#include <json/reader.h>
#include <json/value.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>

namespace
{

// The root of a usable reply, or nothing.
std::optional<Json::Value> readRoot(const char* data, size_t size)
{
    if (!data || size == 0) return std::nullopt;
    std::string_view bytes(data, size);
    // The cut comes before the UTF-8 check, so what follows a NUL may be anything: of {"a":1} plus
    // a NUL and three more bytes, the first 7 are read. Without a NUL, find gives npos and
    // everything is kept.
    bytes = bytes.substr(0, bytes.find('\0'));
    QString checked;
    // The conversion serves only as the UTF-8 check; parsing goes on with the original bytes.
    if (bytes.empty() || !Utf8ToWide(bytes, &checked)) return std::nullopt;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    // Nesting past the reader's limit throws; the caller catches.
    if (!reader->parse(bytes.data(), bytes.data() + bytes.size(), &root, &errors)) return std::nullopt;
    // A bare 5 parses but stops here, as do {} and []. A root of [1] passes; member then finds
    // nothing in it, so a list reader returns 1 and appends nothing.
    if (!(root.isObject() || root.isArray()) || root.empty()) return std::nullopt;
    return root;
}

// The member of an object, or null for anything else (jsoncpp throws on names of an array).
const Json::Value& member(const Json::Value& value, const char* name)
{
    // Static because the function returns a reference, which must stay valid after the call. A
    // found member is a reference into value, so value must outlive it.
    static const Json::Value none;
    if (!value.isObject()) return none;
    const Json::Value* found = value.find(name, name + std::char_traits<char>::length(name));
    return found ? *found : none;
}

QString text(const Json::Value& object, const char* name)
{
    const Json::Value& value = member(object, name);
    if (!value.isString()) return {};
    const char* begin = nullptr;
    const char* end = nullptr;
    // The pointer pair carries the length, so a string holding an escaped NUL is not cut there.
    value.getString(&begin, &end);
    return QString::fromUtf8(begin, end - begin);
}

// Any JSON number or bool, truncated towards zero and held to the 64-bit range; else 0.
int64_t number64(const Json::Value& value)
{
    switch (value.type()) {
    case Json::intValue:
        return value.asInt64();
    case Json::uintValue:
        // Held to the signed maximum before the cast, since a larger value would turn negative:
        // 18446744073709551615 gives 9223372036854775807.
        return int64_t(
            std::min<Json::UInt64>(value.asUInt64(), Json::UInt64(std::numeric_limits<int64_t>::max())));
    case Json::booleanValue:
        return value.asBool() ? 1 : 0;
    case Json::realValue: {
        const double real = std::trunc(value.asDouble());
        if (std::isnan(real)) return 0;
        // As a double this literal rounds up to 2^63, the first value that no longer fits, hence
        // >= and not >. Both bounds are tested before the cast because casting an out-of-range
        // double is undefined.
        if (real >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
        if (real <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
        return int64_t(real);
    }
    default:
        return 0;
    }
}

// Clamps in 64 bits before narrowing, so a large number never wraps: 3000000000 gives 2147483647.
int32_t number32(const Json::Value& value)
{
    return int32_t(std::clamp<int64_t>(number64(value), std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}

// Negative numbers become 0 and larger ones stop at the top: -5 gives 0, 4294967296 gives
// 4294967295.
uint32_t id32(const Json::Value& value)
{
    return uint32_t(std::clamp<int64_t>(number64(value), 0, std::numeric_limits<uint32_t>::max()));
}

// An explicit JSON null counts as absent. Readers use this to leave a caller's value alone where
// number32 would give 0.
bool present(const Json::Value& object, const char* name)
{
    return !member(object, name).isNull();
}

// The member names of an action or an app model.
struct ModelNames {
    const char* id;
    const char* name;
    const char* desc;
    const char* image;
    const char* video;
    const char* path;
    const char* time;
    const char* date;
};
// These names are matched exactly against the reply, so a respelled one would make its field read
// as "" or 0.
constexpr ModelNames kActionNames{"actionId",        "actionName", "actionDesciber", "actionImagePath",
                                  "actionVideoPath", "actionPath", "actionTime",     "actionDate"};
constexpr ModelNames kAppNames{"appId",        "appName", "appDesciber", "appImagePath",
                               "appVideoPath", "appPath", "appTime",     "appDate"};

// Leaves nType to the caller, as the two lists get it from different places. A model that is not
// an object still gives an item, with id and length 0.
ActItemData readItem(const Json::Value& model, const ModelNames& names)
{
    ActItemData item;
    item.nItemId = id32(member(model, names.id));
    // A picture is shown when there is one; the video only stands in for it.
    item.sImageUrl = text(model, names.image);
    if (item.sImageUrl.isEmpty()) item.sVideoUrl = text(model, names.video);
    item.sName = text(model, names.name);
    item.sDesc = text(model, names.desc);
    // Needs the 64-bit reader: in milliseconds, 32 bits would stop less than 25 days after the
    // start of 1970. An absent date reads as 0 and so shows that start in local time.
    item.sPublishTime = PublishTimeText(number64(member(model, names.date)));
    item.sDownloadUrl = text(model, names.path);
    item.nTimeLen = number32(member(model, names.time));
    return item;
}

// Runs read on a usable root; failure when the reply is not usable or reading throws.
template <typename Read> int readReply(const char* data, size_t size, int failure, Read read)
{
    // The block covers read as well as the parse, so an exception derived from std::exception in a
    // reader's lambda also ends as failure. The value is a parameter because the collection
    // replies fail with -1, the others with 0.
    try {
        const std::optional<Json::Value> root = readRoot(data, size);
        if (!root) return failure;
        return read(*root);
    } catch (const std::exception&) {
        return failure;
    }
}

// Numbers are not truncated here, so 0.5 is true although number32 would make it 0. For a string
// only the length counts: "0" and "false" are both true.
bool statusIsTrue(const Json::Value& status)
{
    switch (status.type()) {
    case Json::booleanValue:
        return status.asBool();
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue:
        return status.asDouble() != 0.0;
    case Json::stringValue: {
        const char* begin = nullptr;
        const char* end = nullptr;
        status.getString(&begin, &end);
        return end != begin;
    }
    case Json::arrayValue:
    case Json::objectValue:
        return !status.empty();
    default:
        return false;
    }
}

} // namespace

QString PublishTimeText(int64_t milliseconds)
{
    const int64_t seconds = milliseconds / 1000;
    // Matters where time_t is narrower than 64 bits; the cast below would then change the value.
    if (seconds < std::numeric_limits<time_t>::min() || seconds > std::numeric_limits<time_t>::max())
        return {};
    const time_t t = time_t(seconds);
    tm local{};
    // Writes into the caller's own tm, where localtime would share one buffer between threads.
    if (!localtime_r(&t, &local)) return {};
    char out[64];
    if (std::strftime(out, sizeof out, "%Y-%m-%d %H:%M:%S", &local) == 0) return {};
    return QString::fromLatin1(out);
}

int ReadActionListReply(const char* data, size_t size, std::vector<ActItemData>& list, int& totalPages)
{
    const int result = readReply(data, size, 0, [&](const Json::Value& root) {
        std::vector<ActItemData> items;
        const Json::Value& models = member(root, "models");
        if (models.isArray()) {
            for (const Json::Value& model : models) {
                const Json::Value& type = member(model, "actionType");
                // A type of -1 marks an element to skip, as does a missing one; -1.5 truncates to
                // -1 and is skipped too. A type sent as text, such as "3", reads as 0 and is kept.
                if (type.isNull() || number32(type) == -1) continue;
                ActItemData item = readItem(model, kActionNames);
                item.nType = number32(type);
                items.push_back(std::move(item));
            }
        }
        // Without the member the caller's number stays as it was, even though the result is 1.
        if (present(root, "totalPage")) totalPages = number32(member(root, "totalPage"));
        list.insert(list.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
        return 1;
    });
    // Also undoes a totalPages already stored above if appending the items then threw.
    if (result == 0) totalPages = 0;
    return result;
}

int ReadAppListReply(const char* data, size_t size, int appType, std::vector<ActItemData>& list)
{
    return readReply(data, size, 0, [&](const Json::Value& root) {
        std::vector<ActItemData> items;
        const Json::Value& models = member(root, "models");
        if (models.isArray()) {
            for (const Json::Value& model : models) {
                ActItemData item = readItem(model, kAppNames);
                // The type comes from the caller, and no element is skipped here, unlike in the
                // action list.
                item.nType = appType;
                items.push_back(std::move(item));
            }
        }
        list.insert(list.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
        return 1;
    });
}

int ReadActionDetailReply(const char* data, size_t size, int& praiseCount, int& praised)
{
    return readReply(data, size, 0, [&](const Json::Value& root) {
        const Json::Value& models = member(root, "models");
        const bool hasCount = present(models, "actionPraiseTime");
        const bool hasPraised = present(models, "isPraise");
        // Both numbers are read before either output is written. A usable root without "models"
        // still returns 1 and changes neither.
        const int count = number32(member(models, "actionPraiseTime"));
        const int mine = number32(member(models, "isPraise"));
        if (hasCount) praiseCount = count;
        if (hasPraised) praised = mine;
        return 1;
    });
}

int ReadPraiseReply(const char* data, size_t size)
{
    return readReply(data, size, 0,
                     [](const Json::Value& root) { return statusIsTrue(member(root, "status")) ? 1 : 0; });
}

int ReadCollectReply(CollectRequest request, const char* data, size_t size)
{
    return readReply(data, size, -1, [request](const Json::Value& root) {
        // Only a JSON string can match a code: a numeric "info" reads as "" and ends in -1.
        const QString info = text(root, "info");
        const bool ok = info.compare(QLatin1String("0000"), Qt::CaseInsensitive) == 0;
        const bool notFound = info.compare(QLatin1String("4200"), Qt::CaseInsensitive) == 0;
        switch (request) {
        case CollectRequest::Add:
            return ok ? 1 : notFound ? 0 : -1;
        case CollectRequest::Cancel:
            return ok ? 1 : -1;
        case CollectRequest::Find: {
            const Json::Value& models = member(root, "models");
            // An empty "models" with "0000" gives -1, not 0; for Find, 0 comes from "4200" alone.
            const bool found = (models.isArray() || models.isObject()) && !models.empty();
            return ok && found ? 1 : notFound ? 0 : -1;
        }
        }
        // Reached only when request holds none of the enumerators.
        return -1;
    });
}
