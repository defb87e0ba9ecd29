/*
 * Checks the private-profile functions on small files whose exact bytes matter. Reading tests
 * start from a prepared file and compare the returned values; writing tests compare the whole file
 * afterwards, so a change to an unrelated line or line end fails as well. Each test works in its
 * own temporary folder.
 */
#include "platform/ini.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qor;

namespace
{
// The file is opened without QIODevice::Text, so line ends reach the disk as given. The QFile
// destructor closes and flushes it on return, before the functions under test open the path.
QString writeFile(const QTemporaryDir& dir, const QByteArray& content)
{
    QString path = dir.filePath(QStringLiteral("Config.ini"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return path;
}
QByteArray readFile(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
} // namespace

TEST(Ini, ReadsWithPrivateProfileSemantics)
{
    QTemporaryDir dir;
    // Covers spaces around key and value, a quoted value, trailing letters after a number, a key
    // with no value, and one key name in two sections.
    const QString path = writeFile(dir, "; comment\r\n[Config]\r\nLanguage=2\r\n Server = http://host/ \r\n"
                                        "Quoted=\"a b\"\r\nNum=12abc\r\nNeg=-7\r\nWord=abc\r\nEmpty=\r\n"
                                        "[Other]\r\nLanguage=9\r\n");
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } strings[] = {
        {"Config", "Language", "2"},     {"config", "LANGUAGE", "2"}, {"Config", "Server", "http://host/"},
        {"Config", "Quoted", "a b"},     {"Config", "Empty", ""},     {"Config", "Missing", "dflt"},
        {"Nowhere", "Language", "dflt"}, {"Other", "language", "9"},
    };
    // Section and key match in any case, outer spaces and the enclosing quotes are dropped, and an
    // empty value comes back as "" because its key exists; the default is for a missing key or
    // section.
    for (const auto& c : strings)
        EXPECT_EQ(GetPrivateProfileString(c.section, c.key, QStringLiteral("dflt"), path),
                  QString::fromUtf8(c.expected))
            << c.section << "/" << c.key;

    struct IntCase {
        const char* key;
        int def;
        int expected;
    } ints[] = {{"Language", 0, 2}, {"Num", 0, 12},  {"Neg", 0, -7},
                {"Word", 5, 0},     {"Empty", 5, 0}, {"Missing", 5, 5}};
    // Leading digits count, so "12abc" gives 12. A key that exists without a number gives 0, not
    // its default of 5; just the missing key gives 5.
    for (const auto& c : ints)
        EXPECT_EQ(GetPrivateProfileInt(QStringLiteral("Config"), c.key, c.def, path), c.expected) << c.key;
}

TEST(Ini, MissingFileGivesDefaultsAndWritingCreatesIt)
{
    QTemporaryDir dir;
    // The folder Robot does not exist yet either, so the write has to create it along with the
    // file.
    const QString path = dir.filePath(QStringLiteral("Robot/Config.ini"));
    EXPECT_EQ(GetPrivateProfileString("Config", "Language", "x", path), QStringLiteral("x"));
    EXPECT_EQ(GetPrivateProfileInt("Config", "Language", 3, path), 3);
    ASSERT_TRUE(WritePrivateProfileString("Config", "Language", "1", path));
    EXPECT_EQ(readFile(path), QByteArray("[Config]\nLanguage=1\n"));
    EXPECT_EQ(GetPrivateProfileInt("Config", "Language", 3, path), 1);
}

TEST(Ini, WritingKeepsOtherLinesAndItsOwnLineEnds)
{
    QTemporaryDir dir;
    const QString path =
        writeFile(dir, "; keep me\r\n[Config]\r\nlanguage=1\r\nServer=s\r\n\r\n[Other]\r\nA=1\r\n");
    // The key is found despite the different case and keeps the file's spelling: "language=1"
    // becomes "language=2".
    ASSERT_TRUE(WritePrivateProfileString("CONFIG", "Language", "2", path));   // replaced in place
    // The new key goes directly after "Server=s", ahead of the blank line that separates the next
    // section.
    ASSERT_TRUE(WritePrivateProfileString("Config", "ActPath", "/a/b", path)); // added after the last key
    ASSERT_TRUE(WritePrivateProfileString("New", "K", "v", path));             // new section at the end
    EXPECT_EQ(readFile(path),
              QByteArray("; keep me\r\n[Config]\r\nlanguage=2\r\nServer=s\r\nActPath=/a/b\r\n\r\n"
                         "[Other]\r\nA=1\r\n[New]\r\nK=v\r\n"));
}

TEST(Ini, WritingKeepsLinesOfAnotherCodePageAndMixedLineEndsByteForByte)
{
    // Mended fault: a write used to decode the whole file as UTF-8 and write it back, turning
    // the bytes of every line in another code page (GBK here) into replacement characters and
    // giving every line the same line end.
    QTemporaryDir dir;
    const QByteArray gbkComment = "; \xD6\xD0\xCE\xC4 comment";
    const QByteArray gbkPath = "ActPath=D:\\\xB6\xAF\xD7\xF7";
    // The Language line ends in a bare \n and the last line has no end at all, so both cases are
    // covered by the writes below.
    const QString path =
        writeFile(dir, "[Config]\r\n" + gbkComment + "\r\n" + gbkPath + "\r\nLanguage=1\n[Other]\nA=1");
    ASSERT_TRUE(WritePrivateProfileString("Config", "Language", "2", path));
    // "A=1" must first gain a line end, or the new key would run on from it as "A=1B=2".
    ASSERT_TRUE(WritePrivateProfileString("Other", "B", "2", path));
    EXPECT_EQ(readFile(path),
              "[Config]\r\n" + gbkComment + "\r\n" + gbkPath + "\r\nLanguage=2\n[Other]\nA=1\r\nB=2\r\n");
    // A null key removes the header of [Other] and both of its keys, and leaves the bytes before
    // it alone.
    ASSERT_TRUE(WritePrivateProfileString("Other", QString(), QString(), path));
    EXPECT_EQ(readFile(path), "[Config]\r\n" + gbkComment + "\r\n" + gbkPath + "\r\nLanguage=2\n");
    EXPECT_EQ(GetPrivateProfileInt("Config", "Language", 0, path), 2);
}

TEST(Ini, NullValueDeletesKeyAndNullKeyDeletesSection)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "[A]\nx=1\ny=2\n[B]\nz=3\n");
    // QString() is null, which is what requests the deletion here.
    ASSERT_TRUE(WritePrivateProfileString("A", "x", QString(), path));
    ASSERT_TRUE(WritePrivateProfileString("B", QString(), QString(), path));
    EXPECT_EQ(readFile(path), QByteArray("[A]\ny=2\n"));
}

TEST(Ini, Utf8ValuesRoundTrip)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("c.ini"));
    const QString v = QString::fromUtf8("/home/用户/动作");
    ASSERT_TRUE(WritePrivateProfileString("Config", "ActPath", v, path));
    EXPECT_EQ(GetPrivateProfileString("Config", "ActPath", QString(), path), v);
}
