// Little-endian byte images written and read field by field. The reader never reads past the
// bytes it was given: every read reports whether the field fitted, and a failed read leaves the
// cursor where it was. Shared by the timeline, flow-chart and event records and the 3D view.
#pragma once

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qor::records
{

class ByteWriter
{
public:
    void u8(uint8_t v)
    {
        room(1);
        buf_.append(char(v));
    }
    void u32(uint32_t v)
    {
        char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
        room(4);
        buf_.append(b, 4);
    }
    void i32(int32_t v) { u32(uint32_t(v)); }
    void bytes(const char* p, qsizetype n)
    {
        if (n > 0) {
            room(n);
            buf_.append(p, n);
        }
    }
    void bytes(const QByteArray& b) { bytes(b.constData(), b.size()); }
    // A fixed UTF-16 field of `units` units, written as stored.
    void utf16(const char16_t* units, size_t count)
    {
        char b[128];
        while (count > 0) {
            size_t n = std::min(count, sizeof(b) / 2);
            for (size_t i = 0; i < n; ++i) {
                b[2 * i] = char(units[i] & 0xFF);
                b[2 * i + 1] = char(units[i] >> 8);
            }
            room(qsizetype(2 * n));
            buf_.append(b, qsizetype(2 * n));
            units += n;
            count -= n;
        }
    }
    // Reserves a u32 length word; `endLength` later stores the bytes written since then.
    qsizetype beginLength()
    {
        qsizetype at = buf_.size();
        u32(0);
        return at;
    }
    void endLength(qsizetype at) { patchU32(at, uint32_t(buf_.size() - at)); }
    // Reserves the u32 length in front of a nested record; `endNested` stores the record's size.
    qsizetype beginNested() { return beginLength(); }
    void endNested(qsizetype at) { patchU32(at, uint32_t(buf_.size() - at - 4)); }
    // A nested record: its u32 length, then its bytes.
    void nested(const QByteArray& record)
    {
        u32(uint32_t(record.size()));
        bytes(record);
    }
    void patchU32(qsizetype at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            buf_[at + i] = char((v >> (8 * i)) & 0xFF);
    }
    qsizetype size() const { return buf_.size(); }
    void reserve(qsizetype n) { buf_.reserve(n); }
    const QByteArray& data() const { return buf_; }
    QByteArray take() { return std::move(buf_); }

private:
    // Doubles the capacity when it runs out, so that writing a record costs amortised constant
    // time per field whatever growth the buffer's own appends use.
    void room(qsizetype n)
    {
        if (buf_.size() + n > buf_.capacity())
            buf_.reserve(std::max<qsizetype>(2 * buf_.capacity(), buf_.size() + n + 64));
    }

    QByteArray buf_;
};

class ByteReader
{
public:
    ByteReader() = default;
    ByteReader(const char* data, size_t size) : p_(data), size_(data ? size : 0) {}
    explicit ByteReader(const QByteArray& b) : p_(b.constData()), size_(size_t(b.size())) {}

    size_t remaining() const { return size_ - pos_; }
    size_t position() const { return pos_; }
    bool atEnd() const { return pos_ == size_; }
    const char* cursor() const { return p_ + pos_; }

    bool u8(uint8_t& v)
    {
        if (remaining() < 1) return false;
        v = uint8_t(p_[pos_++]);
        return true;
    }
    bool u32(uint32_t& v)
    {
        if (remaining() < 4) return false;
        const auto* b = reinterpret_cast<const unsigned char*>(p_ + pos_);
        v = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
        pos_ += 4;
        return true;
    }
    bool i32(int32_t& v)
    {
        uint32_t u;
        if (!u32(u)) return false;
        v = int32_t(u);
        return true;
    }
    bool utf16(char16_t* units, size_t count)
    {
        if (count > remaining() / 2) return false;
        for (size_t i = 0; i < count; ++i) {
            const auto* b = reinterpret_cast<const unsigned char*>(p_ + pos_ + 2 * i);
            units[i] = char16_t(b[0] | (b[1] << 8));
        }
        pos_ += 2 * count;
        return true;
    }
    bool bytes(QByteArray& out, size_t n)
    {
        if (n > remaining()) return false;
        out = QByteArray(p_ + pos_, qsizetype(n));
        pos_ += n;
        return true;
    }
    bool skip(size_t n)
    {
        if (n > remaining()) return false;
        pos_ += n;
        return true;
    }
    // The next n bytes as a reader of their own; the cursor moves past them.
    bool sub(size_t n, ByteReader& out)
    {
        if (n > remaining()) return false;
        out = ByteReader(p_ + pos_, n);
        pos_ += n;
        return true;
    }
    // A u32 length followed by that many bytes, as a reader of their own.
    bool nested(ByteReader& out)
    {
        size_t at = pos_;
        uint32_t n;
        if (!u32(n) || !sub(n, out)) {
            pos_ = at;
            return false;
        }
        return true;
    }
    // The first u32 of the bytes, without moving; false when there are fewer than 4.
    bool peekU32(uint32_t& v) const
    {
        ByteReader r(*this);
        return r.u32(v);
    }

private:
    const char* p_ = nullptr;
    size_t size_ = 0;
    size_t pos_ = 0;
};

// A copy of the bytes in a new array that the caller frees with delete[]; *len receives the size.
inline char* newArrayCopy(const QByteArray& bytes, int* len)
{
    char* out = new char[size_t(bytes.size())];
    std::memcpy(out, bytes.constData(), size_t(bytes.size()));
    if (len) *len = int(bytes.size());
    return out;
}

// A fixed UTF-16 field: the text cut at the field size (no terminator when it fills the field;
// a surrogate pair is never split), the rest zeroed.
inline void setFixedText(char16_t* field, size_t units, const QString& text)
{
    size_t n = std::min(units, size_t(text.size()));
    if (n > 0 && n < size_t(text.size()) && QChar::isHighSurrogate(text.at(qsizetype(n - 1)).unicode())) --n;
    for (size_t i = 0; i < units; ++i)
        field[i] = i < n ? char16_t(text.at(qsizetype(i)).unicode()) : u'\0';
}

// The text of a fixed field up to its first zero, or the whole field when it has none.
inline QString fixedText(const char16_t* field, size_t units)
{
    size_t n = 0;
    while (n < units && field[n] != 0)
        ++n;
    return QString(reinterpret_cast<const QChar*>(field), qsizetype(n));
}

} // namespace qor::records
