/*
 * Checks the small helpers for web code: colour and size texts, picture fitting, paths and
 * folders, text conversion, the folder dialog and pictures from resources. Pure functions are
 * driven by tables of input and expected result, while folder tests work in temporary directories
 * that go away with the test. The dialog and resource tests depend on order: the dialog's answer
 * is arranged before the blocking call, and the current resource module is put back at the end.
 */
#include "actionlib/web/resource_image.h"
#include "actionlib/web/web_helpers.h"
#include "actionlib/web/web_text.h"

#include "common/testing/when_modal.h"
#include "platform/paths.h"
#include "uibase/resources.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace
{

TEST(ParseColorText, ReadsHashAndThreeHexFields)
{
    const std::pair<const char*, COLORREF> cases[] = {
        {"#1880C4", RGB(0x18, 0x80, 0xC4)},
        {"#1880c4", RGB(0x18, 0x80, 0xC4)}, // any letter case
        {"#ffffff", RGB(0xFF, 0xFF, 0xFF)},
        {"1880C4", 0},            // no "#": nothing reads
        {"#18", RGB(0x18, 0, 0)}, // fields that are missing count as 0
        {"#1880", RGB(0x18, 0x80, 0)},
        {"#1G80C4", RGB(0x01, 0, 0)}, // reading stops at the first non-digit
        {"#GG80C4", 0},
        {"garbage", 0},
        {"", 0},
        {"#", 0},
        {"#1880C4FF", RGB(0x18, 0x80, 0xC4)}, // extra digits are ignored
    };
    for (const auto& [text, colour] : cases)
        EXPECT_EQ(ParseColorText(QString::fromLatin1(text)), colour) << text;
}

TEST(FormatFileSize, SwitchesUnitsAtEachBoundary)
{
    // The units change on the exact byte count, before rounding. That is why 1048575, one byte
    // short of a megabyte, shows as 1024.0K, and why sizes from 1073741824 up are plain byte
    // counts again.
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0"},
        {1023, "1023"},
        {1024, "1.0K"},
        {1536, "1.5K"},
        {1048575, "1024.0K"},
        {1048576, "1.0M"},
        {1073741823, "1024.0M"},
        {1073741824, "1073741824"},
        {5000000000LL, "5000000000"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(FormatFileSize(bytes), QLatin1String(text)) << bytes;
}

TEST(FitRectKeepAspect, CentresTheScaledSourceInTheTarget)
{
    // The scale is source size over target size, so 2.0 means the picture is halved and 0.5 that
    // it is doubled.
    struct Case {
        QRect source, target, expected;
        double scale;
    };
    const Case cases[] = {
        {QRect(0, 0, 200, 100), QRect(10, 20, 100, 100), QRect(10, 45, 100, 50), 2.0}, // wide picture
        {QRect(0, 0, 50, 100), QRect(0, 0, 100, 100), QRect(25, 0, 50, 100), 1.0},     // tall, no scaling
        {QRect(0, 0, 25, 25), QRect(0, 0, 100, 50), QRect(25, 0, 50, 50), 0.5},        // enlarged
        {QRect(0, 0, 0, 0), QRect(0, 0, 100, 50), QRect(50, 25, 0, 0), 0.0},           // no area
        {QRect(0, 0, 10, 10), QRect(0, 0, 0, 0), QRect(0, 0, 0, 0), 0.0},
    };
    for (const Case& c : cases) {
        QRect out;
        EXPECT_DOUBLE_EQ(FitRectKeepAspect(c.source, c.target, &out), c.scale);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(WebHelpers, ModuleDirIsTheProgramFolderWithTrailingSlash)
{
    QString dir = GetModuleDir();
    EXPECT_TRUE(dir.endsWith(QLatin1Char('/')));
    EXPECT_EQ(dir, qor::programDir() + QLatin1Char('/'));
    // Needs Robot/Config.ini beside the test program, which ties the folder to a real file and not
    // just to programDir().
    EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("Robot/Config.ini")));
}

TEST(WebHelpers, PathFileNameIsThePartAfterTheLastSeparator)
{
    EXPECT_EQ(GetPathFileName(QStringLiteral("/a/b/walk.zip")), QStringLiteral("walk.zip"));
    EXPECT_EQ(GetPathFileName(QStringLiteral("D:\\acts\\walk.zip")), QStringLiteral("walk.zip"));
    // A path that ends in a separator and a name with no separator at all both give an empty text,
    // so a caller cannot tell them apart by the result.
    EXPECT_EQ(GetPathFileName(QStringLiteral("/a/b/")), QString());
    EXPECT_EQ(GetPathFileName(QStringLiteral("walk.zip")), QString());
}

TEST(WebHelpers, GuidTextsAreBracedUpperCaseAndNew)
{
    // The upper-case class matters: QUuid writes lower-case digits, and the helper has to raise
    // them.
    static const QRegularExpression shape(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    QString a = NewGuidText(), b = NewGuidText();
    EXPECT_TRUE(shape.match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(a, b);
}

TEST(WebHelpers, CreateDirectoryPathMakesEveryLevel)
{
    QTemporaryDir tmp;
    QString deep = tmp.path() + QStringLiteral("/a/b/c");
    EXPECT_EQ(CreateDirectoryPath(deep), 1);
    EXPECT_TRUE(QFileInfo(deep).isDir());
    EXPECT_EQ(CreateDirectoryPath(deep + QLatin1Char('/')), 1); // already there
}

TEST(WebHelpers, CreateDirectoryPathReportsAFolderItCannotMake)
{
    QTemporaryDir tmp;
    QFile plain(tmp.path() + QStringLiteral("/plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    // Opening for writing has created an empty file, which now stands where a folder would have to
    // be.
    plain.close();
    EXPECT_EQ(CreateDirectoryPath(tmp.path() + QStringLiteral("/plain/sub/")), 0);
    // An existing path is a success only when it is a folder; here it is the file itself.
    EXPECT_EQ(CreateDirectoryPath(tmp.path() + QStringLiteral("/plain")), 0);
    EXPECT_EQ(CreateDirectoryPath(QString()), 0);
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + QStringLiteral("/plain/sub")));
}

TEST(WebText, ConversionsTakeValidInputAndRefuseBrokenUtf8)
{
    const std::string chinese = "\xE6\x8C\xA5\xE6\x89\x8B"; // 挥手 in UTF-8
    struct Case {
        std::string utf8;
        bool ok;
        QString wide;
    };
    // The cut text keeps the three bytes of the first character and one byte of the second. In the
    // next case C3 announces a two-byte character, but 28 is no continuation byte, and FF never
    // occurs in UTF-8.
    const Case cases[] = {
        {"", true, QString()},
        {"abc", true, QStringLiteral("abc")},
        {chinese, true, QString::fromUtf8("挥手")},
        {chinese.substr(0, 4), false, QString()}, // cut inside a character
        {"\xC3\x28", false, QString()},           // bad continuation byte
        {"\xFF", false, QString()},
    };
    for (const Case& c : cases) {
        // The old content proves that the output is cleared on refused input and on empty input,
        // not merely left untouched.
        QString wide = QStringLiteral("stale");
        EXPECT_EQ(Utf8ToWide(c.utf8, &wide), c.ok);
        EXPECT_EQ(wide, c.wide);
        std::string ansi = "stale";
        EXPECT_EQ(Utf8ToAnsi(c.utf8, &ansi), c.ok);
        EXPECT_EQ(ansi.empty(), c.wide.isEmpty());
    }
    std::string ansi;
    ASSERT_TRUE(Utf8ToAnsi(chinese, &ansi));
    // Two bytes for each character here, against three in UTF-8, so the conversion cannot have
    // passed the input through.
    EXPECT_EQ(ansi, "\xBB\xD3\xCA\xD6"); // 挥手 in GBK
    EXPECT_EQ(CStringToAnsi(QString::fromUtf8("挥手")), ansi);
}

TEST(BrowseForFolder, GivesTheChosenFolderWithSlashOrEmptyWhenCancelled)
{
    QTemporaryDir tmp;
    // Has to be set up before BrowseForFolder, which does not return until the dialog is closed.
    qor::testing::whenModalOpens<QFileDialog>([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Choose the action folder"));
        dialog->setDirectory(tmp.path());
        static_cast<QDialog*>(dialog)->accept(); // public in the base class
    });
    EXPECT_EQ(BrowseForFolder(nullptr, QStringLiteral("Choose the action folder")),
              tmp.path() + QLatin1Char('/'));

    // A cancelled dialog must give an empty text and not a lone slash, which would name the root
    // folder.
    qor::testing::whenModalOpens<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_EQ(BrowseForFolder(nullptr, QStringLiteral("Choose")), QString());
}

TEST(ResourceImage, LoadsFromTheCurrentModuleOrTheLibrarysOwn)
{
    QImage image;
    ASSERT_TRUE(LoadImageFromResource(&image, 101, QStringLiteral("PNG"))); // own module: red
    EXPECT_EQ(image.size(), QSize(4, 3));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(255, 0, 0));
    // The number and the type must both match: 102 is missing as a PNG, and 101 does not exist as
    // an ICON.
    EXPECT_FALSE(LoadImageFromResource(&image, 102, QStringLiteral("PNG"))); // no such picture
    EXPECT_FALSE(LoadImageFromResource(&image, 101, QStringLiteral("ICON")));
    EXPECT_FALSE(LoadImageFromResource(nullptr, 101, QStringLiteral("PNG")));

    // A resource guard's module is read first; what it lacks still comes from the own module.
    HINSTANCE previous = qor::setCurrentResourceModule(qor::resourceModule(QStringLiteral("WebOther")));
    ASSERT_TRUE(LoadImageFromResource(&image, 101, QStringLiteral("png")));
    // The size tells which module answered: 2 by 2 is WebOther's picture, 4 by 3 the own module's.
    // The lower-case type shows that letter case does not matter.
    EXPECT_EQ(image.size(), QSize(2, 2));
    qor::setCurrentResourceModule(qor::resourceModule(QStringLiteral("NoPictures")));
    ASSERT_TRUE(LoadImageFromResource(&image, 101, QStringLiteral("PNG")));
    EXPECT_EQ(image.size(), QSize(4, 3));
    // The current module outlives this test, so later tests would otherwise look in NoPictures
    // first.
    qor::setCurrentResourceModule(previous);
}

TEST(ResourceImage, StreamThatIsNoPictureGivesNull)
{
    QByteArray junk("not a picture at all");
    QBuffer buffer(&junk);
    buffer.open(QIODevice::ReadOnly);
    // Unreadable data and a missing stream give the same null result.
    EXPECT_EQ(CreateImageFromStream(&buffer), nullptr);
    EXPECT_EQ(CreateImageFromStream(nullptr), nullptr);
}

} // namespace
