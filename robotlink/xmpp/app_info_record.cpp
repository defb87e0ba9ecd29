/*
 * Converts two records to and from MessagePack arrays in which a field is known only by its
 * position. The writer's order and the reader's switch must therefore change together. Both
 * readers open the payload through readArray() and pass each element to a helper that checks its
 * type before storing it. One bad element discards the whole record, so callers get no half-read
 * result.
 */
#include "robotlink/xmpp/app_info_record.h"

#include "robotlink/protocol/rawpack.h"

#include <limits>

namespace robotwire
{

namespace
{

void packBool(Packer& pk, bool v)
{
    if (v)
        pk.pack_true();
    else
        pk.pack_false();
}

// The QByteArray constructor copies the bytes, so the result stays valid after the handle that
// owns the object is gone. The explicit size keeps embedded zero bytes.
bool readRaw(const msgpack::object& o, QByteArray& out)
{
    if (o.type != msgpack::type::STR) return false;
    out = QByteArray(o.via.str.ptr, int(o.via.str.size));
    return true;
}

bool readBool(const msgpack::object& o, bool& out)
{
    if (o.type != msgpack::type::BOOLEAN) return false;
    out = o.via.boolean;
    return true;
}

// msgpack keeps non-negative integers in u64 and negative ones in i64, so each sign has its own
// range check before the cast: 2147483647 and -2147483648 pass, while 2147483648 is refused
// instead of wrapping.
bool readInt32(const msgpack::object& o, int32_t& out)
{
    if (o.type == msgpack::type::POSITIVE_INTEGER) {
        if (o.via.u64 > uint64_t(std::numeric_limits<int32_t>::max())) return false;
        out = int32_t(o.via.u64);
        return true;
    }
    if (o.type == msgpack::type::NEGATIVE_INTEGER) {
        if (o.via.i64 < std::numeric_limits<int32_t>::min()) return false;
        out = int32_t(o.via.i64);
        return true;
    }
    return false;
}

// The elements of a payload that is one array, or nothing.
bool readArray(const uint8_t* payload, size_t size, msgpack::object_handle& handle,
               const msgpack::object*& items, uint32_t& count)
{
    // items points into memory owned by handle, which is why the caller supplies the handle and
    // must keep it alive while it reads the elements.
    if (!unpackRawOnly(payload, size, handle) || handle.get().type != msgpack::type::ARRAY) return false;
    items = handle.get().via.array.ptr;
    count = handle.get().via.array.size;
    return true;
}

} // namespace

msgpack::sbuffer packRobotAppInfo(const RobotAppInfo& info)
{
    msgpack::sbuffer buf;
    Packer pk(buf);
    // The header announces the element count up front, so the calls below must pack exactly that
    // many values.
    pk.pack_array(kRobotAppInfoFields);
    packRaw(pk, info.appName.constData(), size_t(info.appName.size()));
    packRaw(pk, info.text2.constData(), size_t(info.text2.size()));
    packRaw(pk, info.text3.constData(), size_t(info.text3.size()));
    packRaw(pk, info.text4.constData(), size_t(info.text4.size()));
    packRaw(pk, info.text5.constData(), size_t(info.text5.size()));
    packBool(pk, info.flag6);
    packRaw(pk, info.appUrl.constData(), size_t(info.appUrl.size()));
    packRaw(pk, info.data.constData(), size_t(info.data.size()));
    packBool(pk, info.flag9);
    packBool(pk, info.flag10);
    packBool(pk, info.flag11);
    pk.pack_int32(info.status);
    return buf;
}

std::optional<RobotAppInfo> readRobotAppInfo(const uint8_t* payload, size_t size)
{
    msgpack::object_handle handle;
    const msgpack::object* items = nullptr;
    uint32_t count = 0;
    if (!readArray(payload, size, handle, items, count)) return std::nullopt;
    RobotAppInfo info;
    QByteArray* const texts[] = {&info.appName, &info.text2, &info.text3, &info.text4, &info.text5};
    bool ok = true;
    // Testing ok first stops at the first bad element, so a later good one cannot hide the
    // failure. An array of 3 sets the first three texts; in an array of 14 the last two elements
    // are ignored.
    for (uint32_t i = 0; ok && i < count && i < uint32_t(kRobotAppInfoFields); ++i) {
        const msgpack::object& o = items[i];
        switch (i) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
            ok = readRaw(o, *texts[i]);
            break;
        case 5:
            ok = readBool(o, info.flag6);
            break;
        case 6:
            ok = readRaw(o, info.appUrl);
            break;
        case 7:
            ok = readRaw(o, info.data);
            break;
        case 8:
            ok = readBool(o, info.flag9);
            break;
        case 9:
            ok = readBool(o, info.flag10);
            break;
        case 10:
            ok = readBool(o, info.flag11);
            break;
        // Only index 11 gets here, since the loop ends at the field count.
        default:
            ok = readInt32(o, info.status);
            break;
        }
    }
    if (!ok) return std::nullopt;
    return info;
}

std::optional<FirmwareReply> readFirmwareReply(const uint8_t* payload, size_t size)
{
    msgpack::object_handle handle;
    const msgpack::object* items = nullptr;
    uint32_t count = 0;
    if (!readArray(payload, size, handle, items, count)) return std::nullopt;
    FirmwareReply reply;
    // The count is checked before each access, so [] gives 0 and 0, [5] gives 5 and 0, and
    // elements after the second are ignored without a type check.
    if (count > 0 && !readInt32(items[0], reply.first)) return std::nullopt;
    if (count > 1 && !readInt32(items[1], reply.second)) return std::nullopt;
    return reply;
}

} // namespace robotwire
