/*
 * Gets the version texts of a program file in two steps: the bytes of a named ELF section are
 * located and copied out, then read as lines of key and value. Offsets, counts and sizes come from
 * the file and are checked before they are used, so a damaged file ends in an empty result. The
 * public entry point at the end joins the two steps and hands over the texts only when both
 * succeed.
 */
#include "actionlib/web/version_info.h"

#include <QFile>
#include <QIODevice>
#include <QList>

#include <cstdint>

namespace qor::web
{
namespace
{

constexpr qint64 kHeaderSize = 64;
constexpr qint64 kSectionHeaderSize = 64;
constexpr uint64_t kMaxSections = 1 << 20;
// Applies to the names section as well as to the section asked for.
constexpr uint64_t kMaxSectionBytes = 1 << 20;
constexpr uint32_t kNoBits = 8;             // SHT_NOBITS: a section without file contents
constexpr uint32_t kExtendedIndex = 0xffff; // SHN_XINDEX

// Builds the number from its highest byte down, so bytes 34 12 give 0x1234. The caller makes sure
// that at + width lies within b.
uint64_t le(const QByteArray& b, qint64 at, int width)
{
    uint64_t v = 0;
    for (int i = width - 1; i >= 0; --i)
        v = (v << 8) | uint8_t(b[at + i]);
    return v;
}

bool readAt(QIODevice& file, uint64_t offset, uint64_t length, QByteArray* out)
{
    const uint64_t size = uint64_t(file.size());
    // Written as a subtraction because offset + length could wrap around for values near the
    // 64-bit limit. The first test keeps the subtraction from going below zero.
    if (offset > size || length > size - offset) return false;
    if (!file.seek(qint64(offset))) return false;
    *out = file.read(qint64(length));
    return uint64_t(out->size()) == length;
}

struct Section {
    uint32_t name;
    uint32_t type;
    uint64_t offset;
    uint64_t size;
    uint32_t link;
};

// The index must lie within the table; index 2 is read from byte 128.
Section sectionAt(const QByteArray& table, uint64_t index)
{
    qint64 at = qint64(index) * kSectionHeaderSize;
    return {uint32_t(le(table, at, 4)), uint32_t(le(table, at + 4, 4)), le(table, at + 24, 8),
            le(table, at + 32, 8), uint32_t(le(table, at + 40, 4))};
}

} // namespace

std::optional<QByteArray> readElfSection(QIODevice& file, const QByteArray& name)
{
    QByteArray head;
    // The magic is split because E is a hexadecimal digit and would be taken into the \x7f escape.
    if (!readAt(file, 0, kHeaderSize, &head) ||
        !head.startsWith("\x7f"
                         "ELF") ||
        head[4] != 2 /* 64-bit */ || head[5] != 1 /* little-endian */)
        return std::nullopt;
    const uint64_t tableOffset = le(head, 40, 8);
    const uint64_t entrySize = le(head, 58, 2);
    uint64_t count = le(head, 60, 2);
    uint64_t namesIndex = le(head, 62, 2);
    if (tableOffset == 0 || entrySize != uint64_t(kSectionHeaderSize)) return std::nullopt;

    // Section 0 holds the real count and names index when they do not fit the header.
    QByteArray first;
    // Read on its own, since the table's length is not known until section 0 has been consulted.
    if (!readAt(file, tableOffset, kSectionHeaderSize, &first)) return std::nullopt;
    const Section zero = sectionAt(first, 0);
    if (count == 0) count = zero.size;
    if (namesIndex == kExtendedIndex) namesIndex = zero.link;
    // With at most 1 << 20 sections the table size below stays within 64 MiB and cannot overflow.
    if (count == 0 || count > kMaxSections || namesIndex >= count) return std::nullopt;

    QByteArray table;
    if (!readAt(file, tableOffset, count * kSectionHeaderSize, &table)) return std::nullopt;
    const Section names = sectionAt(table, namesIndex);
    QByteArray nameTable;
    if (names.type == kNoBits || names.size > kMaxSectionBytes ||
        !readAt(file, names.offset, names.size, &nameTable))
        return std::nullopt;

    for (uint64_t i = 0; i < count; ++i) {
        const Section s = sectionAt(table, i);
        // A section with a bad or unterminated name is skipped, so it does not hide a good one
        // after it.
        if (s.name >= uint64_t(nameTable.size())) continue;
        qsizetype end = nameTable.indexOf('\0', s.name);
        if (end < 0 || nameTable.mid(s.name, end - s.name) != name) continue;
        QByteArray contents;
        // The first section with the right name decides; the search does not go on when its
        // contents cannot be read.
        if (s.type == kNoBits || s.size > kMaxSectionBytes || !readAt(file, s.offset, s.size, &contents))
            return std::nullopt;
        return contents;
    }
    return std::nullopt;
}

bool parseVersionResource(const QByteArray& resource, FileVersionStrings* out)
{
    QList<QByteArray> lines = resource.split('\n');
    auto value = [&lines](const QByteArray& key) -> std::optional<QByteArray> {
        for (const QByteArray& raw : lines) {
            QByteArray line = raw;
            // The macro's string literal brings its terminating zero into the section, which must
            // not end up in a value.
            line.replace('\0', QByteArray());
            if (line.endsWith('\r')) line.chop(1);
            // The "=" must follow the key directly, so a longer key with the same beginning does
            // not match.
            if (line.startsWith(key) && line.size() > key.size() && line[key.size()] == '=')
                return line.mid(key.size() + 1);
        }
        return std::nullopt;
    };

    std::optional<QByteArray> translations = value("\\VarFileInfo\\Translation");
    if (!translations) return false;
    // "080404B0 04090000" becomes "080404b0". Keys are compared byte for byte, so the text lines
    // need the lower-case form.
    QByteArray translation = translations->trimmed().split(' ').value(0).toLower();
    bool hex = false;
    translation.toUInt(&hex, 16);
    if (translation.size() != 8 || !hex) return false;

    // Must keep the order of FileVersionField, because the index picks both the name and the slot
    // in out.
    static const char* const kNames[FVI_Count] = {"FileDescription",  "InternalName", "LegalCopyright",
                                                  "OriginalFilename", "ProductName",  "ProductVersion",
                                                  "CompanyName",      "FileVersion"};
    for (int i = 0; i < FVI_Count; ++i) {
        std::optional<QByteArray> text = value("\\StringFileInfo\\" + translation + "\\" + kNames[i]);
        (*out)[i] = text ? QString::fromUtf8(*text) : QString();
    }
    return true;
}

} // namespace qor::web

bool GetFileVersionStrings(const QString& path, FileVersionStrings* out)
{
    QFile file(path);
    if (!out || !file.open(QIODevice::ReadOnly)) return false;
    std::optional<QByteArray> resource = qor::web::readElfSection(file, QByteArrayLiteral(".qor_version"));
    // Parsed into a local first, so the caller's texts stay as they were on failure.
    FileVersionStrings texts;
    if (!resource || !qor::web::parseVersionResource(*resource, &texts)) return false;
    *out = std::move(texts);
    return true;
}
