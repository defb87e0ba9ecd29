/*
 * Converts between QString and the byte or UTF-16 forms used outside Qt. The CP936 functions pass
 * raw bytes through one iconv loop that replaces what it cannot convert and carries on; UTF-8 and
 * UTF-16 go through Qt or a plain copy. The fixed-field pair works on caller-owned memory whose
 * size is given in UTF-16 units, not bytes.
 */
#include "platform/text.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace qor
{
namespace
{

// Converts with iconv; an input sequence it cannot take is replaced by `replacement` (in the
// target encoding) and skipped by `skip` bytes of input.
std::string convert(const char* to, const char* from, std::string_view in, std::string_view replacement,
                    size_t skip)
{
    iconv_t cd = iconv_open(to, from);
    // When iconv does not offer the pair of encodings, the result is empty.
    if (cd == iconv_t(-1)) return {};
    std::string out;
    out.reserve(in.size() * 2 + 8);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    std::vector<char> buf(4096);
    while (srcLeft > 0) {
        char* dst = buf.data();
        size_t dstLeft = buf.size();
        size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        // Even a failing call may have converted something first, so its output is kept before the
        // error is looked at.
        out.append(buf.data(), buf.size() - dstLeft);
        if (r == size_t(-1)) {
            // The buffer was full. iconv has already moved src and srcLeft past the converted
            // part, so the next round resumes there with an empty buffer.
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL (a cut sequence at the end): replace and step over it.
            out.append(replacement);
            // The limit keeps srcLeft, which is unsigned, from wrapping when fewer than skip bytes
            // remain.
            size_t step = std::min(skip, srcLeft);
            src += step;
            srcLeft -= step;
        }
    }
    iconv_close(cd);
    return out;
}

} // namespace

std::string toAnsi(const QString& s)
{
    if (s.isEmpty()) return {};
    // iconv counts bytes, so the length is doubled; naming UTF-16LE relies on a little-endian
    // host.
    std::string_view u16(reinterpret_cast<const char*>(s.utf16()), size_t(s.size()) * 2);
    return convert("CP936", "UTF-16LE", u16, "?", 2);
}

QString fromAnsi(std::string_view bytes)
{
    if (bytes.empty()) return {};
    // FD FF is U+FFFD in UTF-16LE. Skipping one byte lets decoding resume at the second byte of an
    // invalid pair.
    std::string u16 = convert("UTF-16LE", "CP936", bytes, std::string("\xFD\xFF", 2), 1);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(u16.data()), qsizetype(u16.size() / 2));
}

std::string toUtf8(const QString& s)
{
    QByteArray b = s.toUtf8();
    return std::string(b.constData(), size_t(b.size()));
}

QString fromUtf8(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

std::u16string toU16(const QString& s)
{
    return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), size_t(s.size()));
}

QString fromU16(std::u16string_view s)
{
    return QString::fromUtf16(s.data(), qsizetype(s.size()));
}

void copyToFixed(char16_t* field, size_t units, const QString& s)
{
    if (units == 0) return;
    // Clearing the whole field first supplies the terminator and removes old contents behind a
    // shorter text.
    std::memset(field, 0, units * sizeof(char16_t));
    // One unit is reserved for the terminator: 20 characters into 20 units copies 19.
    size_t n = std::min(size_t(s.size()), units - 1);
    std::memcpy(field, s.utf16(), n * sizeof(char16_t));
}

QString fromFixed(const char16_t* field, size_t units)
{
    size_t n = 0;
    // The bound is tested before the unit is read, so a full field is not overrun.
    while (n < units && field[n] != 0)
        ++n;
    return QString::fromUtf16(field, qsizetype(n));
}

} // namespace qor
