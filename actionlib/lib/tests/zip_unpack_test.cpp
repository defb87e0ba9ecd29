// Unpacking archives made here with minizip's own zip writer, and where a download goes.
#include "manager_test_support.h"

#include "actionlib/lib/act_tasks.h"
#include "actionlib/lib/zip_unpack.h"
#include "platform/text.h"

#include <QTemporaryDir>
#include <QtEndian>

#include <zip.h>
#include <zlib.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace mgrtest;

// Builds small archives in memory, hands them to UnpackZipFromMemory and compares the resulting
// folder tree with the expected one. makeZip turns a list of entries into a sound archive;
// redeclare then overwrites header fields in its bytes, found through directoryRecordOf, so that
// an entry's declaration and its data disagree. The fixture's tests share the layout acts/item
// below a temporary root: unpack targets item, while listings taken from further up reveal
// anything left beside it. Two table tests cover the path rules alone, for entry names and for
// download URLs.
struct Entry {
    std::string name; // raw bytes of the name; a trailing "/" makes a folder entry
    QByteArray data;
    bool utf8Flag = false;
};

// An archive of the entries, deflated (method Z_DEFLATED) or stored (0).
QByteArray makeZip(const std::vector<Entry>& entries, int method = Z_DEFLATED)
{
    // The zip writer works on a file, so the archive takes shape in a folder that is deleted on
    // return, after its bytes have been read back.
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("made.zip")));
    zipFile zf = zipOpen64(path.constData(), APPEND_STATUS_CREATE);
    EXPECT_NE(zf, nullptr);
    if (!zf) return {};
    for (const Entry& e : entries) {
        zip_fileinfo info{};
        // The negative window size asks for a raw deflate stream without a zlib header, as zip
        // entries need. Bit 11 of the flags (0x800) marks the name as UTF-8; without it the
        // unpacker has to work out the encoding from the bytes.
        const int opened = zipOpenNewFileInZip4_64(
            zf, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method, Z_DEFAULT_COMPRESSION, 0,
            -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0, e.utf8Flag ? 1u << 11 : 0u, 0);
        EXPECT_EQ(opened, ZIP_OK) << e.name;
        if (!e.data.isEmpty()) {
            EXPECT_EQ(zipWriteInFileInZip(zf, e.data.constData(), unsigned(e.data.size())), ZIP_OK);
        }
        EXPECT_EQ(zipCloseFileInZip(zf), ZIP_OK);
    }
    // Closing writes the central directory, so the file must not be read before this.
    EXPECT_EQ(zipClose(zf, nullptr), ZIP_OK);
    return readBytes(dir.filePath(QStringLiteral("made.zip")));
}

class ZipUnpackTest : public ::testing::Test
{
protected:
    // Only acts is made; each test starts without an item folder, on a fixture and temporary root
    // of its own.
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(acts())); }
    QString acts() const { return root.filePath(QStringLiteral("acts")); }
    QString item() const { return acts() + QStringLiteral("/item"); }
    bool unpack(const QByteArray& zip) const
    {
        return UnpackZipFromMemory(zip.constData(), size_t(zip.size()), item());
    }

    QTemporaryDir root;
};

TEST(ZipEntryNames, AreTakenRelativeByThePrefixRule)
{
    // No result climbs out of the folder: x/../../y.txt comes to y.txt, and a name with nothing
    // left comes to an empty string. Backslashes separate like slashes. One letter and a colon at
    // the front are dropped, even in a:b/c, but 1: and ab: stay as part of the name, and so does a
    // segment of three dots.
    const struct {
        const char* name;
        const char* relative;
    } cases[] = {
        {"a/b.txt", "a/b.txt"},
        {"dir/", "dir"},
        {"../evil.txt", "evil.txt"},
        {"/abs.txt", "abs.txt"},
        {"x/../../y.txt", "y.txt"},
        {"C:\\z.txt", "z.txt"},
        {"..\\w.txt", "w.txt"},
        {"a/../b/../c.txt", "c.txt"},
        {"./a/./b//c", "a/b/c"},
        {"\\\\server\\share\\f", "server/share/f"},
        {"d:..\\x", "x"},
        {"C:", ""},
        {"..", ""},
        {"../", ""},
        {"", ""},
        {"x/..", ""},
        {"a:b/c", "b/c"},
        {"...", "..."},
        {"1:/x", "1:/x"},
        {"ab:c", "ab:c"},
        {"back\\..\\..\\slash.txt", "slash.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZipEntryRelativePath(QString::fromUtf8(c.name)), QString::fromUtf8(c.relative)) << c.name;
}

TEST_F(ZipUnpackTest, EntriesLandInsideTheItemFolderAndNowhereElse)
{
    // The contents mostly repeat the raw name, so a file found later tells which entry it came
    // from.
    const std::vector<Entry> entries = {
        {"a/b.txt", "a/b.txt"},   {"dir/", {}},           {"../evil.txt", "../evil.txt"},
        {"/abs.txt", "/abs.txt"}, {"x/../../y.txt", "x"}, {"C:\\z.txt", "C:\\z"},
        {"..\\w.txt", "..\\w"},
    };
    for (int method : {Z_DEFLATED, 0}) {
        SCOPED_TRACE(method);
        // Without this, files of the deflated round could pass for those of the stored round.
        QDir(item()).removeRecursively();
        ASSERT_TRUE(unpack(makeZip(entries, method)));
        // Listed from the temporary root, not from item, so that an entry written one or two
        // levels too high would show up.
        EXPECT_EQ(treeOf(root.path()),
                  QStringList({"acts/", "acts/item/", "acts/item/a/", "acts/item/a/b.txt",
                               "acts/item/abs.txt", "acts/item/dir/", "acts/item/evil.txt", "acts/item/w.txt",
                               "acts/item/y.txt", "acts/item/z.txt"}));
        EXPECT_EQ(readBytes(item() + "/a/b.txt"), QByteArray("a/b.txt"));
        EXPECT_EQ(readBytes(item() + "/evil.txt"), QByteArray("../evil.txt"));
        EXPECT_EQ(readBytes(item() + "/z.txt"), QByteArray("C:\\z"));
    }
}

TEST_F(ZipUnpackTest, NamesInUtf8OrTheAnsiCodePage)
{
    // These bytes carry no UTF-8 flag and are not valid UTF-8, so they must be read in the ANSI
    // code page. The third entry is unflagged too, but valid UTF-8.
    const std::string gbk = qor::toAnsi(QStringLiteral("动作/鞠躬.txt"));
    ASSERT_TRUE(unpack(makeZip({{"动作/挥手.txt", "wave", true}, {gbk, "bow"}, {"plain/名字.txt", "name"}})));
    EXPECT_EQ(readBytes(item() + QStringLiteral("/动作/挥手.txt")), QByteArray("wave"));
    EXPECT_EQ(readBytes(item() + QStringLiteral("/动作/鞠躬.txt")), QByteArray("bow"));
    EXPECT_EQ(readBytes(item() + QStringLiteral("/plain/名字.txt")), QByteArray("name"));
}

TEST_F(ZipUnpackTest, ADamagedArchiveLeavesNothingBehind)
{
    const QByteArray body(20000, 'w');
    const std::vector<Entry> entries = {{"first.txt", "first"}, {"sub/", {}}, {"sub/body.bin", body}};
    const QByteArray stored = makeZip(entries, 0);
    const QByteArray deflated = makeZip(entries);

    std::vector<std::pair<std::string, QByteArray>> damaged;
    // The cuts leave nothing, a piece of the first local header, an archive that stops inside the
    // stored body, and one that lacks just the last byte of its end record.
    for (qsizetype cut : {qsizetype(0), qsizetype(10), stored.size() / 2, stored.size() - 1})
        damaged.emplace_back("cut at " + std::to_string(cut), stored.left(cut));
    QByteArray flipped = stored;
    // The length stays right, so only the CRC can give this away.
    flipped[stored.indexOf(body) + 5000] = 'x'; // a data byte of the stored body
    damaged.emplace_back("a stored byte flipped", flipped);
    flipped = deflated;
    // The first match is the local header, which comes before the directory. The name is 12 bytes
    // long and no extra field follows it, so the deflate stream begins right there.
    const qsizetype second = deflated.indexOf("sub/body.bin") + 12; // its data follows its name
    flipped[second + 4] = char(flipped[second + 4] ^ 0x55);
    damaged.emplace_back("a deflated byte flipped", flipped);
    damaged.emplace_back("not an archive", QByteArray("PK\x03\x04 but nothing more"));

    // Fresh, and over an item folder that holds a file already.
    for (bool existing : {false, true}) {
        QDir(item()).removeRecursively();
        if (existing) {
            ASSERT_TRUE(QDir().mkpath(item()));
            ASSERT_TRUE(writeBytes(item() + "/first.txt", "old"));
        }
        const QStringList before = treeOf(root.path());
        for (const auto& [what, zip] : damaged) {
            SCOPED_TRACE(what);
            EXPECT_FALSE(unpack(zip));
            // Every failure must restore the same tree, which is why all the damaged archives can
            // share one setup.
            EXPECT_EQ(treeOf(root.path()), before);
        }
        if (existing) {
            // The tree lists names only, so the content needs its own check. The archive's first
            // entry is also first.txt: unpacking straight into the folder could overwrite it
            // before the damage in a later entry is met.
            EXPECT_EQ(readBytes(item() + "/first.txt"), QByteArray("old"));
        }
    }
    ASSERT_TRUE(unpack(deflated)) << "the archive itself is sound";
    EXPECT_EQ(readBytes(item() + "/sub/body.bin"), body);
}

// What an entry declares of itself; a field left empty keeps the writer's value.
struct Declared {
    // The widths are those of the zip header fields; redeclare writes as many bytes as the type
    // has, so a wider type would run over the next field.
    std::optional<quint32> crc = {};
    std::optional<quint32> packed = {};
    std::optional<quint32> size = {};
    std::optional<quint16> method = {};
    std::optional<quint16> flags = {};
};

// Where the named entry's directory record starts; -1 when there is none.
qsizetype directoryRecordOf(const QByteArray& zip, const std::string& name)
{
    // A record has 46 fixed bytes, with the name's length at 28, and then the name. The whole name
    // is compared, so sub/ does not match sub/body.bin.
    for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0; at = zip.indexOf("PK\x01\x02", at + 4)) {
        const quint16 nameLength = qFromLittleEndian<quint16>(zip.constData() + at + 28);
        if (zip.mid(at + 46, nameLength) == QByteArray::fromStdString(name)) return at;
    }
    // This marks the test as failed but does not stop it, so callers still have to handle -1.
    ADD_FAILURE() << "no entry " << name;
    return -1;
}

// The archive with the named entry's header fields set to d, in its local header and its
// directory record alike (as a writer that got them wrong would have put them).
QByteArray redeclare(QByteArray zip, const std::string& name, const Declared& d)
{
    const qsizetype record = directoryRecordOf(zip, name);
    if (record < 0) return zip;
    // The record keeps its local header's offset from the archive's start, which here is also an
    // index into the bytes.
    const auto local = qsizetype(qFromLittleEndian<quint32>(zip.constData() + record + 42));
    const auto put = [&](qsizetype at, const auto& value) {
        // An empty field writes nothing. Values are overwritten in place, so no data moves and the
        // stored offsets stay right.
        if (value) qToLittleEndian(*value, zip.data() + at);
    };
    put(local + 6, d.flags);
    put(local + 8, d.method);
    put(local + 14, d.crc);
    put(local + 18, d.packed);
    put(local + 22, d.size);
    // The same fields lie two bytes further on than in the local header, because a directory
    // record has one more 16-bit field before them.
    put(record + 8, d.flags);
    put(record + 10, d.method);
    put(record + 16, d.crc);
    put(record + 20, d.packed);
    put(record + 24, d.size);
    return zip;
}

quint32 packedSizeOf(const QByteArray& zip, const std::string& name)
{
    const qsizetype record = directoryRecordOf(zip, name);
    return record < 0 ? 0 : qFromLittleEndian<quint32>(zip.constData() + record + 20);
}

quint32 crcOf(const QByteArray& bytes)
{
    return quint32(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

TEST_F(ZipUnpackTest, MendedAnEntryUnlikeWhatItDeclaresFailsTheWholeUnpack)
{
    QByteArray body;
    // Varied lines (0 turn, 7919 step, 5831 step and so on) keep the deflated stream long enough
    // for half of it to be a real cut; a run of one letter would shrink to a few bytes.
    for (int line = 0; body.size() < 20000; ++line)
        body += QByteArray::number(line * 7919 % 10007) + (line % 3 ? " step\n" : " turn\n");
    const QByteArray half = body.left(body.size() / 2);
    const std::string name = "sub/body.bin";
    const std::vector<Entry> entries = {{"first.txt", "first"}, {"sub/", {}}, {name, body}};

    for (int method : {0, Z_DEFLATED}) {
        const QByteArray sound = makeZip(entries, method);
        const quint32 packed = packedSizeOf(sound, name);
        // Each row leaves as few clues as it can. With only the size raised, the CRC still fits
        // the data, so the missing bytes alone betray the entry. With the size and CRC of the
        // first half, a reader that stops at the declared size would see nothing wrong; only the
        // data left over tells.
        const struct {
            const char* what;
            Declared declared;
        } cases[] = {
            {"declares more than it holds, its CRC wrong", {.crc = 0x12345678u, .size = 100000u}},
            {"declares more than it holds, its CRC that of what it holds", {.size = 100000u}},
            {"its data cut off half way", {.packed = packed / 2}},
            {"holds more than it declares, its CRC that of the declared part",
             {.crc = crcOf(half), .size = quint32(half.size())}},
            {"packed with a method this reader lacks (bzip2)", {.method = quint16(12)}},
            {"flagged as encrypted", {.flags = quint16(1)}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (method ? ", deflated" : ", stored"));
            const QByteArray zip = redeclare(sound, name, c.declared);
            // Guards against a row that changes nothing, which would test the sound archive
            // instead.
            ASSERT_NE(zip, sound);
            // Fresh, and over an item folder that holds a file already.
            for (bool existing : {false, true}) {
                QDir(item()).removeRecursively();
                if (existing) {
                    ASSERT_TRUE(QDir().mkpath(item()));
                    ASSERT_TRUE(writeBytes(item() + "/first.txt", "old"));
                }
                const QStringList before = treeOf(root.path());
                EXPECT_FALSE(unpack(zip));
                EXPECT_EQ(treeOf(root.path()), before) << "nothing left behind";
                if (existing) {
                    EXPECT_EQ(readBytes(item() + "/first.txt"), QByteArray("old"));
                }
            }
        }
        // The same archive as written, and declaring what it holds, unpacks whole.
        QDir(item()).removeRecursively();
        // Writes the true values through the same path, which shows that the failures above come
        // from the wrong values and not from the patching.
        ASSERT_TRUE(unpack(
            redeclare(sound, name, {.crc = crcOf(body), .packed = packed, .size = quint32(body.size())})));
        EXPECT_EQ(readBytes(item() + "/sub/body.bin"), body);
    }
}

TEST_F(ZipUnpackTest, AnExistingItemFolderIsMergedInto)
{
    ASSERT_TRUE(QDir().mkpath(item() + "/a"));
    ASSERT_TRUE(writeBytes(item() + "/keep.txt", "mine"));
    ASSERT_TRUE(writeBytes(item() + "/a/b.txt", "old"));
    ASSERT_TRUE(unpack(makeZip({{"a/b.txt", "new"}, {"a/c.txt", "c"}})));
    EXPECT_EQ(readBytes(item() + "/keep.txt"), QByteArray("mine"));
    EXPECT_EQ(readBytes(item() + "/a/b.txt"), QByteArray("new"));
    EXPECT_EQ(readBytes(item() + "/a/c.txt"), QByteArray("c"));

    // A file where the archive has a folder cannot be merged.
    ASSERT_TRUE(writeBytes(item() + "/d", "file"));
    EXPECT_FALSE(unpack(makeZip({{"d/e.txt", "e"}})));
    EXPECT_EQ(readBytes(item() + "/d"), QByteArray("file"));
    // The listing includes hidden entries, so a folder whose name starts with a dot would be seen.
    EXPECT_EQ(treeOf(acts()).filter(QStringLiteral(".unpack-")), QStringList()) << "no staging folder left";
}

TEST_F(ZipUnpackTest, UnpacksIntoOneItemFolderAtOnceBothSucceed)
{
    const QByteArray zip = makeZip({{"sub/", {}}, {"sub/a.txt", "a"}, {"b.txt", "b"}});
    for (int round = 0; round < 40; ++round) {
        // Every round starts without the item folder, so both threads may try to create it; one
        // round alone might miss a clash.
        QDir(item()).removeRecursively();
        bool first = false, second = false;
        std::thread t1([&] { first = unpack(zip); });
        std::thread t2([&] { second = unpack(zip); });
        t1.join();
        t2.join();
        // Both threads are joined by now, so the flags can be read and a failed assertion leaves
        // no thread running.
        ASSERT_TRUE(first && second) << round;
        ASSERT_EQ(treeOf(acts()), QStringList({"item/", "item/b.txt", "item/sub/", "item/sub/a.txt"}));
    }
}

TEST(DownloadTarget, TheUrlsLastSegmentNamesTheItemFolder)
{
    const QString acts = QStringLiteral("/data/acts/");
    // The name ends at ? or #, so a slash in the query does not count. The folder is the name
    // without its last extension: x.tar.gz goes to x.tar. Names are refused when that leaves
    // nothing or a dot folder, as ...zip leaves two dots, and when it leaves downloadedinfo.xml, a
    // file name the manager's tests use in the action folder itself. Percent codes are not
    // decoded, so %2E%2E is an ordinary name.
    const struct {
        const char* url;
        const char* target; // null: refused
    } cases[] = {
        {"http://h/d/walk.zip", "/data/acts/walk/walk.zip"},
        {"http://h/d/noext", "/data/acts/noext/noext"},
        {"http://h/d/...zip", nullptr},
        {"http://h/d/", nullptr},
        {"http://h/d/a.zip?q=1", "/data/acts/a/a.zip"},
        {"http://h/d/a.zip#part", "/data/acts/a/a.zip"},
        {"http://h/d/a.zip?next=/b/c.zip", "/data/acts/a/a.zip"},
        {"http://h/d/x.tar.gz", "/data/acts/x.tar/x.tar.gz"},
        {"http://h/d/..", nullptr},
        {"http://h/d/.", nullptr},
        {"http://h/d/.zip", nullptr},
        {"http://h/d/..zip", nullptr},
        {"http://h/d/downloadedinfo.xml.zip", nullptr},
        {"http://h/d/.hidden.zip", "/data/acts/.hidden/.hidden.zip"},
        {"http://h/d/%2E%2E.zip", "/data/acts/%2E%2E/%2E%2E.zip"},
    };
    for (const auto& c : cases) {
        // The preset text shows that a refused URL leaves the caller's string as it was.
        QString target = QStringLiteral("untouched");
        EXPECT_EQ(DownloadTargetPath(acts, QString::fromUtf8(c.url), &target), c.target != nullptr) << c.url;
        EXPECT_EQ(target, c.target ? QString::fromUtf8(c.target) : QStringLiteral("untouched")) << c.url;
    }
}

} // namespace
