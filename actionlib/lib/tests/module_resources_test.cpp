// The module resources: the pictures folder and default picture, the fonts, the text colour and
// the tab styles; and the picture set in the program folder, each picture with its frames.
#include "actionlib/lib/module_resources.h"
#include "actionlib/widgets/widget_globals.h"
#include "platform/paths.h"

#include <QDir>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QImageReader>
#include <QMovie>

#include <gtest/gtest.h>

namespace
{

// Compares the library's global strings, colours, styles and fonts with fixed values, then opens
// the shipped pictures in the folder that g_sImagesDir names. The tests call nothing to set these
// globals up, so the values must be in place before a test body runs. The font checks measure real
// faces, so they need a running QGuiApplication and depend on the fonts installed. The picture
// test is driven by one table, which gives both the expected size of each strip and the list of
// files allowed in the folder.
TEST(ModuleResources, PicturesFolderAndDefaultPicture)
{
    EXPECT_TRUE(g_sImagesDir.endsWith(QLatin1String("Robot/images/")));
    EXPECT_EQ(g_sImagesDir, qor::programDir() + QStringLiteral("/Robot/images/"));
    EXPECT_EQ(g_sDefaultActHead, g_sImagesDir + QStringLiteral("defaultacthead.png"));
    EXPECT_FALSE(QImage(g_sDefaultActHead).isNull());
}

TEST(ModuleResources, TextColourAndTabStyles)
{
    EXPECT_EQ(g_clrLibText, RGB(0x46, 0x46, 0x46));
    // Each row refers to the global style itself, not to a copy. The pressed look swaps the two
    // colours that the normal and hover looks share.
    const struct {
        const char* name;
        const ColorButtonStyle& style;
        COLORREF background, text;
    } cases[] = {
        {"normal", g_tabStyleNormal, RGB(0x18, 0x80, 0xC4), RGB(0xFF, 0xFF, 0xFF)},
        {"hover", g_tabStyleHover, RGB(0x18, 0x80, 0xC4), RGB(0xFF, 0xFF, 0xFF)},
        {"pressed", g_tabStylePressed, RGB(0xFF, 0xFF, 0xFF), RGB(0x18, 0x80, 0xC4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.style.clrBk, c.background);
        EXPECT_EQ(c.style.clrText, c.text);
        EXPECT_EQ(c.style.nAlpha, 255);
        EXPECT_EQ(c.style.nBorderWidth, 0);
        EXPECT_TRUE(c.style.sText.isEmpty()) << "the button's own text shows";
        EXPECT_EQ(c.style.font.weight(), QFont::Bold);
        EXPECT_LE(QFontMetrics(c.style.font).height(), 20);
        EXPECT_GE(QFontMetrics(c.style.font).height(), 18);
    }
}

// "Arial" resolves to itself or to its metric-compatible face, never to some other sans.
TEST(ModuleResources, TheLibraryFontIsArialSixteenPixelsHigh)
{
    // QFontInfo tells which face was really matched; g_fontLib.family() would only give back the
    // name asked for.
    const QString family = QFontInfo(g_fontLib).family();
    EXPECT_TRUE(family == QLatin1String("Arial") || family == QLatin1String("Liberation Sans"))
        << family.toStdString();
    EXPECT_EQ(g_fontLib.weight(), QFont::Normal);
    const int height = QFontMetrics(g_fontLib).height();
    EXPECT_LE(height, 16);
    EXPECT_GE(height, 15);
}

TEST(ModuleResources, LogFontHeights)
{
    // A positive height is that of the whole cell, so the pixel size comes out smaller (16 gives
    // 14, 20 gives 18). A negative one is the character height itself, so -16 gives 16 pixels.
    const struct {
        const char* name;
        int height, weight;
        int pixelSize; // -1: any
        QFont::Weight expectedWeight;
    } cases[] = {
        {"cell height 16", 16, 400, 14, QFont::Normal},
        {"character height 16", -16, 400, 16, QFont::Normal},
        {"cell height 20, bold", 20, 700, 18, QFont::Bold},
        {"no height: default size", 0, 400, -1, QFont::Normal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QFont font = CreateLogFont(QStringLiteral("Arial"), c.height, c.weight);
        if (c.pixelSize >= 0) {
            EXPECT_EQ(font.pixelSize(), c.pixelSize);
        }
        // Only a cell height bounds the line height; at -16 the characters are 16 pixels and the
        // line around them may be taller.
        if (c.height > 0) {
            EXPECT_LE(QFontMetrics(font).height(), c.height);
        }
        EXPECT_EQ(font.weight(), c.expectedWeight);
    }
}

// Every picture the library and the login dialogs name, with its frames (a strip holds them
// side by side; the busy GIF in time).
TEST(PictureSet, EveryPictureIsThereWithItsFrames)
{
    const struct {
        const char* file;
        int frames, width, height; // of one frame
    } pictures[] = {
        {"defaultacthead.png", 1, 160, 120},
        {"undownload.png", 2, 40, 37},
        {"downloaded.png", 2, 40, 37},
        {"unparise.png", 2, 40, 37},
        {"parised.png", 2, 40, 37},
        {"syncdone.png", 1, 40, 37},
        {"check.png", 1, 30, 30},
        {"uncheck.png", 1, 30, 30},
        {"split.png", 1, 1000, 1},
        {"display1.png", 1, 800, 200},
        {"pageleft.png", 2, 39, 70},
        {"pageright.png", 2, 39, 70},
        {"return.png", 2, 25, 46},
        {"actbasic.png", 1, 30, 30},
        {"actmusic.png", 1, 30, 30},
        {"actstory.png", 1, 30, 30},
        {"minsize.png", 3, 25, 25},
        {"maxsize.png", 3, 25, 25},
        {"restore.png", 3, 25, 25},
        {"close.png", 3, 25, 25},
        {"Apk.png", 1, 64, 64},
        {"Orvel2logo.png", 1, 118, 118},
        {"online.png", 1, 16, 16},
        {"busy.png", 1, 16, 16},
        {"offline.png", 1, 16, 16},
    };
    // The GIF has no row in the table, so it is entered here; the loop adds the others.
    QStringList expected{QStringLiteral("downloading.gif")};
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.file);
        const QString file = QString::fromLatin1(p.file);
        expected << file;
        const QImage image(g_sImagesDir + file);
        // A missing or unreadable picture ends the whole test here, before the GIF and the folder
        // listing are looked at.
        ASSERT_FALSE(image.isNull());
        // A strip is as wide as all its frames together: minsize.png with 3 frames of 25 by 25
        // must be 75 by 25.
        EXPECT_EQ(image.size(), QSize(p.frames * p.width, p.height));
        if (p.frames > 1) {
            // The frames differ: hover and pressed looks are not copies of the normal one.
            const QImage normal = image.copy(0, 0, p.width, p.height);
            for (int f = 1; f < p.frames; ++f)
                EXPECT_NE(image.copy(f * p.width, 0, p.width, p.height), normal) << "frame " << f;
        }
    }

    QMovie busy(g_sImagesDir + QStringLiteral("downloading.gif"));
    ASSERT_TRUE(busy.isValid());
    EXPECT_EQ(busy.frameCount(), 8);
    QImageReader reader(g_sImagesDir + QStringLiteral("downloading.gif"));
    EXPECT_EQ(reader.size(), QSize(40, 37));
    EXPECT_TRUE(reader.supportsAnimation());
    // -1 stands for endless looping, but also for a read error, which the checks above make
    // unlikely.
    EXPECT_EQ(reader.loopCount(), -1);

    // Nothing else lies there.
    QStringList present = QDir(g_sImagesDir).entryList(QDir::Files);
    // Both lists need the same case-sensitive sort, which puts Apk.png before actbasic.png,
    // because they are compared position by position. A picture added to the folder therefore
    // needs a row above.
    present.sort();
    expected.sort();
    EXPECT_EQ(present, expected);
}

} // namespace
