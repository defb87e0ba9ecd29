// The unpacker on any bytes: no crash; whatever it writes stays in the item folder, and every
// file it writes holds exactly what the archive's directory declares for it (size and CRC-32,
// read here by a small reader of its own, not through the unpacker); a failed unpack leaves no
// folder behind. Kept inputs (zips/): short_entry*.zip declare 100 000 bytes for an entry of 39;
// short_stream.zip (found by this target) has a deflate stream that ends after 12 of its 224
// bytes; long_entry.zip declares 20 bytes (and their CRC) for an entry of 39; streamed.zip puts
// sizes and CRCs after the data, so that the directory alone declares them.
#include "actionlib/lib/zip_unpack.h"
#include "platform/text.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <QStringList>
#include <QTemporaryDir>

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace
{

struct Declared {
    uint64_t size = 0;
    uint32_t crc = 0;
};

// What the directory says of the files an unpack writes, by relative path.
struct Listing {
    enum { Read, Unreadable, Zip64 } state = Unreadable;
    QHash<QString, Declared> files;
};

uint16_t le16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

uint32_t le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Last position of the four-byte signature PK c d at or after from; -1 when none.
ptrdiff_t lastSignature(const uint8_t* data, size_t size, size_t from, uint8_t c, uint8_t d)
{
    for (size_t p = size >= 4 ? size - 4 + 1 : 0; p-- > from;)
        if (data[p] == 'P' && data[p + 1] == 'K' && data[p + 2] == c && data[p + 3] == d) return ptrdiff_t(p);
    return -1;
}

// As the unpacker names entries: UTF-8 when flagged or valid, else the ANSI code page.
QString entryName(const uint8_t* raw, size_t n, uint16_t flags)
{
    const QByteArray bytes(reinterpret_cast<const char*>(raw), qsizetype(n));
    if (flags & (1u << 11)) return QString::fromUtf8(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) return text;
    return qor::fromAnsi(std::string_view(bytes.constData(), size_t(bytes.size())));
}

// The directory as its last end record places it (its start: the end record's position less
// the directory's size, which allows for bytes before the archive), entry by entry; a later
// file entry of the same path replaces an earlier one. The zip64 form is left alone.
Listing readDirectory(const uint8_t* data, size_t size)
{
    Listing out;
    const size_t tail = size > 0x10000 ? size - 0x10000 : 0;
    if (lastSignature(data, size, tail, 6, 7) >= 0) {
        out.state = Listing::Zip64;
        return out;
    }
    const ptrdiff_t end = lastSignature(data, size, 0, 5, 6);
    if (end < 0 || size_t(end) + 22 > size) return out;
    const uint8_t* e = data + end;
    const uint16_t count = le16(e + 10);
    const uint32_t directorySize = le32(e + 12);
    if (count == 0xFFFF || le32(e + 8) == 0xFFFFFFFF || directorySize == 0xFFFFFFFF ||
        le32(e + 16) == 0xFFFFFFFF) {
        out.state = Listing::Zip64;
        return out;
    }
    if (directorySize > size_t(end)) return out;
    size_t at = size_t(end) - directorySize;
    for (uint16_t k = 0; k < count; ++k) {
        if (at > size || size - at < 46 || le32(data + at) != 0x02014b50) return out;
        const uint8_t* r = data + at;
        const uint16_t nameLength = le16(r + 28);
        if (size - at - 46 < nameLength) return out;
        Declared declared{le32(r + 24), le32(r + 16)};
        if (declared.size == 0xFFFFFFFF) {
            out.state = Listing::Zip64; // the size lies in an extra field
            return out;
        }
        const QString name = entryName(r + 46, nameLength, le16(r + 8));
        const bool folder = name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\'));
        const QString path = ZipEntryRelativePath(name);
        if (!folder && !path.isEmpty()) out.files.insert(path, declared);
        at += 46 + size_t(nameLength) + le16(r + 30) + le16(r + 32);
    }
    out.state = Listing::Read;
    return out;
}

uint32_t crcOfFile(const QString& path, uint64_t* size)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) std::abort();
    uLong crc = crc32(0, nullptr, 0);
    *size = 0;
    while (!f.atEnd()) {
        const QByteArray chunk = f.read(64 * 1024);
        if (chunk.isEmpty()) std::abort();
        crc = crc32_z(crc, reinterpret_cast<const Bytef*>(chunk.constData()), size_t(chunk.size()));
        *size += uint64_t(chunk.size());
    }
    return uint32_t(crc);
}

// Every file below item is one the directory declares, with its size and CRC, and every file it
// declares is there.
void checkAgainstDirectory(const QString& item, const uint8_t* data, size_t size)
{
    const Listing listing = readDirectory(data, size);
    if (listing.state == Listing::Zip64) return;
    if (listing.state == Listing::Unreadable) std::abort(); // unpacked from no readable directory
    qsizetype seen = 0;
    QDirIterator it(item, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const auto declared = listing.files.constFind(QDir(item).relativeFilePath(path));
        if (declared == listing.files.constEnd()) std::abort(); // a file nothing declares
        uint64_t written = 0;
        const uint32_t crc = crcOfFile(path, &written);
        if (written != declared->size || crc != declared->crc) std::abort();
        ++seen;
    }
    if (seen != listing.files.size()) std::abort(); // a declared file missing
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir root;
    if (!root.isValid()) std::abort();
    const QString item = root.filePath(QStringLiteral("item"));
    const bool ok = UnpackZipFromMemory(data, size, item);
    const QStringList left =
        QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (left != (ok ? QStringList{QStringLiteral("item")} : QStringList())) std::abort();
    if (ok) checkAgainstDirectory(item, data, size);
    QDir(item).removeRecursively();
    return 0;
}
