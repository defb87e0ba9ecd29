#include "actionlib/lib/zip_unpack.h"

#include "platform/text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>
#include <QTemporaryDir>

#include <unzip.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// ---- minizip over a block of memory ----

struct MemoryStream {
    const unsigned char* data;
    ZPOS64_T size;
    ZPOS64_T pos;
};

voidpf ZCALLBACK memOpen(voidpf opaque, const void*, int mode)
{
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
    auto* stream = static_cast<MemoryStream*>(opaque);
    stream->pos = 0;
    return stream;
}

uLong ZCALLBACK memRead(voidpf, voidpf s, void* buf, uLong size)
{
    auto* stream = static_cast<MemoryStream*>(s);
    const ZPOS64_T n = std::min<ZPOS64_T>(size, stream->size - stream->pos);
    if (n) std::memcpy(buf, stream->data + stream->pos, size_t(n));
    stream->pos += n;
    return uLong(n);
}

uLong ZCALLBACK memWrite(voidpf, voidpf, const void*, uLong)
{
    return 0;
}

ZPOS64_T ZCALLBACK memTell(voidpf, voidpf s)
{
    return static_cast<MemoryStream*>(s)->pos;
}

long ZCALLBACK memSeek(voidpf, voidpf s, ZPOS64_T offset, int origin)
{
    auto* stream = static_cast<MemoryStream*>(s);
    ZPOS64_T base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
        base = 0;
        break;
    case ZLIB_FILEFUNC_SEEK_CUR:
        base = stream->pos;
        break;
    case ZLIB_FILEFUNC_SEEK_END:
        base = stream->size;
        break;
    default:
        return -1;
    }
    if (offset > stream->size - base) return -1;
    stream->pos = base + offset;
    return 0;
}

int ZCALLBACK memClose(voidpf, voidpf)
{
    return 0;
}

int ZCALLBACK memError(voidpf, voidpf)
{
    return 0;
}

// An archive opened over memory; closed with the object.
class MemoryArchive
{
public:
    MemoryArchive(const void* data, size_t size)
        : m_stream{static_cast<const unsigned char*>(data), data ? ZPOS64_T(size) : 0, 0}
    {
        zlib_filefunc64_def io{};
        io.zopen64_file = memOpen;
        io.zread_file = memRead;
        io.zwrite_file = memWrite;
        io.ztell64_file = memTell;
        io.zseek64_file = memSeek;
        io.zclose_file = memClose;
        io.zerror_file = memError;
        io.opaque = &m_stream;
        // The "path" is only handed to memOpen, which ignores it.
        m_zip = unzOpen2_64(&m_stream, &io);
    }
    ~MemoryArchive()
    {
        if (m_zip) unzClose(m_zip);
    }
    MemoryArchive(const MemoryArchive&) = delete;
    MemoryArchive& operator=(const MemoryArchive&) = delete;

    unzFile get() const { return m_zip; }

private:
    MemoryStream m_stream;
    unzFile m_zip = nullptr;
};

// The end record (the last "PK\5\6") and the comment it announces lie wholly in the data: the
// reader would take an archive whose last bytes are cut off.
bool endRecordComplete(const unsigned char* data, size_t size)
{
    constexpr size_t kEndRecord = 22;
    if (!data || size < kEndRecord) return false;
    const size_t lowest = size > kEndRecord + 0xFFFF ? size - kEndRecord - 0xFFFF : 0;
    for (size_t p = size - 4 + 1; p-- > lowest;) {
        if (data[p] != 'P' || data[p + 1] != 'K' || data[p + 2] != 5 || data[p + 3] != 6) continue;
        if (p + kEndRecord > size) return false;
        const size_t comment = size_t(data[p + 20]) | size_t(data[p + 21]) << 8;
        return p + kEndRecord + comment <= size;
    }
    return false;
}

// ---- entry names ----

constexpr uLong kUtf8NameFlag = 1u << 11;

// UTF-8 when the archive says so or the bytes are valid UTF-8; otherwise the ANSI code page,
// which archives made on the service's side use.
QString decodeName(const QByteArray& raw, uLong flags)
{
    if (flags & kUtf8NameFlag) return QString::fromUtf8(raw);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(raw);
    if (!utf8.hasError()) return text;
    return qor::fromAnsi(std::string_view(raw.constData(), size_t(raw.size())));
}

// root + "/" + relative stays below root, by the text of the paths.
bool liesInside(const QString& root, const QString& relative)
{
    const QString base = QDir::cleanPath(root);
    const QString full = QDir::cleanPath(base + QLatin1Char('/') + relative);
    return full.startsWith(base + QLatin1Char('/')) && full.size() > base.size() + 1;
}

// The folder made for path lies inside root on disk too (no link leads elsewhere).
bool folderLiesInside(const QString& canonicalRoot, const QString& folder)
{
    const QString real = QFileInfo(folder).canonicalFilePath();
    return real == canonicalRoot || real.startsWith(canonicalRoot + QLatin1Char('/'));
}

fs::path fsPath(const QString& path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

// ---- one entry's data ----

// Writes an entry's bytes to a file, counting them and their CRC; refuses a byte past the
// declared size.
class EntryCheck
{
public:
    EntryCheck(QFile& out, ZPOS64_T declared) : m_out(out), m_declared(declared) {}

    bool take(const unsigned char* bytes, size_t n)
    {
        if (n > m_declared - m_written) return false;
        m_written += n;
        m_crc = crc32_z(m_crc, bytes, n);
        return m_out.write(reinterpret_cast<const char*>(bytes), qint64(n)) == qint64(n);
    }
    bool whole(uLong declaredCrc) const { return m_written == m_declared && m_crc == declaredCrc; }

private:
    QFile& m_out;
    ZPOS64_T m_declared;
    ZPOS64_T m_written = 0;
    uLong m_crc = crc32(0, nullptr, 0);
};

// A raw deflate stream, inflated as its bytes come.
class Inflater
{
public:
    Inflater() { m_ready = inflateInit2(&m_stream, -MAX_WBITS) == Z_OK; }
    ~Inflater()
    {
        if (m_ready) inflateEnd(&m_stream);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    bool ready() const { return m_ready; }

    // Inflates n bytes into check; *ended once the stream's last block is through (bytes after
    // it are left unread, as other readers do).
    bool feed(const unsigned char* bytes, unsigned n, EntryCheck& check, bool* ended)
    {
        m_stream.next_in = const_cast<unsigned char*>(bytes);
        m_stream.avail_in = n;
        for (;;) {
            m_stream.next_out = m_out.data();
            m_stream.avail_out = uInt(m_out.size());
            const int result = inflate(&m_stream, Z_NO_FLUSH);
            if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) return false;
            if (!check.take(m_out.data(), m_out.size() - m_stream.avail_out)) return false;
            if (result == Z_STREAM_END) {
                *ended = true;
                return true;
            }
            if (m_stream.avail_in == 0 && m_stream.avail_out != 0) return true; // wants more
            if (result == Z_BUF_ERROR) return false; // no way on with room on both sides
        }
    }

private:
    z_stream m_stream{};
    bool m_ready = false;
    std::vector<unsigned char> m_out = std::vector<unsigned char>(64 * 1024);
};

// ---- the unpack ----

class Unpacker
{
public:
    Unpacker(unzFile zip, QString root) : m_zip(zip), m_root(std::move(root))
    {
        m_canonicalRoot = QFileInfo(m_root).canonicalFilePath();
    }

    bool run()
    {
        unz_global_info64 global{};
        if (unzGetGlobalInfo64(m_zip, &global) != UNZ_OK || global.number_entry > kZipMaxEntries)
            return false;
        int at = unzGoToFirstFile(m_zip);
        unsigned long long unpacked = 0;
        for (ZPOS64_T n = 0; at == UNZ_OK; ++n, at = unzGoToNextFile(m_zip)) {
            // The count of the end record and the directory itself must agree.
            if (n >= global.number_entry) return false;
            unz_file_info64 info{};
            if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
                return false;
            QByteArray raw(qsizetype(info.size_filename), '\0');
            if (unzGetCurrentFileInfo64(m_zip, &info, raw.data(), uLong(raw.size()), nullptr, 0, nullptr,
                                        0) != UNZ_OK)
                return false;
            if (raw.contains('\0')) return false;
            unpacked += info.uncompressed_size;
            if (unpacked > kZipMaxUnpackedBytes) return false;
            if (!entry(decodeName(raw, info.flag), info)) return false;
        }
        return at == UNZ_END_OF_LIST_OF_FILE;
    }

private:
    bool entry(const QString& name, const unz_file_info64& info)
    {
        const bool isFolder = name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\'));
        const QString relative = ZipEntryRelativePath(name);
        if (relative.isEmpty()) return true; // names nothing below the folder
        if (!liesInside(m_root, relative)) return false;
        const QString path = m_root + QLatin1Char('/') + relative;
        const QString folder = isFolder ? path : QFileInfo(path).path();
        if (!QDir().mkpath(folder) || !folderLiesInside(m_canonicalRoot, folder)) return false;
        return isFolder || writeFile(path, info);
    }

    // The entry's data is read as it lies in the archive and inflated here, so that it is
    // checked whole: it must end exactly at the declared size and match the declared CRC. (The
    // reader's own check passes data that ends early, and cuts data that goes on.)
    bool writeFile(const QString& path, const unz_file_info64& info)
    {
        constexpr uLong kEncrypted = 1u << 0;
        if (info.flag & kEncrypted) return false;
        const bool deflated = info.compression_method == Z_DEFLATED;
        if (!deflated && info.compression_method != 0) return false;

        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
        int method = 0, level = 0;
        if (unzOpenCurrentFile2(m_zip, &method, &level, 1) != UNZ_OK) return false;
        EntryCheck check(out, info.uncompressed_size);
        Inflater inflater;
        bool ok = !deflated || inflater.ready();
        bool ended = false;
        std::vector<unsigned char> packed(64 * 1024);
        while (ok && !ended) {
            const int n = unzReadCurrentFile(m_zip, packed.data(), unsigned(packed.size()));
            if (n < 0) ok = false;
            // Stored data ends with its last byte, a deflate stream with its last block.
            if (n == 0 && !deflated) ended = true;
            if (n <= 0) break;
            if (deflated)
                ok = inflater.feed(packed.data(), unsigned(n), check, &ended);
            else
                ok = check.take(packed.data(), size_t(n));
        }
        if (unzCloseCurrentFile(m_zip) != UNZ_OK) ok = false;
        out.close();
        return ok && ended && check.whole(info.crc) && out.error() == QFileDevice::NoError;
    }

    unzFile m_zip;
    QString m_root;
    QString m_canonicalRoot;
};

// Moves what from holds into to: to is made by a rename when missing; otherwise folders merge
// and files replace files. Links are never followed.
bool moveInto(const fs::path& from, const fs::path& to)
{
    std::error_code ec;
    const fs::file_status target = fs::symlink_status(to, ec);
    if (!fs::exists(target)) {
        fs::rename(from, to, ec);
        return !ec;
    }
    if (!fs::is_directory(target)) return false;
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path dest = to / it->path().filename();
        const fs::file_status source = it->symlink_status(ec);
        if (ec) return false;
        if (fs::is_directory(source)) {
            if (!moveInto(it->path(), dest)) return false;
            continue;
        }
        const fs::file_status there = fs::symlink_status(dest, ec);
        if (fs::exists(there) && !fs::is_regular_file(there)) return false;
        fs::rename(it->path(), dest, ec);
        if (ec) return false;
    }
    return !ec;
}

} // namespace

QString ZipEntryRelativePath(const QString& name)
{
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.size() >= 2 && path[1] == QLatin1Char(':') && path[0].isLetter() && path[0].unicode() < 128)
        path.remove(0, 2);
    QStringList parts = path.split(QLatin1Char('/'));
    const qsizetype lastUp = parts.lastIndexOf(QStringLiteral(".."));
    if (lastUp >= 0) parts.remove(0, lastUp + 1);
    parts.removeIf([](const QString& p) { return p.isEmpty() || p == QLatin1String("."); });
    return parts.join(QLatin1Char('/'));
}

bool UnpackZipFromMemory(const void* data, size_t size, const QString& folder)
{
    const QString target = QDir::cleanPath(folder);
    const QFileInfo targetInfo(target);
    if (target.isEmpty() || !targetInfo.dir().exists()) return false;

    if (!endRecordComplete(static_cast<const unsigned char*>(data), size)) return false;
    MemoryArchive archive(data, size);
    if (!archive.get()) return false;

    // Beside the item folder, so that the final move is a rename on one file system.
    QTemporaryDir staging(targetInfo.dir().filePath(QLatin1Char('.') + targetInfo.fileName() +
                                                    QStringLiteral(".unpack-XXXXXX")));
    if (!staging.isValid()) return false;
    if (!Unpacker(archive.get(), staging.path()).run()) return false;
    // Two downloads of one item may finish together: their moves take turns, so the second
    // merges into what the first put in place.
    static std::mutex moves;
    std::lock_guard lock(moves);
    if (!moveInto(fsPath(staging.path()), fsPath(target))) return false;
    // Renamed away as a whole, or emptied by the merge (then removed as the staging folder).
    return true;
}
