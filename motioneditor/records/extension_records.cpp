/*
 * Packs the settings of a time scale, an LED block and a music path into byte records and reads
 * them back. The LED and music records open with their own total length, which a read compares
 * with the length it is given before it takes any field. The time scale has no such word, so its
 * length alone tells which layout it is.
 */
#include "motioneditor/records/extension_records.h"

#include "common/byte_io.h"

namespace qor::records
{

namespace
{

// A record that starts with its own length: true when that word equals len and len >= minSize.
bool selfSized(ByteReader& r, int len, int minSize)
{
    // The size test comes first, so a short record is refused before its length word is read.
    uint32_t total = 0;
    return len >= minSize && r.u32(total) && total == uint32_t(len);
}

} // namespace

QByteArray TimeScaleRecord::toBytes() const
{
    ByteWriter w;
    w.i32(msPerCell);
    w.i32(cellCount);
    return w.take();
}

bool TimeScaleRecord::read(const char* data, int len)
{
    if (!data) return false;
    // A negative length becomes 0 here; cast straight to size_t it would turn into a huge one.
    ByteReader r(data, size_t(len > 0 ? len : 0));
    if (len >= kSize) {
        r.i32(msPerCell);
        r.i32(cellCount);
        return true;
    }
    if (len == kLegacySize) {
        int32_t total = 0;
        r.i32(total);
        // The short form holds only a total, split into cells of 20: 1010 gives 50 cells and the
        // remainder is dropped.
        msPerCell = 20;
        cellCount = total / 20;
        return true;
    }
    return false;
}

QByteArray EyesLedRecord::toBytes() const
{
    ByteWriter w;
    w.u32(kSize);
    w.u8(leftMask);
    w.u8(rightMask);
    w.u8(brightness);
    w.u8(colour);
    w.u32(brightTime);
    w.u32(darkTime);
    return w.take();
}

bool EyesLedRecord::read(const char* data, int len)
{
    ByteReader r(data, size_t(len > 0 ? len : 0));
    // Fields land in a local copy, so a refused record leaves this one unchanged.
    EyesLedRecord v;
    if (!selfSized(r, len, kSize) || !r.u8(v.leftMask) || !r.u8(v.rightMask) || !r.u8(v.brightness) ||
        !r.u8(v.colour) || !r.u32(v.brightTime) || !r.u32(v.darkTime))
        return false;
    *this = v;
    return true;
}

QByteArray EarsLedRecord::toBytes() const
{
    ByteWriter w;
    w.u32(kSize);
    w.u8(leftMask);
    w.u8(rightMask);
    w.u8(brightness);
    w.u32(brightTime);
    w.u32(darkTime);
    return w.take();
}

bool EarsLedRecord::read(const char* data, int len)
{
    ByteReader r(data, size_t(len > 0 ? len : 0));
    EarsLedRecord v;
    if (!selfSized(r, len, kSize) || !r.u8(v.leftMask) || !r.u8(v.rightMask) || !r.u8(v.brightness) ||
        !r.u32(v.brightTime) || !r.u32(v.darkTime))
        return false;
    *this = v;
    return true;
}

QByteArray MusicPathRecord::toBytes() const
{
    QByteArray bytes = path.toUtf8();
    ByteWriter w;
    w.u32(uint32_t(kFixedSize + bytes.size()));
    // Counts UTF-8 bytes, not characters: "é.mp3" has 5 characters but stores 6.
    w.u32(uint32_t(bytes.size()));
    w.bytes(bytes);
    return w.take();
}

bool MusicPathRecord::read(const char* data, int len)
{
    ByteReader r(data, size_t(len > 0 ? len : 0));
    uint32_t n = 0;
    QByteArray bytes;
    if (!selfSized(r, len, kFixedSize) || !r.u32(n) || !r.bytes(bytes, n)) return false;
    path = QString::fromUtf8(bytes);
    return true;
}

} // namespace qor::records
