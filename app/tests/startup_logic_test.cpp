// The start-up's parts that need no window: language choice, command line, association files,
// recent files and the single-instance frame.
#include "app/command_line.h"
#include "app/file_association.h"
#include "app/language_startup.h"
#include "app/recent_files.h"
#include "app/single_instance.h"
#include "uibase/helpers.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// A file that can't be opened reads as empty bytes, so a missing file shows up as a failed
// comparison in the calling test.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(LanguageChoice, SystemLocales)
{
    // 1 is Chinese and 2 is English. Simplified and traditional Chinese locales both give 1, and a
    // locale with no match, such as "C", falls back to 2.
    const std::pair<const char*, int> cases[] = {
        {"zh_CN", 1},
        {"zh_SG", 1},
        {"zh_TW", 1},
        {"en_US", 2},
        {"en_GB", 2},
        // Languages without texts of their own read English, not empty captions.
        {"ja_JP", 2},
        {"de_DE", 2},
        {"C", 2},
    };
    for (const auto& [locale, expected] : cases)
        EXPECT_EQ(qor::languageForLocale(QLocale(locale)), expected) << locale;
}

// One start-up: what the config file holds beforehand, the system locale, the language to be
// returned, and the value to be found in the file afterwards.
struct DecideCase {
    const char* what;
    const char* config; // null: no file
    const char* locale;
    int expected;
    int stored; // "Language" afterwards; -2: the file holds no such key
};

TEST(LanguageChoice, FromConfigOrSystemWrittenBack)
{
    // A stored value other than -1 wins over the system and isn't checked against a range, so 7
    // stays 7. With -1 on an en_US system the result is 2, and 2 replaces the -1 in the file.
    const DecideCase cases[] = {
        {"stored Chinese", "[Config]\nLanguage=1\n", "en_US", 1, 1},
        {"stored English", "[Config]\nLanguage=2\n", "zh_CN", 2, 2},
        {"stored 7 used unchanged", "[Config]\nLanguage=7\n", "zh_CN", 7, 7},
        {"stored 0 used unchanged", "[Config]\nLanguage=0\n", "en_US", 0, 0},
        {"-1 asks the system", "[Config]\nLanguage=-1\n", "en_US", 2, 2},
        {"absent key asks the system", "[Config]\nServer=http://h/\n", "zh_CN", 1, 1},
        {"missing file asks the system", nullptr, "en_US", 2, 2},
        {"Japanese system reads English", nullptr, "ja_JP", 2, 2},
        {"German system reads English", "[Config]\nLanguage=-1\n", "de_DE", 2, 2},
    };
    for (const DecideCase& c : cases) {
        // A new folder for each row, so a language written back by one row can't be read by the
        // next.
        QTemporaryDir dir;
        const QString path = dir.filePath("Robot/Config.ini");
        // With a null config neither the file nor its "Robot" folder exists, yet those rows expect
        // a stored 2, so the write-back has to create both.
        if (c.config) {
            QDir().mkpath(dir.filePath("Robot"));
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // The file object goes out of scope right after this, which flushes and closes it
            // before decideLanguage reads the path.
            f.write(c.config);
        }
        EXPECT_EQ(qor::decideLanguage(path, QLocale(c.locale)), c.expected) << c.what;
        // The default -2 differs from the -1 that means "ask the system", so an absent key can't
        // pass for a stored one.
        EXPECT_EQ(ReadIniInt("Config", "Language", -2, path), c.stored) << c.what;
    }
}

TEST(LanguageChoice, WritingBackKeepsTheOtherLines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Config.ini");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Config]\nServer=http://127.0.0.1:8090\n");
    // f stays in scope to the end of the test, so it is closed by hand to get its buffered bytes
    // onto the disk first.
    f.close();
    qor::decideLanguage(path, QLocale("en_US"));
    // The whole file is compared, so a reordered line or a rewritten URL fails as well as a lost
    // one.
    EXPECT_EQ(readAll(path), QByteArray("[Config]\nServer=http://127.0.0.1:8090\nLanguage=2\n"));
}

TEST(CommandLine, DocumentPathIsUsedWhole)
{
    // Dash words are skipped until "--", after which "-dash.qor" counts as a file. Empty arguments
    // are passed over, and the first one left is the document.
    struct Case {
        QStringList args;
        qor::CommandLineInfo::ShellCommand command;
        QString file;
    } const cases[] = {
        {{}, qor::CommandLineInfo::FileNew, ""},
        {{"-style", "-x"}, qor::CommandLineInfo::FileNew, ""},
        // The desktop hands the whole path as one argument; blanks and folders stay.
        {{"/home/u/My Actions/walk.qor"}, qor::CommandLineInfo::FileOpen, "/home/u/My Actions/walk.qor"},
        {{"My Actions/walk.qor"}, qor::CommandLineInfo::FileOpen, "/cwd/My Actions/walk.qor"},
        {{"walk.qor", "other.qor"}, qor::CommandLineInfo::FileOpen, "/cwd/walk.qor"},
        {{"-v", "../a b/./walk.qor"}, qor::CommandLineInfo::FileOpen, "/a b/walk.qor"},
        {{"--", "-dash.qor"}, qor::CommandLineInfo::FileOpen, "/cwd/-dash.qor"},
        {{"", "x.qor"}, qor::CommandLineInfo::FileOpen, "/cwd/x.qor"},
    };
    for (const Case& c : cases) {
        // A relative path is joined to "/cwd" and then cleaned: "../a b/./walk.qor" becomes "/a
        // b/walk.qor".
        const qor::CommandLineInfo info = qor::ParseCommandLine(c.args, "/cwd");
        EXPECT_EQ(info.shellCommand, c.command) << c.args.join('|').toStdString();
        EXPECT_EQ(info.fileName, c.file) << c.args.join('|').toStdString();
    }
}

TEST(FileAssociation, ExecLineQuotesThePath)
{
    // Two escapings stack up. Inside the quotes a backslash goes before a quote, dollar, backtick
    // or backslash, and then the entry's string rule doubles each backslash, so one backslash in
    // the path ends as four. A percent sign is doubled to keep it apart from codes like %f, and a
    // line break becomes the two characters \n, so the path stays on one line.
    const std::pair<QString, QString> cases[] = {
        {"/opt/studio/ActionStudio", "\"/opt/studio/ActionStudio\" %f"},
        {"/opt/my studio/ActionStudio", "\"/opt/my studio/ActionStudio\" %f"},
        {"/opt/a\"b$c`d/x", "\"/opt/a\\\\\"b\\\\$c\\\\`d/x\" %f"},
        {"/opt/50%/x", "\"/opt/50%%/x\" %f"},
        {"/opt/back\\slash", "\"/opt/back\\\\\\\\slash\" %f"},
        {"/opt/line\nExec=evil", "\"/opt/line\\nExec=evil\" %f"},
    };
    for (const auto& [path, line] : cases)
        EXPECT_EQ(qor::desktopExecLine(path), line) << path.toStdString();
}

TEST(FileAssociation, WrittenAtEveryStartAlsoAfterHandEdits)
{
    QTemporaryDir dir;
    const QString data = dir.filePath("share");
    const QString desktop = data + "/applications/actionstudio-qorfile.desktop";
    const QString mime = data + "/mime/packages/actionstudio-qorfile.xml";
    const QString icon = data + "/icons/hicolor/64x64/mimetypes/application-x-qorfile.png";
    qor::RegisterFileAssociation("/opt/My Studio/ActionStudio", data, "PNG", false);

    const QByteArray entry = readAll(desktop);
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(entry.contains("\nExec=\"/opt/My Studio/ActionStudio\" %f\n"));
    EXPECT_TRUE(entry.contains("\nMimeType=application/x-qorfile;\n"));
    EXPECT_TRUE(entry.contains("\nIcon=" + icon.toUtf8() + "\n"));
    const QByteArray type = readAll(mime);
    EXPECT_TRUE(type.contains("<mime-type type=\"application/x-qorfile\">"));
    EXPECT_TRUE(type.contains("<glob pattern=\"*.qor\"/>"));
    EXPECT_EQ(readAll(icon), QByteArray("PNG"));

    for (const QString& p : {desktop, mime, icon}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("changed by hand");
    }
    // The same arguments have to give the same bytes again, so nothing written may depend on the
    // old contents or on the time.
    qor::RegisterFileAssociation("/opt/My Studio/ActionStudio", data, "PNG", false);
    EXPECT_EQ(readAll(desktop), entry);
    EXPECT_EQ(readAll(mime), type);
    EXPECT_EQ(readAll(icon), QByteArray("PNG"));
}

TEST(RecentFiles, NewestFirstAtMostFourKeptInTheProfile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("profile.ini");
    qor::RecentFileList list(4);
    // After "/d.qor" the list is d, c, b, a. "/e.qor" pushes out a, and the second "/c.qor" moves
    // to the front instead of appearing twice: c, e, d, b.
    for (const char* f : {"/a.qor", "/b.qor", "/c.qor", "/d.qor", "/e.qor", "/c.qor"})
        list.Add(f);
    EXPECT_EQ(list.files(), QStringList({"/c.qor", "/e.qor", "/d.qor", "/b.qor"}));
    list.Remove("/e.qor");
    {
        // QSettings writes its changes out at the latest when destroyed, so the block ends before
        // the raw file is read.
        QSettings profile(path, QSettings::IniFormat);
        list.Save(profile);
    }
    const QByteArray text = readAll(path);
    // QSettings writes the blanks of a group name as %20.
    EXPECT_TRUE(text.contains("[Recent%20File%20List]")) << text.toStdString();
    EXPECT_TRUE(text.contains("File1=/c.qor"));
    // Three entries are left after the removal, so the numbering stops at File3.
    EXPECT_FALSE(text.contains("File4"));

    QSettings profile(path, QSettings::IniFormat);
    qor::RecentFileList again(4);
    again.Load(profile);
    EXPECT_EQ(again.files(), QStringList({"/c.qor", "/d.qor", "/b.qor"}));
}

TEST(SingleInstanceFrame, DecodesWholeFramesOnly)
{
    // A blank, non-ASCII text and an empty last argument, which must come back as an entry of its
    // own.
    const QStringList args = {"/home/u/My Actions/walk.qor", "中文", ""};
    const QByteArray frame = qor::SingleInstance::encode(args);
    QStringList got;
    bool tooLong = false;
    ASSERT_TRUE(qor::SingleInstance::decode(frame, &got, &tooLong));
    EXPECT_EQ(got, args);

    // A cut frame is merely incomplete, not too long, so a reader can tell "wait for more" from
    // "give up".
    for (int cut = 0; cut < frame.size(); ++cut) {
        EXPECT_FALSE(qor::SingleInstance::decode(frame.left(cut), &got, &tooLong)) << cut;
        EXPECT_FALSE(tooLong);
    }
    // The bytes are a four-byte length, lowest byte first, then zero-terminated strings. The sizes
    // are given by hand because a zero byte would otherwise end the literal.
    struct Case {
        QByteArray bytes;
        bool whole;
        bool tooLong;
        QStringList args;
    } const cases[] = {
        {QByteArray("\0\0\0\0", 4), true, false, {}},
        {QByteArray("\3\0\0\0abc", 7), true, false, {"abc"}},        // no final zero byte
        {QByteArray("\2\0\0\0a\0trailing", 14), true, false, {"a"}}, // bytes after the frame
        {QByteArray("\xff\xff\xff\xff", 4), false, true, {}},
        {QByteArray("\x01\x00\x01\x00", 4), false, true, {}},  // 65537 bytes
        {QByteArray("\x00\x00\x01\x00", 4), false, false, {}}, // 65536: allowed, incomplete
    };
    for (const Case& c : cases) {
        // Cleared so that arguments left from the row before can't satisfy the comparison.
        got.clear();
        EXPECT_EQ(qor::SingleInstance::decode(c.bytes, &got, &tooLong), c.whole)
            << c.bytes.toHex().toStdString();
        EXPECT_EQ(tooLong, c.tooLong) << c.bytes.toHex().toStdString();
        if (c.whole) {
            EXPECT_EQ(got, c.args);
        }
    }
}

TEST(SingleInstanceFrame, DefaultSocketIsPerUser)
{
    const QString path = qor::SingleInstance::defaultServerPath("ActionStudio");
    EXPECT_TRUE(path.endsWith(".instance"));
    EXPECT_TRUE(path.contains("ActionStudio"));
}

} // namespace
