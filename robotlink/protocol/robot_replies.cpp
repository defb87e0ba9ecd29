/*
 * Turns the payloads of robot replies into typed records. Each reader unpacks the payload through
 * Reply, sets or keeps defaults, then takes the fields by position with the small typed helpers. A
 * missing field keeps its default, while a present field of the wrong type or range drops the
 * whole reply. The texts are converted to QString before the unpacked object goes away, so the
 * results stand on their own.
 */
#include "robotlink/protocol/robot_replies.h"

#include "platform/text.h"
#include "robotlink/protocol/rawpack.h"

#include <limits>
#include <string_view>

namespace robotwire
{

namespace
{

constexpr int32_t kDefaultPort = 6010;
const char* const kDefaultFilePath = "1.qor";
const char* const kDefaultAddress = "192.168.1.1";

// The elements of the reply's array, or nothing when the payload is not one array.
struct Reply {
    // Owns the unpacked objects that items points into. Views obtained through readText must be
    // converted while this Reply is alive.
    msgpack::object_handle handle;
    const msgpack::object* items = nullptr;
    uint32_t size = 0;

    bool read(const uint8_t* payload, size_t n)
    {
        // An empty array is a success with size 0; it is up to each reader what that means.
        if (!unpackRawOnly(payload, n, handle) || handle.get().type != msgpack::type::ARRAY) return false;
        items = handle.get().via.array.ptr;
        size = handle.get().via.array.size;
        return true;
    }
    // Must be asked before items[i] is touched, as robots may send fewer elements than the record
    // has fields.
    bool has(uint32_t i) const { return i < size; }
};

bool readText(const msgpack::object& o, std::string_view& out)
{
    if (o.type != msgpack::type::STR) return false;
    out = std::string_view(o.via.str.ptr, o.via.str.size);
    return true;
}

// Accepts an integer within lo to hi, both included. hi must not be negative, because it is
// compared as an unsigned number.
bool readInt(const msgpack::object& o, int64_t lo, int64_t hi, int64_t& out)
{
    if (o.type == msgpack::type::POSITIVE_INTEGER) {
        // Tested before the cast: a value above the int64 range would otherwise turn negative and
        // could pass as a small number.
        if (o.via.u64 > uint64_t(hi)) return false;
        out = int64_t(o.via.u64);
    } else if (o.type == msgpack::type::NEGATIVE_INTEGER) {
        if (o.via.i64 < lo) return false;
        out = o.via.i64;
    } else {
        return false;
    }
    // Checks the bound not yet tested: lo for a positive value, hi for a negative one.
    return out >= lo && out <= hi;
}

// out is written only on success, so a failed read leaves a default in place.
bool readInt32(const msgpack::object& o, int32_t& out)
{
    int64_t v;
    if (!readInt(o, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), v))
        return false;
    out = int32_t(v);
    return true;
}

bool readBool(const msgpack::object& o, bool& out)
{
    if (o.type != msgpack::type::BOOLEAN) return false;
    out = o.via.boolean;
    return true;
}

// Cuts a text to `units` UTF-16 units without splitting a surrogate pair.
QString cut(QString s, int units)
{
    // With units 49 and a surrogate pair at units 49 and 50, truncating leaves half a pair at the
    // end, so that unit goes too and 48 remain.
    if (s.size() > units) {
        s.truncate(units);
        if (!s.isEmpty() && s.back().isHighSurrogate()) s.chop(1);
    }
    return s;
}

QString robotText(std::string_view utf8)
{
    return cut(qor::fromUtf8(utf8), kRobotTextMaxUnits);
}

// A text field: keeps the default when absent, fails when not a raw.
bool textField(const Reply& r, uint32_t i, QString& out)
{
    if (!r.has(i)) return true;
    std::string_view t;
    if (!readText(r.items[i], t)) return false;
    out = robotText(t);
    return true;
}

bool intField(const Reply& r, uint32_t i, int32_t& out)
{
    // An absent element counts as success and leaves out untouched, so the caller must have set
    // the default beforehand.
    return !r.has(i) || readInt32(r.items[i], out);
}

} // namespace

std::optional<int16_t> readLoginReply(const uint8_t* payload, size_t size)
{
    Reply r;
    if (!r.read(payload, size)) return std::nullopt;
    if (!r.has(0)) return int16_t(-1);
    int64_t v;
    // The range check drops a result such as 40000, which a bare cast to int16 would turn into
    // -25536.
    if (!readInt(r.items[0], std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max(), v))
        return std::nullopt;
    return int16_t(v);
}

std::optional<FileSendTarget> readSendFileReply(const uint8_t* payload, size_t size)
{
    Reply r;
    if (!r.read(payload, size)) return std::nullopt;
    FileSendTarget t;
    // Defaults go in before the fields are read: [7000] gives port 7000 with the default path and
    // address.
    t.port = kDefaultPort;
    t.filePath = QString::fromLatin1(kDefaultFilePath);
    t.address = QString::fromLatin1(kDefaultAddress);
    if (!intField(r, 0, t.port) || !textField(r, 1, t.filePath) || !textField(r, 2, t.address))
        return std::nullopt;
    return t;
}

std::optional<std::list<QString>> readNameList(const uint8_t* payload, size_t size)
{
    Reply r;
    if (!r.read(payload, size)) return std::nullopt;
    std::list<QString> names;
    for (uint32_t i = 0; i < r.size; ++i) {
        std::string_view t;
        // One element that is not a raw drops the whole list, so a caller never gets a partial
        // one.
        if (!readText(r.items[i], t)) return std::nullopt;
        names.push_back(robotText(t));
    }
    return names;
}

std::optional<DeleteActionReply> readDeleteActionReply(const uint8_t* payload, size_t size)
{
    Reply r;
    if (!r.read(payload, size)) return std::nullopt;
    DeleteActionReply d;
    if (!textField(r, 0, d.text) || !intField(r, 1, d.code)) return std::nullopt;
    return d;
}

std::optional<std::vector<WifiInfo>> readWifiList(const uint8_t* payload, size_t size)
{
    Reply r;
    if (!r.read(payload, size)) return std::nullopt;
    std::vector<WifiInfo> list;
    list.reserve(r.size);
    for (uint32_t i = 0; i < r.size; ++i) {
        const msgpack::object& e = r.items[i];
        // An empty inner array is accepted and yields an entry with default values.
        if (e.type != msgpack::type::ARRAY) return std::nullopt;
        const msgpack::object* f = e.via.array.ptr;
        const uint32_t n = e.via.array.size;
        WifiInfo w;
        std::string_view t;
        if (n > 0) {
            if (!readText(f[0], t)) return std::nullopt;
            // Cutting to one unit less than the field leaves room at its end, and cut keeps a
            // surrogate pair whole.
            qor::copyToFixed(w.name, WifiInfo::kTextUnits, cut(qor::fromUtf8(t), WifiInfo::kTextUnits - 1));
        }
        if (n > 1 && !readInt32(f[1], w.value)) return std::nullopt;
        if (n > 2) {
            if (!readText(f[2], t)) return std::nullopt;
            // The third element is decoded from the ANSI code page, unlike the name in the same
            // entry, which is UTF-8. Swapping the two garbles any text beyond ASCII.
            qor::copyToFixed(w.text, WifiInfo::kTextUnits, cut(qor::fromAnsi(t), WifiInfo::kTextUnits - 1));
        }
        bool flag = false;
        if (n > 3 && !readBool(f[3], flag)) return std::nullopt;
        w.flag = flag ? 1 : 0;
        list.push_back(w);
    }
    return list;
}

std::optional<MotorAngleReply> readMotorAngleReply(const uint8_t* payload, size_t size)
{
    Reply r;
    if (!r.read(payload, size)) return std::nullopt;
    int32_t id = 0, angle = 0, third = 0;
    // The third value is not returned, but it is still read so that a wrong type there drops the
    // reply.
    if (!intField(r, 0, id) || !intField(r, 1, angle) || !intField(r, 2, third)) return std::nullopt;
    // Keeps only the low byte of the angle: 300 becomes 44 and -1 becomes 255.
    return MotorAngleReply{uint32_t(id), uint8_t(angle & 0xFF)};
}

std::optional<FileFetchSource> readFetchReply(const uint8_t* payload, size_t size)
{
    Reply r;
    if (!r.read(payload, size)) return std::nullopt;
    FileFetchSource s;
    s.port = kDefaultPort;
    s.filePath = QString::fromLatin1(kDefaultFilePath);
    s.address = QString::fromLatin1(kDefaultAddress);
    bool flag = false;
    // The flag is checked for its type and then discarded. Its presence is tested first because a
    // shorter array has no items[4].
    if (!intField(r, 0, s.port) || !intField(r, 1, s.fileSize) || !textField(r, 2, s.filePath) ||
        !textField(r, 3, s.address) || (r.has(4) && !readBool(r.items[4], flag)))
        return std::nullopt;
    s.filePath.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return s;
}

std::optional<QString> readVersionReply(const uint8_t* payload, size_t size)
{
    Reply r;
    if (!r.read(payload, size)) return std::nullopt;
    int64_t ignored;
    // The number is not used, yet 300 or -1 here still drops the reply, since the field must fit 0
    // to 255.
    if (r.has(0) && !readInt(r.items[0], 0, 255, ignored)) return std::nullopt;
    QString text;
    std::string_view t;
    if (r.has(1)) {
        if (!readText(r.items[1], t)) return std::nullopt;
        // Converted directly and not through robotText, so this text is not cut to
        // kRobotTextMaxUnits.
        text = qor::fromAnsi(t);
    }
    return text;
}

std::optional<RobotAnswer> readRobotAnswer(const uint8_t* payload, size_t size)
{
    Reply r;
    if (!r.read(payload, size)) return std::nullopt;
    RobotAnswer a;
    // The order of this table is the order of the elements on the wire.
    QString* fields[] = {&a.name, &a.version, &a.address, &a.mac};
    // Stops at the fourth element or at the first missing one; fields not reached stay empty.
    for (uint32_t i = 0; i < 4 && r.has(i); ++i) {
        std::string_view t;
        if (!readText(r.items[i], t)) return std::nullopt;
        *fields[i] = qor::fromAnsi(t);
    }
    return a;
}

} // namespace robotwire
