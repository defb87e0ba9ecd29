// The XMPP session's wire pieces without a server: base64, the stanza's XML, the app record,
// the transfer logic, the installed-app list and the settings.
#include "platform/paths.h"
#include "platform/text.h"
#include "robotlink/protocol/rawpack.h"
#include "robotlink/xmpp/app_info_record.h"
#include "robotlink/xmpp/installed_apps.h"
#include "robotlink/xmpp/xmpp_base64.h"
#include "robotlink/xmpp/xmpp_settings.h"
#include "robotlink/xmpp/xmpp_stanza.h"
#include "robotlink/xmpp/xmpp_transfer.h"

#include <gloox/parser.h>
#include <gloox/tag.h>
#include <gloox/taghandler.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Checks the building blocks of the XMPP session directly, without a server or a session. Base64
// text, stanza XML and app records are mostly encoded and read back, with hand-written byte
// sequences for the malformed forms. The transfer tests feed chunks to an IncomingTransfer and
// follow its results, and the list and settings tests work on files in temporary folders. Most
// tests run through tables, where the label or index in a failure message tells which row it was.
std::vector<uint8_t> bytesOf(size_t n, uint32_t seed = 7)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) {
        // The unsigned arithmetic wraps at 32 bits, so a seed gives the same bytes on every run.
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat in short cycles, so a byte from higher up is
        // used. Seed 7 becomes 3429651764 in the first step, which gives the byte 108.
        v[i] = uint8_t(seed >> 16);
    }
    return v;
}

// ---- base64 ----

TEST(XmppBase64, RoundTripsEveryLengthUpTo200)
{
    // The lengths cover all three remainders of a division by 3 and the line limits at 57, 114 and
    // 171 bytes. Length 0 must decode to an empty result, not to a failure.
    for (size_t n = 0; n <= 200; ++n) {
        const auto data = bytesOf(n, uint32_t(n) + 1);
        const std::string text = xmppwire::encodeBase64Lines(data.data(), data.size());
        const auto back = xmppwire::decodeBase64(text);
        ASSERT_TRUE(back) << n;
        EXPECT_EQ(*back, data) << n;
    }
}

TEST(XmppBase64, BreaksLinesAfterEvery76CharactersButNotAtTheEnd)
{
    // 57 bytes fill one line of 76 characters, so 56, 57 and 58 lie around the first limit, and
    // 114 and 115 around the second.
    for (size_t n : {0, 1, 56, 57, 58, 114, 115, 200}) {
        const auto data = bytesOf(n);
        const std::string text = xmppwire::encodeBase64Lines(data.data(), data.size());
        size_t start = 0, lines = 0;
        for (;;) {
            const size_t end = text.find("\r\n", start);
            const std::string line =
                text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            ++lines;
            // No further line break: this is the last line. It may be shorter than 76 characters,
            // but padding keeps it a multiple of four.
            if (end == std::string::npos) {
                EXPECT_LE(line.size(), 76u) << n;
                EXPECT_EQ(line.size() % 4, 0u) << n;
                break;
            }
            EXPECT_EQ(line.size(), 76u) << n;
            start = end + 2;
        }
        // The division rounds up: 57 bytes give 1 line, 58 give 2 and 115 give 3. For 0 bytes it
        // would give 0, while the loop counts the empty text as one line.
        EXPECT_EQ(lines, n == 0 ? 1u : (n + 56) / 57) << n;
        // The length is tested first because size() - 2 would wrap around on the empty text.
        EXPECT_FALSE(text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) << n;
    }
    EXPECT_EQ(xmppwire::encodeBase64Lines("Ma"), "TWE=");
    EXPECT_EQ(xmppwire::encodeBase64Lines("M"), "TQ==");
    EXPECT_EQ(xmppwire::encodeBase64Lines("Man"), "TWFu");
}

TEST(XmppBase64, DecodesLineBrokenAndMalformedInput)
{
    struct Case {
        const char* text;
        // No value means the text must be refused. An empty string means it is accepted and holds
        // no bytes, as with "" and "====".
        std::optional<std::string> bytes;
    };
    const Case cases[] = {
        {"", std::string()},
        {"TWFu", std::string("Man")},
        {"TW\r\nFu", std::string("Man")},
        {"TWFu\r\nTWE=\r\n", std::string("ManMa")},
        {"\nTQ\n==", std::string("M")},
        {"TWE", std::string("Ma")}, // a short last group without padding
        {"TQ", std::string("M")},
        {"T", std::nullopt}, // one character carries no byte
        {"TWFuT", std::nullopt},
        {"TW=u", std::nullopt}, // text after the padding
        {"TWE=TWFu", std::nullopt},
        {"TW Fu", std::nullopt}, // a character outside the alphabet
        {"TW\tFu", std::nullopt},
        {"TWF\xC3\xA9", std::nullopt},
        {"====", std::string()},
    };
    for (const Case& c : cases) {
        const auto got = xmppwire::decodeBase64(c.text);
        if (!c.bytes) {
            EXPECT_FALSE(got) << c.text;
        } else {
            ASSERT_TRUE(got) << c.text;
            EXPECT_EQ(std::string(got->begin(), got->end()), *c.bytes) << c.text;
        }
    }
    // 5120 bytes leave a remainder of 2 when divided by 3, so the text ends in a group of three
    // characters and one "=".
    const auto big = bytesOf(5120);
    std::string text = xmppwire::encodeBase64Lines(big.data(), big.size());
    ASSERT_TRUE(xmppwire::decodeBase64(text));
    // Three characters have to go. Without one or two of them the group would still be a valid
    // short one, like "TWE" and "TQ" above; with three gone a single character is left, which
    // carries no byte.
    text.pop_back(); // truncated last group
    text.pop_back();
    text.pop_back();
    EXPECT_FALSE(xmppwire::decodeBase64(text));
}

// ---- the stanza ----

struct TagCatcher : gloox::TagHandler {
    // Holds a copy, because the tag given to the callback belongs to the parser and the test needs
    // it after parsing.
    std::unique_ptr<gloox::Tag> tag;
    void handleTag(gloox::Tag* t) override { tag.reset(t->clone()); }
};

// Reads a stanza back through gloox's own parser. Gives null when the XML does not parse, when no
// complete element came, or when the element has no child with the session's name and namespace.
std::unique_ptr<CQORMyStanza> parseIq(const std::string& xml)
{
    TagCatcher catcher;
    gloox::Parser parser(&catcher);
    // feed() takes a string it may change, so it gets a copy. It returns -1 on success and a
    // position from 0 upwards on an error.
    std::string copy = xml;
    if (parser.feed(copy) >= 0 || !catcher.tag) return nullptr;
    const gloox::Tag* ext = catcher.tag->findChild(CQORMyStanza::kElement, "xmlns", CQORMyStanza::kNamespace);
    return ext ? std::make_unique<CQORMyStanza>(ext) : nullptr;
}

TEST(XmppStanza, IqCarriesTheFourValuesAndKeepsCarriageReturns)
{
    CQORMyStanza ext;
    ext.setId("5a3c9e01");
    ext.setTitle("command");
    const auto frame = bytesOf(300);
    // 300 bytes make six lines and therefore five line breaks, so the text really contains the
    // carriage returns this test is about.
    ext.setMessages(xmppwire::encodeBase64Lines(frame.data(), frame.size()));
    ext.setHashValue(-123456);
    const std::string xml = stanzaIqXml(ext, "9@robot.localhost/Smack", "qor1");
    EXPECT_EQ(xml.find('\r'), std::string::npos) << "a literal CR would become LF on the way";
    // The CR is written as a character reference, which a parser turns back into CR, while the LF
    // after it can stay as it is.
    EXPECT_NE(xml.find("&#13;\n"), std::string::npos);
    EXPECT_NE(xml.find("<iq type='get' id='qor1' to='9@robot.localhost/Smack'>"), std::string::npos);

    const auto back = parseIq(xml);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->IsValid());
    EXPECT_EQ(back->GetId(), "5a3c9e01");
    EXPECT_EQ(back->GetTitle(), "command");
    EXPECT_EQ(back->GetMessages(), ext.GetMessages());
    EXPECT_EQ(back->GetHashValue(), -123456);
}

TEST(XmppStanza, EscapesMarkupAndDropsCharactersXmlCannotCarry)
{
    CQORMyStanza ext;
    ext.setTitle("transfer_init");
    // Mixes markup characters, two control characters that XML 1.0 forbids, a tab that it allows,
    // a backslash and UTF-8 text. Just the two control characters may be missing afterwards.
    ext.setMessages("a<b>&'\"\x01\x1f\tc\\d\xE4\xB8\xAD");
    // The attributes are written in single quotes, so an unescaped apostrophe here would end the
    // id early.
    ext.setId("x'y");
    const auto back = parseIq(stanzaIqXml(ext, "a@b/c", "1"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetMessages(), "a<b>&'\"\tc\\d\xE4\xB8\xAD");
    EXPECT_EQ(back->GetId(), "x'y");
}

TEST(XmppStanza, HashThatIsNotA32BitNumberMakesItInvalid)
{
    // Covers trailing text, a number above 32 bits, both ends of the 32-bit range, and a leading
    // space, which a lenient number reader would skip.
    for (const char* hash : {"12x", "99999999999", "", "-2147483648", "2147483647", " 1"}) {
        gloox::Tag tag(CQORMyStanza::kElement, "xmlns", CQORMyStanza::kNamespace);
        // The empty string stands for a stanza without the attribute, and that one is valid.
        if (*hash) tag.addAttribute("hash", hash);
        const CQORMyStanza ext(&tag);
        const std::string h = hash;
        const bool good = h.empty() || h == "-2147483648" || h == "2147483647";
        EXPECT_EQ(ext.IsValid(), good) << hash;
    }
    // An element from another namespace must not pass for one of the session's stanzas.
    gloox::Tag other("qor", "xmlns", "urn:other");
    EXPECT_FALSE(CQORMyStanza(&other).IsValid());
}

// ---- RobotAppInfo ----

TEST(RobotAppInfoRecord, PacksTwelveElementsAndReadsThemBack)
{
    RobotAppInfo info;
    info.appName = "\xD6\xD0\xCE\xC4"; // GBK
    info.appUrl = "http://127.0.0.1/app.apk";
    // The length is given because the data begins with a zero byte, at which a plain C string
    // would end.
    info.data = QByteArray("\x00\xC1\xFF", 3);
    info.flag9 = true;
    info.status = 5;
    const msgpack::sbuffer buf = robotwire::packRobotAppInfo(info);
    // The measured object must span the whole buffer: one record, in the raw-only form, with
    // nothing behind it.
    ASSERT_EQ(robotwire::rawOnlyObjectSize(reinterpret_cast<const uint8_t*>(buf.data()), buf.size()),
              buf.size());
    EXPECT_EQ(uint8_t(buf.data()[0]), 0x9C); // fixarray of 12
    const auto back = robotwire::readRobotAppInfo(reinterpret_cast<const uint8_t*>(buf.data()), buf.size());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->appName, info.appName);
    EXPECT_EQ(back->appUrl, info.appUrl);
    EXPECT_EQ(back->data, info.data);
    EXPECT_TRUE(back->flag9);
    EXPECT_EQ(back->status, 5);
}

TEST(RobotAppInfoRecord, ReadsShortArraysAndRefusesMalformedOnes)
{
    // One row: the record's bytes, whether it must be read, and the status and name expected when
    // it is.
    struct Case {
        std::vector<uint8_t> bytes;
        bool ok;
        int32_t status;
        const char* name;
    };
    // Missing elements at the end keep their defaults, and a thirteenth one is ignored. The status
    // is the twelfth element: 06 reads as 6 and FF as -1. In the row with CF it is 4294967296, one
    // more than 32 bits can hold.
    const Case cases[] = {
        {{0x90}, true, 0, ""},
        {{0x91, 0xA3, 'a', 'b', 'c'}, true, 0, "abc"},
        {{0x9C, 0xA1, 'n', 0xA0, 0xA0, 0xA0, 0xA0, 0xC2, 0xA0, 0xA0, 0xC2, 0xC2, 0xC2, 0x06}, true, 6, "n"},
        {{0x9D, 0xA1, 'n', 0xA0, 0xA0, 0xA0, 0xA0, 0xC2, 0xA0, 0xA0, 0xC2, 0xC2, 0xC2, 0xFF, 0xC0},
         true,
         -1,
         "n"},
        {{0x91, 0x01}, false, 0, ""},                               // a number for the name
        {{0x96, 0xA0, 0xA0, 0xA0, 0xA0, 0xA0, 0x01}, false, 0, ""}, // a number for a flag
        {{0x9C, 0xA0, 0xA0, 0xA0, 0xA0, 0xA0, 0xC2, 0xA0, 0xA0, 0xC2, 0xC2,
          0xC2, 0xCF, 0,    0,    0,    1,    0,    0,    0,    0},
         false,
         0,
         ""},                                    // a status beyond 32 bits
        {{0x92, 0xA3, 'a'}, false, 0, ""},       // truncated
        {{0xA1, 'a'}, false, 0, ""},             // not an array
        {{0x91, 0xD9, 0x01, 'a'}, false, 0, ""}, // str8 is not in the raw-only form
        {{}, false, 0, ""},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const auto got = robotwire::readRobotAppInfo(c.bytes.data(), c.bytes.size());
        ASSERT_EQ(bool(got), c.ok) << i;
        // Status and name are compared only for records that were read; in the refused rows these
        // columns have no meaning.
        if (got) {
            EXPECT_EQ(got->status, c.status) << i;
            EXPECT_EQ(got->appName, QByteArray(c.name)) << i;
        }
    }
}

TEST(FirmwareReplyRecord, ReadsTwoNumbers)
{
    // 92 opens an array of two, 05 is the number 5 and FF is -1 in a single byte.
    const std::vector<uint8_t> two{0x92, 0x05, 0xFF};
    const auto r = robotwire::readFirmwareReply(two.data(), two.size());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->first, 5);
    EXPECT_EQ(r->second, -1);
    // A text in place of the first number makes the reader refuse the whole reply, although the
    // second number is fine.
    const std::vector<uint8_t> text{0x92, 0xA1, 'x', 0x01};
    EXPECT_FALSE(robotwire::readFirmwareReply(text.data(), text.size()));
}

// ---- transfers ----

TEST(XmppTransferNames, AnnouncesMusicWithItsFolder)
{
    struct Case {
        const char* folder;
        const char* name;
        const char* announced;
    };
    // The folder may use either separator and may end without one. ".mp3" counts anywhere in the
    // name, so "a.mp3.bak" gets the folder too, but it is case-sensitive, so "SONG.MP3" does not.
    const Case cases[] = {
        {"/home/u/Music/", "song.mp3", "Music\\song.mp3"},
        {"C:\\data\\Music\\", "song.mp3", "Music\\song.mp3"},
        {"/home/u/Music", "a.mp3.bak", "Music\\a.mp3.bak"},
        {"/home/u/Music/", "walk.qor", "walk.qor"},
        {"/home/u/Music/", "SONG.MP3", "SONG.MP3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xmpptransfer::announcedName(QString::fromUtf8(c.folder), c.name), c.announced) << c.name;
    // A separator is added only where the folder does not already end in one.
    EXPECT_EQ(xmpptransfer::outgoingPath(QStringLiteral("/a/b/"), "c.qor"), QStringLiteral("/a/b/c.qor"));
    EXPECT_EQ(xmpptransfer::outgoingPath(QStringLiteral("/a/b"), "c.qor"), QStringLiteral("/a/b/c.qor"));
}

TEST(XmppTransferNames, ReceivedNamesThatLeadOutsideActionsWriteNothing)
{
    struct Case {
        const char* name;
        bool safe;
    };
    // Subfolders and dots inside a name are allowed. Refused are the empty name, absolute paths
    // and drive letters, any "." or ".." between separators, and a name that ends in a separator,
    // each with slash and backslash treated alike.
    const Case cases[] = {
        {"dance.qor", true}, {"sub/dance.qor", true}, {"sub\\dance.qor", true}, {"a..b.qor", true},
        {"", false},         {"/etc/passwd", false},  {"\\x.qor", false},       {"C:\\x.qor", false},
        {"../x.qor", false}, {"..\\x.qor", false},    {"a/../../x", false},     {"a\\..\\..\\x", false},
        {"..", false},       {"./x", false},          {"dir/", false},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(xmpptransfer::isSafeReceivedName(name), c.safe) << c.name;
        // A refused name yields an empty path, so a caller can test the path alone.
        EXPECT_EQ(xmpptransfer::receivedFilePath(name).isEmpty(), !c.safe) << c.name;
    }
    // The backslash becomes a slash, so the file lands in a real subfolder and not under a name
    // containing a backslash.
    EXPECT_EQ(xmpptransfer::receivedFilePath(QStringLiteral("sub\\d.qor")),
              qor::programPath("Actions/sub/d.qor"));
}

using Result = xmpptransfer::IncomingTransfer::Result;

TEST(IncomingTransfer, CollectsAFileAndRefusesChunksBeyondTheAnnouncedSize)
{
    xmpptransfer::IncomingTransfer t;
    const auto data = bytesOf(10);
    // Without a begin() there is no announced size to measure the chunk against.
    EXPECT_EQ(t.add(0, data.data(), 4), Result::Ignored) << "nothing announced yet";
    t.begin(10, "dance.qor");
    EXPECT_FALSE(t.isAppList());
    EXPECT_EQ(t.add(0, data.data(), 4), Result::Taken);
    // 4 bytes are in and 7 more would make 11 of 10. The refusal must leave the 4 bytes untouched,
    // since the next line completes the file with the right 6 under the same chunk number.
    EXPECT_EQ(t.add(1, data.data() + 4, 7), Result::Refused) << "would run past 10 bytes";
    EXPECT_EQ(t.add(1, data.data() + 4, 6), Result::FileComplete);
    EXPECT_EQ(t.fileBytes(), data);
    EXPECT_EQ(t.add(2, data.data(), 1), Result::Ignored) << "complete: nothing more is taken";
    // A negative size starts no transfer, so even an empty chunk is ignored.
    t.begin(-1, "x");
    EXPECT_EQ(t.add(0, data.data(), 0), Result::Ignored);
}

// Packs one app record with a GBK name. padTo is the number of bytes put into the data field, not
// the final size of the group.
std::vector<uint8_t> appGroup(const char* gbkName, size_t padTo = 0)
{
    RobotAppInfo info;
    info.appName = gbkName;
    info.data = QByteArray(int(padTo), 'x');
    const msgpack::sbuffer b = robotwire::packRobotAppInfo(info);
    return std::vector<uint8_t>(b.data(), b.data() + b.size());
}

TEST(IncomingTransfer, AppListKeepsASmallFirstGroupAndEveryGroupInOrder)
{
    const auto g1 = appGroup("a", 0); // a first group well under 100 bytes
    const auto g2 = appGroup("\xD6\xD0\xCE\xC4", 300);
    const auto g3 = appGroup("c", 10);
    ASSERT_LE(g1.size(), 100u);
    // C1 is a byte that MessagePack never uses, so this group cannot be unpacked.
    std::vector<uint8_t> garbage{0xC1, 0x00};
    xmpptransfer::IncomingTransfer t;
    // The announced size includes the unreadable group, because completion counts received bytes
    // and not apps.
    t.begin(int32_t(g1.size() + g2.size() + garbage.size() + g3.size()), "ALL_APP_INFO");
    EXPECT_TRUE(t.isAppList()) << "the name is compared without regard to case";
    EXPECT_EQ(t.add(1, g1.data(), g1.size()), Result::Taken);
    // Both chunks carry the group number 2 and have to be joined before unpacking; 100 bytes alone
    // are a cut-off record.
    EXPECT_EQ(t.add(2, g2.data(), 100), Result::Taken); // a group in two chunks
    EXPECT_EQ(t.add(2, g2.data() + 100, g2.size() - 100), Result::Taken);
    EXPECT_EQ(t.add(3, garbage.data(), garbage.size()), Result::Taken); // does not unpack: no app
    EXPECT_EQ(t.add(4, g3.data(), g3.size()), Result::ListComplete);
    // Four groups went in and three names come out, in order. The unreadable group neither leaves
    // a gap nor stops the ones after it.
    const auto names = t.takeAppNames();
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], QStringLiteral("a"));
    EXPECT_EQ(names[1], QString::fromUtf8("\xE4\xB8\xAD\xE6\x96\x87")); // from GBK
    EXPECT_EQ(names[2], QStringLiteral("c"));
}

// ---- the installed-app list ----

TEST(InstalledAppList, WritesTheExactDocument)
{
    // Compares the document byte for byte: CR LF after the declaration, LF elsewhere, four spaces
    // per level, and "&" and "<" in a name escaped.
    EXPECT_EQ(xmppapps::installedAppListText(
                  {{QStringLiteral("Dance"), 234}, {QString::fromUtf8("\xE4\xB8\xAD&<"), 234}}),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
              "<APPLIST>\n"
              "    <APPINFO>\n"
              "        <APPNAME>Dance</APPNAME>\n"
              "        <APPSIZE>234</APPSIZE>\n"
              "    </APPINFO>\n"
              "    <APPINFO>\n"
              "        <APPNAME>\xE4\xB8\xAD&amp;&lt;</APPNAME>\n"
              "        <APPSIZE>234</APPSIZE>\n"
              "    </APPINFO>\n"
              "</APPLIST>\n");
    // An empty list is still a document, with the root element closed in itself.
    EXPECT_EQ(xmppapps::installedAppListText({}),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<APPLIST/>\n");
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(InstalledAppList, RemovesEveryEntryOfAnExactName)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("actlib/InstalledApk.xml"));
    // Neither the file nor its folder exists yet, which counts as not loaded and not as unchanged.
    EXPECT_EQ(xmppapps::removeInstalledApp(path, QStringLiteral("a")), xmppapps::RemoveResult::NotLoaded);
    // The folder "actlib" is missing at this point, so writing the list has to create it. The "A"
    // is there to show that names are compared with regard to case.
    ASSERT_TRUE(xmppapps::writeInstalledAppList(path, {{QStringLiteral("a"), 234},
                                                       {QStringLiteral("A"), 234},
                                                       {QStringLiteral("b"), 1},
                                                       {QStringLiteral("a"), 234}}));
    EXPECT_EQ(xmppapps::removeInstalledApp(path, QStringLiteral("a")), xmppapps::RemoveResult::Removed);
    // Both entries named "a" are gone, and "b" keeps its size of 1, so sizes are carried over from
    // the file and not set anew.
    EXPECT_EQ(readAll(path), QByteArray::fromStdString(xmppapps::installedAppListText(
                                 {{QStringLiteral("A"), 234}, {QStringLiteral("b"), 1}})));
    EXPECT_EQ(xmppapps::removeInstalledApp(path, QStringLiteral("z")), xmppapps::RemoveResult::Unchanged);

    QFile bad(path);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Well-formed XML with a matching app, but under a different root element: the file is not
    // taken for a list.
    bad.write("<OTHER><APPINFO><APPNAME>A</APPNAME></APPINFO></OTHER>");
    bad.close();
    EXPECT_EQ(xmppapps::removeInstalledApp(path, QStringLiteral("A")), xmppapps::RemoveResult::NotAList);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Cut off in the middle, so it does not parse. This gives the same result as a missing file,
    // and the last check sees that the content was not overwritten.
    bad.write("<APPLIST><APPINFO>");
    bad.close();
    EXPECT_EQ(xmppapps::removeInstalledApp(path, QStringLiteral("A")), xmppapps::RemoveResult::NotLoaded);
    EXPECT_EQ(readAll(path), QByteArray("<APPLIST><APPINFO>"));
}

// ---- settings ----

TEST(XmppSettingsFile, ReadsTheSectionAndPlacesARelativeCaBesideIt)
{
    QTemporaryDir dir;
    // The program folder applies to the whole process, so the old value is kept and put back.
    const QString before = qor::programDir();
    qor::setProgramDirForTesting(dir.path());
    QDir().mkpath(dir.filePath(QStringLiteral("Robot")));
    QFile ini(dir.filePath(QStringLiteral("Robot/Config.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The port is left out on purpose; the check for 5222 below covers its default.
    ini.write("[Xmpp]\nHost=xmpp.example\nRobotDomain=robots.example\nCaFile=ca.pem\nStanzaId=0a1b2c3d\n"
              "ControlWord=abcdefg\n");
    // Closing writes the buffered text to disk, where loadXmppSettings() has to find it.
    ini.close();
    const XmppSettings s = loadXmppSettings();
    // Restored before the checks, so that the next test reads the real settings whatever the
    // outcome here.
    qor::setProgramDirForTesting(before);
    EXPECT_EQ(s.host, "xmpp.example");
    EXPECT_EQ(s.port, 5222);
    EXPECT_EQ(s.robotDomain, "robots.example");
    // A relative CaFile is resolved against the folder of Config.ini, not against the program
    // folder above it.
    EXPECT_EQ(s.caFile, dir.filePath(QStringLiteral("Robot/ca.pem")));
    EXPECT_EQ(s.stanzaId, "0a1b2c3d");
    EXPECT_EQ(s.controlWord, QStringLiteral("abcdefg"));
}

TEST(XmppSettingsFile, ShippedTestValuesAreComplete)
{
    const XmppSettings s = loadXmppSettings(); // build/bin/Robot/Config.ini
    EXPECT_FALSE(s.host.empty());
    EXPECT_FALSE(s.robotDomain.empty());
    EXPECT_FALSE(s.caFile.isEmpty());
    // The id has to be eight characters long, all of them digits or small letters from a to f, as
    // the next check requires.
    EXPECT_EQ(s.stanzaId.size(), 8u);
    EXPECT_EQ(s.stanzaId.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(s.controlWord.size(), 7);
}

} // namespace
