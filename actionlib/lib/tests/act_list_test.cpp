// The action folder setting and the two list files.
#include "manager_test_support.h"

#include "actionlib/lib/act_list.h"
#include "platform/ini.h"
#include "platform/paths.h"

#include <QFileInfo>
#include <QSet>

#include <thread>

namespace
{

using namespace mgrtest;

// Checks the list files byte for byte and by reading them back, and how the action folder setting
// is resolved and stored. The fixture's two sample items have their expected lines in kFirstLine
// and kSecondLine, and the tests build whole files from head, lines and tail. A change to the
// samples or the format therefore has to be made in both places. Each list test creates the action
// folder before its first add. The path test works on the ini of a program folder of its own.
class ActListTest : public ::testing::Test
{
protected:
    // Two items that hold every kind of value: markup and line breaks in texts, an id past the
    // range of int, a size past 32 bits.
    static ActItemData first()
    {
        ActItemData a;
        // Replaces the GUID made by the constructor; without a fixed one, two calls would differ
        // and the file's bytes could not be predicted.
        a.sGuid = QStringLiteral("{11111111-2222-3333-4444-555555555555}");
        a.nItemId = 101;
        a.sImageUrl = QStringLiteral("http://h/i.png?a=1&b=2");
        a.sName = QStringLiteral("挥手 <\"wave\"> & more");
        a.sDesc = QStringLiteral("line1\nline2\ttab");
        a.sPublishTime = QStringLiteral("2017-03-05 09:07:02");
        a.nSize = 24576;
        a.sDownloadUrl = QStringLiteral("http://h/d/wave.zip");
        a.nType = 1;
        a.nTimeLen = 12;
        return a;
    }
    static ActItemData second()
    {
        ActItemData b;
        b.sGuid = QStringLiteral("{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}");
        b.nItemId = 4000000000u;
        b.sVideoUrl = QStringLiteral("http://h/v.mp4");
        // The ll suffix makes the shift 64 bits wide: 5 * 1073741824 = 5368709120, which does not
        // fit an int.
        b.nSize = 5ll << 30;
        b.nType = -1;
        return b;
    }

    ManagerFolder folder;
};

// The attribute order is fixed, and an empty value is written out, as in VIDEOURL. Line break and
// tab must be character references, since an XML parser turns raw ones in an attribute into
// spaces.
constexpr char kFirstLine[] =
    "<ACTINFO GUID=\"{11111111-2222-3333-4444-555555555555}\" ITEMID=\"101\" "
    "IMAGEURL=\"http://h/i.png?a=1&amp;b=2\" VIDEOURL=\"\" "
    "ACTNAME=\"\xE6\x8C\xA5\xE6\x89\x8B &lt;&quot;wave&quot;&gt; &amp; more\" "
    "ACTDESC=\"line1&#xA;line2&#x9;tab\" "
    "PUBLISHTIME=\"2017-03-05 09:07:02\" ACTSIZE=\"24576\" DOWNLOADURL=\"http://h/d/wave.zip\" ACTTYPE=\"1\" "
    "ACTTIMELEN=\"12\"/>\r\n";
constexpr char kSecondLine[] =
    "<ACTINFO GUID=\"{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}\" ITEMID=\"4000000000\" IMAGEURL=\"\" "
    "VIDEOURL=\"http://h/v.mp4\" ACTNAME=\"\" ACTDESC=\"\" PUBLISHTIME=\"\" ACTSIZE=\"5368709120\" "
    "DOWNLOADURL=\"\" ACTTYPE=\"-1\" ACTTIMELEN=\"0\"/>\r\n";
// Head and tail together are a valid empty list. Lines end in CR LF.
constexpr char kHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ACTLIST>\r\n";
constexpr char kTail[] = "</ACTLIST>\r\n";

TEST_F(ActListTest, TwoAddsOnAMissingFileWriteTheDeclarationAndElevenAttributesAndReadBackEqual)
{
    ASSERT_TRUE(QDir().mkpath(folder.actPath()));
    ASSERT_TRUE(AddDownloadedItem(first()));
    // The second add has to put its record behind the first and before the closing tag.
    ASSERT_TRUE(AddDownloadedItem(second()));
    EXPECT_EQ(readBytes(folder.downloaded()), QByteArray(kHead) + kFirstLine + kSecondLine + kTail);

    std::vector<ActItemData> read;
    // Reads the downloaded list, with the records in the order they were added.
    ASSERT_TRUE(ReadActList(read));
    ASSERT_EQ(read.size(), 2u);
    expectSameItem(read[0], first());
    expectSameItem(read[1], second());

    // The other list is its own file.
    ASSERT_TRUE(AddDownloadingItem(second()));
    EXPECT_EQ(readBytes(folder.downloading()), QByteArray(kHead) + kSecondLine + kTail);
}

TEST_F(ActListTest, RemovingMatchesTheGuidInAnyLetterCase)
{
    ASSERT_TRUE(QDir().mkpath(folder.actPath()));
    ASSERT_TRUE(AddDownloadingItem(first()));
    ASSERT_TRUE(AddDownloadingItem(second()));
    ActItemData other = first();
    other.sGuid = other.sGuid.toLower();
    // A different name does not matter: the record is found by its GUID alone.
    other.sName = QStringLiteral("whatever");
    ASSERT_TRUE(RemoveDownloadingItem(other));
    EXPECT_EQ(readBytes(folder.downloading()), QByteArray(kHead) + kSecondLine + kTail);
    ASSERT_TRUE(RemoveDownloadingItem(second()));
    // Removing the last record leaves an empty list, not a missing file.
    EXPECT_EQ(readBytes(folder.downloading()), QByteArray(kHead) + kTail);
    EXPECT_FALSE(RemoveDownloadingItem(second())) << "no record left";
}

TEST_F(ActListTest, FilesThatDoNotFitAreNeverChanged)
{
    ASSERT_TRUE(QDir().mkpath(folder.actPath()));
    const QByteArray oneItem = QByteArray(kHead) + kFirstLine + kTail;
    const struct {
        const char* what;
        QByteArray bytes; // empty: no file
        bool reads;       // ReadActList's result
        size_t items;
        // Tells whether an add may succeed. A missing file can be created, but one with another
        // root or broken XML must be refused, since writing it anew would destroy its content.
        bool adds;
    } cases[] = {
        {"an unknown GUID", oneItem, true, 1, true},
        {"another root", "<?xml version=\"1.0\"?>\r\n<OTHER><ACTINFO GUID=\"{X}\"/></OTHER>\r\n", true, 0,
         false},
        {"not XML", "<ACTLIST><ACTINFO GUID=", false, 0, false},
        {"no file", QByteArray(), false, 0, true},
    };
    ActItemData unknown = second();
    // The case with another root holds a record with this very GUID. It must stay, because the
    // root is not ACTLIST.
    unknown.sGuid = QStringLiteral("{X}");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears away the file of the case before, so that "no file" really starts without one.
        QFile::remove(folder.downloaded());
        if (!c.bytes.isEmpty()) {
            ASSERT_TRUE(writeBytes(folder.downloaded(), c.bytes));
        }

        EXPECT_FALSE(RemoveDownloadedItem(unknown));
        // For the missing file both sides are empty, so a removal that wrote a new list would fail
        // here.
        EXPECT_EQ(readBytes(folder.downloaded()), c.bytes) << "byte-identical";
        std::vector<ActItemData> read;
        EXPECT_EQ(ReadActList(read), c.reads);
        EXPECT_EQ(read.size(), c.items);
        // Just the refused adds are tried here; successful ones have their own tests.
        if (!c.adds) {
            EXPECT_FALSE(AddDownloadedItem(second()));
            EXPECT_EQ(readBytes(folder.downloaded()), c.bytes) << "byte-identical";
        }
    }
    // Elements and attributes of another writer stay.
    ASSERT_TRUE(
        writeBytes(folder.downloaded(),
                   "<ACTLIST VERSION=\"2\"><NOTE>kept</NOTE><ACTINFO GUID=\"{Y}\" EXTRA=\"e\"/></ACTLIST>"));
    // The add rewrites the file with declaration and line breaks, but keeps the root's attribute,
    // the unknown element and the foreign record as they are, without filling in missing
    // attributes.
    ASSERT_TRUE(AddDownloadedItem(second()));
    EXPECT_EQ(
        readBytes(folder.downloaded()),
        QByteArray(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ACTLIST VERSION=\"2\">\r\n<NOTE>kept</NOTE>\r\n"
            "<ACTINFO GUID=\"{Y}\" EXTRA=\"e\"/>\r\n") +
            kSecondLine + kTail);
}

TEST_F(ActListTest, AddsFromManyThreadsAreAllKept)
{
    ASSERT_TRUE(QDir().mkpath(folder.actPath()));
    constexpr int kThreads = 8, kEach = 25;
    // Sized before the threads start. Each thread appends to its own inner vector, so no lock is
    // needed.
    std::vector<std::vector<ActItemData>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&made, t] {
            for (int i = 0; i < kEach; ++i) {
                // Made inside the loop, so each record gets a new GUID.
                ActItemData item;
                // Unique because i stays below 100: thread 7 ends at 724.
                item.nItemId = uint32_t(t * 100 + i);
                made[t].push_back(item);
                EXPECT_TRUE(AddDownloadedItem(item));
            }
        });
    for (std::thread& t : threads)
        t.join();

    std::vector<ActItemData> read;
    ASSERT_TRUE(ReadActList(read));
    // 8 * 25 = 200. An add reads the list and writes it back with one more record, so two adds
    // that overlapped unguarded would lose one.
    ASSERT_EQ(read.size(), size_t(kThreads * kEach));
    QSet<QString> guids;
    for (const ActItemData& item : read)
        guids.insert(item.sGuid);
    for (const auto& list : made)
        for (const ActItemData& item : list)
            EXPECT_TRUE(guids.contains(item.sGuid)) << item.nItemId;
}

TEST(ActPathTest, EmptyOrMissingBecomesTheProgramFolderActlibAndIsWrittenBack)
{
    qor::testing::ProgramFolder folder;
    const QString ini = qor::configIniPath();
    const QString program = folder.path() + QLatin1Char('/');
    const struct {
        const char* what;
        const char* stored; // null: no key
        QString actPath;
        // A default is written back to the ini. A path that was already stored stays as it is,
        // without the added slash and still relative, although the path in use is completed.
        QString storedAfter;
    } cases[] = {
        {"missing", nullptr, program + "actlib/", program + "actlib/"},
        {"empty", "", program + "actlib/", program + "actlib/"},
        {"absolute without a slash", "/data/acts", "/data/acts/", "/data/acts"},
        {"relative", "mine/acts/", program + "mine/acts/", "mine/acts/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A null value deletes the key; an empty one (not null) stores "ActPath=".
        QString stored;
        if (c.stored) stored = *c.stored ? QString::fromUtf8(c.stored) : QString(0, QChar());
        ASSERT_TRUE(
            qor::WritePrivateProfileString(QStringLiteral("Config"), QStringLiteral("ActPath"), stored, ini));
        LoadActPath();
        const ActPaths paths = CurrentActPaths();
        EXPECT_EQ(paths.actPath, c.actPath);
        EXPECT_EQ(paths.downloadedInfoPath, c.actPath + "downloadedinfo.xml");
        EXPECT_EQ(paths.downloadingInfoPath, c.actPath + "downloadinginfo.xml");
        EXPECT_EQ(
            qor::GetPrivateProfileString(QStringLiteral("Config"), QStringLiteral("ActPath"), QString(), ini),
            c.storedAfter);
    }

    // The path button's choice is stored and taken at once.
    EXPECT_TRUE(SetActPath(QStringLiteral("/elsewhere/acts")));
    EXPECT_EQ(CurrentActPaths().downloadedInfoPath, QStringLiteral("/elsewhere/acts/downloadedinfo.xml"));
    // Unlike loading, setting stores the path with its closing slash.
    EXPECT_EQ(
        qor::GetPrivateProfileString(QStringLiteral("Config"), QStringLiteral("ActPath"), QString(), ini),
        QStringLiteral("/elsewhere/acts/"));
    // An empty path is refused, and the previous one stays in use.
    EXPECT_FALSE(SetActPath(QString()));
    EXPECT_EQ(CurrentActPaths().actPath, QStringLiteral("/elsewhere/acts/"));
}

} // namespace
