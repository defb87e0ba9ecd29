// Paths beside the program, INI integers and the ANSI conversion.
#include "uibase/helpers.h"

#include "platform/paths.h"
#include "platform/text.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace
{

// Parent folders are made first because QFile::open creates a file but no folders. f closes at the
// end of the scope, so the bytes are written out before the caller reads them. A failed
// ASSERT_TRUE leaves only this helper; the calling test runs on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

struct IniCase {
    const char* text; // file contents; null: no file
    const char* key;
    int def;
    int expected;
};

class ReadIniIntCases : public ::testing::TestWithParam<IniCase>
{
};

TEST_P(ReadIniIntCases, ReadsTheLeadingNumberOrTheDefault)
{
    const IniCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("Robot/Config.ini");
    // The row with null text creates neither the file nor the Robot folder.
    if (c.text) writeFile(path, c.text);
    EXPECT_EQ(ReadIniInt("Config", c.key, c.def, path), c.expected) << (c.text ? c.text : "(no file)");
}

// A key that is present does not fall back to the default: 12abc gives 12, while abc and an empty
// value give 0 although the default is -1. The default comes back when the key, its section or the
// file is missing. Section and key match regardless of case.
INSTANTIATE_TEST_SUITE_P(Table, ReadIniIntCases,
                         ::testing::Values(IniCase{"[Config]\nLanguage=12abc\n", "Language", -1, 12},
                                           IniCase{"[Config]\nLanguage=2\n", "Language", -1, 2},
                                           IniCase{"[Config]\nLanguage=-1\n", "Language", 5, -1},
                                           IniCase{"[Config]\nLanguage= 7 \n", "Language", -1, 7},
                                           IniCase{"[Config]\nLanguage=abc\n", "Language", -1, 0},
                                           IniCase{"[Config]\nLanguage=\n", "Language", -1, 0},
                                           IniCase{"[config]\nlanguage=1\n", "Language", -1, 1},
                                           IniCase{"[Config]\nServer=x\n", "Language", -1, -1},
                                           IniCase{"[Other]\nLanguage=1\n", "Language", 9, 9},
                                           IniCase{nullptr, "Language", -1, -1}));

TEST(WriteIniInt, CreatesTheFileAndKeepsOtherLines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Robot/Config.ini");
    EXPECT_TRUE(WriteIniInt("Config", "Language", 2, path));
    EXPECT_EQ(ReadIniInt("Config", "Language", -1, path), 2);

    // The file is replaced with CRLF text, and the byte comparison below then proves that only the
    // value changed, from 1 to -1.
    writeFile(path, "[Config]\r\nServer=http://host:8080/\r\nLanguage=1\r\n");
    EXPECT_TRUE(WriteIniInt("Config", "Language", -1, path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("[Config]\r\nServer=http://host:8080/\r\nLanguage=-1\r\n"));
}

class ProgramFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        qor::setProgramDirForTesting(dir.path());
    }
    // Runs before dir is destroyed, so the override is dropped while its folder still exists.
    void TearDown() override { qor::setProgramDirForTesting(QString()); }
    QTemporaryDir dir;
};

TEST_F(ProgramFolder, EmptyRelativePathGivesTheFolderWithItsSeparator)
{
    EXPECT_EQ(GetFileNameFromExePath(QString()), dir.path() + "/");
    char16_t out[QOR_MAX_PATH];
    GetFileNameFromExePath(u"", out);
    EXPECT_EQ(QString::fromUtf16(out), dir.path() + "/");
}

TEST_F(ProgramFolder, BackslashesAndCaseOfExistingEntries)
{
    writeFile(dir.filePath("Robot/Config.ini"), "[Config]\n");
    // Entries that exist take their spelling from the disk, so robot becomes Robot. Missing ones
    // such as images keep the caller's spelling, and a trailing separator survives.
    EXPECT_EQ(GetFileNameFromExePath(QString("robot\\config.ini")), dir.path() + "/Robot/Config.ini");
    EXPECT_EQ(GetFileNameFromExePath(QString("Robot/strings.xml")), dir.path() + "/Robot/strings.xml");
    EXPECT_EQ(GetFileNameFromExePath(QString("ROBOT\\images\\")), dir.path() + "/Robot/images/");
    EXPECT_EQ(GetFileNameFromExePath(QString("Music\\a.mp3")), dir.path() + "/Music/a.mp3");
}

TEST_F(ProgramFolder, BufferIsCutWithATerminator)
{
    char16_t out[16];
    // Filling with 0xFF means a zero at out[15] can only come from the call.
    std::memset(out, 0xFF, sizeof out);
    GetFileNameFromExePath(u"Robot/Config.ini", out, 16);
    EXPECT_EQ(out[15], u'\0');
    EXPECT_EQ(QString::fromUtf16(out), (dir.path() + "/Robot/Config.ini").left(15));
}

TEST(QorW2A, ConvertsToTheAnsiCodePageAndCutsOnWholeCharacters)
{
    char out[QOR_MAX_PATH];
    QOR_W2A(u"机器人/a.fbx", out);
    EXPECT_EQ(std::string(out), qor::toAnsi(QString("机器人/a.fbx")));
    // Three Chinese characters of two bytes each plus the six bytes of /a.fbx.
    EXPECT_EQ(std::strlen(out), 12u);

    char small[6];
    // Five bytes remain beside the terminator, so two whole characters (four bytes) are kept
    // rather than half of the third.
    QOR_W2A(u"机器人", small, sizeof small); // 6 bytes do not fit with the terminator
    EXPECT_EQ(std::string(small), qor::toAnsi(QString("机器")));

    char one[1] = {'x'};
    QOR_W2A(u"abc", one, 1);
    EXPECT_EQ(one[0], '\0');
    QOR_W2A(nullptr, out);
    EXPECT_EQ(out[0], '\0');
}

} // namespace
