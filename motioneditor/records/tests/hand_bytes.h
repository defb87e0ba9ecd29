// Expected byte images spelled out field by field in a test, independent of the writers under test.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace qor::records::testing
{

class Hand
{
public:
    Hand& u8(uint8_t v)
    {
        b_.append(char(v));
        return *this;
    }
    Hand& u32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b_.append(char((v >> (8 * i)) & 0xFF));
        return *this;
    }
    Hand& i32(int32_t v) { return u32(uint32_t(v)); }
    // A fixed UTF-16LE field of `units` units, zero-padded.
    Hand& text16(const QString& s, int units)
    {
        for (int i = 0; i < units; ++i) {
            char16_t c = i < s.size() ? char16_t(s.at(i).unicode()) : u'\0';
            b_.append(char(c & 0xFF));
            b_.append(char(c >> 8));
        }
        return *this;
    }
    Hand& ascii(const char* s)
    {
        b_.append(s);
        return *this;
    }
    Hand& raw(const QByteArray& bytes)
    {
        b_.append(bytes);
        return *this;
    }
    Hand& zeros(int n)
    {
        b_.append(QByteArray(n, '\0'));
        return *this;
    }
    int size() const { return int(b_.size()); }
    QByteArray bytes() const { return b_; }
    operator QByteArray() const { return b_; }

private:
    QByteArray b_;
};

// The bytes with their first u32 replaced: a record cut short but claiming the cut length.
inline QByteArray withFirstWord(QByteArray bytes, uint32_t v)
{
    for (int i = 0; i < 4 && i < bytes.size(); ++i)
        bytes[i] = char((v >> (8 * i)) & 0xFF);
    return bytes;
}

} // namespace qor::records::testing
