// The GIF writer against Qt's own GIF reader: every pixel of every frame, the delay and the
// looping, and pictures large and noisy enough to widen the codes to 12 bits and restart the
// code table.
#include "tools/imagegen/gif_writer.h"

#include <QBuffer>
#include <QImageReader>

#include <gtest/gtest.h>

#include <random>

namespace
{

// The factors 37, 91 and 13 are odd, so for up to 256 colours each channel takes a different value
// at every index. A wrong index therefore shows up as a wrong colour. Index 1 gives (37, 91, 20).
QVector<QRgb> palette(int colours)
{
    QVector<QRgb> p;
    for (int i = 0; i < colours; ++i)
        p.append(qRgb((i * 37) & 0xFF, (i * 91) & 0xFF, (i * 13 + 7) & 0xFF));
    return p;
}

// The seed is fixed, so noise repeats exactly on every run. Without noise the pixels form blocks 7
// wide and 5 high, and the seed shifts their colours: x 14, y 10, seed 1 with 16 colours gives 2 +
// 2 + 1 = 5.
QImage frame(int w, int h, int colours, unsigned seed, bool noisy)
{
    QImage image(w, h, QImage::Format_Indexed8);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.scanLine(y)[x] = uchar(noisy ? rng() % colours : ((x / 7 + y / 5 + seed) % colours));
    return image;
}

TEST(GifWriter, QtReadsBackEveryPixelOfEveryFrame)
{
    const struct {
        const char* name;
        int w, h, colours, frames;
        bool noisy;
    } cases[] = {
        {"two colours, one frame", 3, 2, 2, 1, false},
        {"sixteen colours, bands", 40, 37, 16, 4, false},
        {"256 colours of noise: 12-bit codes and table restarts", 300, 200, 256, 2, true},
        {"5 colours of noise, odd size", 77, 13, 5, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QVector<QRgb> colours = palette(c.colours);
        QList<QImage> frames;
        // Each frame gets its own seed, so a reader that returned one frame twice would be caught.
        for (int f = 0; f < c.frames; ++f)
            frames.append(frame(c.w, c.h, c.colours, unsigned(f + 1), c.noisy));
        // The delay is in milliseconds. GIF stores hundredths of a second, so a multiple of 10
        // such as 120 comes back exact. The -1 means no transparent index.
        QByteArray gif = imagegen::encodeGif(frames, colours, 120, -1);
        ASSERT_FALSE(gif.isEmpty());

        QBuffer buffer(&gif);
        QImageReader reader(&buffer, "gif");
        ASSERT_TRUE(reader.canRead()) << reader.errorString().toStdString();
        EXPECT_EQ(reader.imageCount(), c.frames);
        for (int f = 0; f < c.frames; ++f) {
            QImage read = reader.read();
            ASSERT_FALSE(read.isNull()) << "frame " << f << ": " << reader.errorString().toStdString();
            EXPECT_EQ(reader.nextImageDelay(), 120);
            read = read.convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(read.size(), QSize(c.w, c.h));
            // Mismatches are counted so that a bad frame gives one failure, not up to 60000. The
            // palette's colours are opaque, so a pixel read as transparent counts as wrong too.
            int wrong = 0;
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x)
                    wrong += read.pixel(x, y) != colours[frames[f].constScanLine(y)[x]];
            EXPECT_EQ(wrong, 0) << "frame " << f;
        }
        EXPECT_EQ(reader.loopCount(), -1); // for ever
    }
}

TEST(GifWriter, TransparentIndexIsSeeThroughAndFramesDoNotPileUp)
{
    const QVector<QRgb> colours{qRgb(255, 255, 255), qRgb(200, 0, 0)};
    QImage first(4, 1, QImage::Format_Indexed8), second(4, 1, QImage::Format_Indexed8);
    // The red dot sits in column 0 of the first frame and column 3 of the second. Were the second
    // drawn over the first, column 0 would still be red.
    const uchar a[] = {1, 0, 0, 0}, b[] = {0, 0, 0, 1};
    std::copy(a, a + 4, first.scanLine(0));
    std::copy(b, b + 4, second.scanLine(0));
    QByteArray gif = imagegen::encodeGif({first, second}, colours, 100, 0);
    QBuffer buffer(&gif);
    QImageReader reader(&buffer, "gif");
    reader.read();
    const QImage two = reader.read().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(two.isNull());
    EXPECT_EQ(qAlpha(two.pixel(0, 0)), 0) << "the first frame's dot was cleared";
    EXPECT_EQ(two.pixel(3, 0), qRgb(200, 0, 0));
}

TEST(GifWriter, RefusesFramesThatDoNotFit)
{
    const QVector<QRgb> colours = palette(4);
    const QImage good = frame(5, 5, 4, 1, false);
    // Indices run up to 8 here, while the palette passed below ends at 3.
    const QImage outOfPalette = frame(5, 5, 9, 1, true);
    EXPECT_TRUE(imagegen::encodeGif({}, colours, 100, -1).isEmpty());
    EXPECT_TRUE(imagegen::encodeGif({good, frame(6, 5, 4, 1, false)}, colours, 100, -1).isEmpty());
    EXPECT_TRUE(
        imagegen::encodeGif({good.convertToFormat(QImage::Format_RGB32)}, colours, 100, -1).isEmpty());
    EXPECT_TRUE(imagegen::encodeGif({outOfPalette}, colours, 100, -1).isEmpty());
}

TEST(GifWriter, IndexingTakesTheNearestColourAndLeavesFaintPixelsTransparent)
{
    const QVector<QRgb> colours{qRgb(0, 0, 0), qRgb(250, 0, 0), qRgb(0, 0, 250)};
    QImage argb(3, 1, QImage::Format_ARGB32);
    // Squared distance to red is 100 + 400 + 100 = 600, against 58100 to black.
    argb.setPixel(0, 0, qRgba(240, 20, 10, 255));
    // Alpha 200 still counts as solid, and blue is nearest.
    argb.setPixel(1, 0, qRgba(10, 30, 200, 200));
    // Exactly red, but alpha 100 is too faint, so it must become the transparent index 0.
    argb.setPixel(2, 0, qRgba(250, 0, 0, 100));
    const QImage indexed = imagegen::toIndexed(argb, colours, 0);
    EXPECT_EQ(indexed.constScanLine(0)[0], 1);
    EXPECT_EQ(indexed.constScanLine(0)[1], 2);
    EXPECT_EQ(indexed.constScanLine(0)[2], 0);
}

} // namespace
