// The TGA reader over images made here: every encoding to the expected pixels, and malformed
// or lying files refused.
#include "view3d/fbxrender/tga_image.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace
{

using Bytes = std::vector<uint8_t>;

// The header fields in file order, with defaults that describe a valid 2 x 2 raw 24-bit image. A
// test changes just the fields it is about, so changing a default here shifts the meaning of
// nearly every case below.
struct Header {
    // The type codes used here are 1 for colour-mapped, 2 for true colour and 3 for grey; adding 8
    // gives the run-length form, as in 9 and 10.
    uint8_t idLength = 0, mapType = 0, type = 2;
    // mapFirst is the pixel index that the first stored map entry answers to, so entry n of the
    // file serves index mapFirst + n.
    uint16_t mapFirst = 0, mapLength = 0;
    uint8_t mapDepth = 0;
    uint16_t width = 2, height = 2;
    // In the descriptor, bit 0x20 marks rows stored from the top down and bit 0x10 pixels stored
    // from right to left.
    uint8_t depth = 24, descriptor = 0;
};

// Builds the 18 header bytes by hand, 16-bit values low byte first, so the result depends neither
// on struct padding nor on the byte order of the machine. The four zeros are the image origin. A
// width of 4000 (0x0FA0) becomes A0 0F.
Bytes header(const Header& h)
{
    return {h.idLength,
            h.mapType,
            h.type,
            uint8_t(h.mapFirst),
            uint8_t(h.mapFirst >> 8),
            uint8_t(h.mapLength),
            uint8_t(h.mapLength >> 8),
            h.mapDepth,
            0,
            0,
            0,
            0,
            uint8_t(h.width),
            uint8_t(h.width >> 8),
            uint8_t(h.height),
            uint8_t(h.height >> 8),
            h.depth,
            h.descriptor};
}

// Takes the left side by value, so a chain such as header + map + pixels builds up in a copy and
// leaves shared constants like kRows24 unchanged.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

int read(TgaImage& img, const Bytes& b)
{
    return img.ReadFromMemory(b.data(), b.size());
}

// A 2 x 2 image: rows as stored (first stored row first), each pixel blue, green, red.
const Bytes kRows24 = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};

} // namespace

// Runs each encoding through the reader and then through ConvertDepth(24), which gives raw,
// run-length, grey and mapped images one common form to compare.
TEST(TgaReader, EncodingsReadToTheSamePixels)
{
    struct Case {
        const char* what;
        Bytes file;
        Bytes expected; // stored pixels after ConvertDepth(24)
    };
    Header raw24;
    Header rle24 = raw24;
    rle24.type = 10;
    Header raw32 = raw24;
    raw32.depth = 32;
    Header rle32 = raw32;
    rle32.type = 10;
    Header raw16 = raw24;
    raw16.depth = 16;
    Header grey = raw24;
    grey.type = 3;
    grey.depth = 8;
    Header mapped;
    // Two map entries that answer to indices 2 and 3; the pixels themselves are 8-bit indices into
    // them.
    mapped.type = 1, mapped.mapType = 1, mapped.mapFirst = 2, mapped.mapLength = 2, mapped.mapDepth = 24;
    mapped.depth = 8;
    Header mappedRle = mapped;
    mappedRle.type = 9;
    Header withId = raw24;
    withId.idLength = 3;
    const Bytes solid = {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3};
    // A run-length packet starts with a count byte: the low seven bits plus one give the number of
    // pixels, and the high bit means one pixel value is repeated. So 0x83 repeats one value four
    // times, 3 announces four separate pixels, and 0x81 followed later by 1 makes two repeated and
    // two separate. In 16-bit pixels each colour has five bits, and a full 31 becomes 31 << 3 =
    // 248.
    const std::vector<Case> cases = {
        {"raw 24-bit", header(raw24) + kRows24, kRows24},
        {"run-length 24-bit, raw packets", header(rle24) + Bytes{3} + kRows24, kRows24},
        {"run-length 24-bit, one repeated packet", header(rle24) + Bytes{0x83, 1, 2, 3}, solid},
        {"run-length 24-bit, mixed packets", header(rle24) + Bytes{0x81, 1, 2, 3, 1, 10, 11, 12, 13, 14, 15},
         Bytes{1, 2, 3, 1, 2, 3, 10, 11, 12, 13, 14, 15}},
        {"raw 32-bit drops opacity",
         header(raw32) + Bytes{10, 20, 30, 255, 40, 50, 60, 0, 70, 80, 90, 1, 100, 110, 120, 2}, kRows24},
        {"run-length 32-bit", header(rle32) + Bytes{0x83, 1, 2, 3, 4}, solid},
        {"16-bit 0x7FFF is 248 grey, 0x001F blue",
         header(raw16) + Bytes{0xFF, 0x7F, 0x1F, 0x00, 0xE0, 0x03, 0x00, 0x7C},
         Bytes{248, 248, 248, 248, 0, 0, 0, 248, 0, 0, 0, 248}},
        {"8-bit grey", header(grey) + Bytes{0, 50, 100, 255},
         Bytes{0, 0, 0, 50, 50, 50, 100, 100, 100, 255, 255, 255}},
        {"colour-mapped from index 2", header(mapped) + Bytes{7, 8, 9, 4, 5, 6} + Bytes{2, 3, 3, 2},
         Bytes{7, 8, 9, 4, 5, 6, 4, 5, 6, 7, 8, 9}},
        {"colour-mapped, an index below the first entry reads black",
         header(mapped) + Bytes{7, 8, 9, 4, 5, 6} + Bytes{0, 1, 2, 3},
         Bytes{0, 0, 0, 0, 0, 0, 7, 8, 9, 4, 5, 6}},
        {"run-length colour-mapped", header(mappedRle) + Bytes{7, 8, 9, 4, 5, 6} + Bytes{0x83, 3},
         Bytes{4, 5, 6, 4, 5, 6, 4, 5, 6, 4, 5, 6}},
        {"an image id is skipped", header(withId) + Bytes{'a', 'b', 'c'} + kRows24, kRows24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TgaImage img;
        // Stops at the first file that fails to read, since the checks after it would look at an
        // image that was never filled.
        ASSERT_EQ(read(img, c.file), TGA_OK);
        ASSERT_EQ(img.ConvertDepth(24), TGA_OK);
        EXPECT_EQ(img.depth, 24);
        EXPECT_EQ(img.pixels, c.expected);
    }
}

TEST(TgaReader, OrientationFlags)
{
    Header topDown;
    topDown.descriptor = 0x20;
    TgaImage img;
    ASSERT_EQ(read(img, header(topDown) + kRows24), TGA_OK);
    // Swaps the two rows and clears the top-down bit, so the descriptor goes on describing the
    // order the pixels are really in.
    ASSERT_EQ(img.FlipVertically(), TGA_OK);
    EXPECT_EQ(img.descriptor & 0x20, 0);
    EXPECT_EQ(img.pixels, (Bytes{70, 80, 90, 100, 110, 120, 10, 20, 30, 40, 50, 60}))
        << "first row at the bottom";
    // This file did not have the right-to-left bit, so the flip sets it. Pixels change places
    // within their row, but the blue, green, red order inside each pixel stays.
    ASSERT_EQ(img.FlipHorizontally(), TGA_OK);
    EXPECT_EQ(img.descriptor & 0x10, 0x10);
    EXPECT_EQ(img.pixels, (Bytes{100, 110, 120, 70, 80, 90, 40, 50, 60, 10, 20, 30}));
}

TEST(TgaReader, DepthConversionsRoundTrip)
{
    TgaImage img;
    ASSERT_EQ(read(img, header(Header{}) + kRows24), TGA_OK);
    ASSERT_EQ(img.ConvertDepth(32), TGA_OK);
    EXPECT_EQ(img.pixels.size(), 16u);
    // Going from 24 to 32 bits fills the new fourth byte with 0, not 255.
    EXPECT_EQ(img.pixels[3], 0);
    ASSERT_EQ(img.ConvertDepth(16), TGA_OK);
    EXPECT_EQ(img.pixels.size(), 8u);
    // (blue 10 >> 3) | (green 20 >> 3) << 5 | (red 30 >> 3) << 10
    EXPECT_EQ(img.pixels[0] | (img.pixels[1] << 8), 1 | (2 << 5) | (3 << 10));
    EXPECT_EQ(img.ConvertDepth(8), TGA_BAD_DEPTH);
    EXPECT_EQ(img.ColorMapToDirect(), TGA_NOT_MAPPED);
}

TEST(TgaReader, MalformedHeadersAndLyingSizesAreRefused)
{
    struct Case {
        const char* what;
        Bytes file;
        int code;
    };
    // Makes a file that is only a header, with the given change applied to the defaults. The
    // header cases can do without pixels because their faults are reported before the reader finds
    // the data missing.
    auto with = [](auto change) {
        Header h;
        change(h);
        return header(h);
    };
    Header mapped;
    mapped.type = 1, mapped.mapType = 1, mapped.mapFirst = 0, mapped.mapLength = 2, mapped.mapDepth = 24;
    mapped.depth = 8;
    Header rle;
    rle.type = 10;
    const Bytes full = header(Header{});
    // Some cases also fix the order of the checks. The colour-map depth 8 case keeps the default
    // pixel depth of 24, which is wrong for a mapped image too, yet the map depth is reported. The
    // size claims need 65535 * 65535 * 4 bytes, about 17 GB, and 4000 * 4000 * 3 bytes, 48 MB. In
    // the last two, 0x84 asks for five pixels where four fit, and 0x81 supplies two of the four.
    const std::vector<Case> cases = {
        {"empty", {}, TGA_TRUNCATED},
        {"header cut short", Bytes(full.begin(), full.begin() + 11), TGA_TRUNCATED},
        {"colour-map type 2", with([](Header& h) { h.mapType = 2; }), TGA_BAD_COLORMAP_TYPE},
        {"image type 0", with([](Header& h) { h.type = 0; }), TGA_NO_IMAGE_DATA},
        {"image type 4", with([](Header& h) { h.type = 4; }), TGA_BAD_IMAGE_TYPE},
        {"mapped type without a map", with([](Header& h) {
             // The pixel depth is set to 8 as well, so that the missing map is the only thing
             // wrong.
             h.type = 1;
             h.depth = 8;
         }),
         TGA_MAPPED_WITHOUT_MAP},
        {"a map on a true-colour image", with([](Header& h) { h.mapType = 1; }), TGA_MAP_ON_UNMAPPED},
        {"empty colour map", with([](Header& h) { h.type = 1, h.mapType = 1, h.mapDepth = 24, h.depth = 8; }),
         TGA_EMPTY_COLORMAP},
        {"colour-map depth 8",
         with([](Header& h) { h.type = 1, h.mapType = 1, h.mapLength = 1, h.mapDepth = 8; }),
         TGA_BAD_COLORMAP_DEPTH},
        {"0 x 10 image", with([](Header& h) { h.width = 0, h.height = 10; }), TGA_ZERO_SIZE},
        {"depth 15", with([](Header& h) { h.depth = 15; }), TGA_BAD_DEPTH},
        {"24-bit colour-mapped",
         with([](Header& h) { h.type = 1, h.mapType = 1, h.mapLength = 1, h.mapDepth = 24; }), TGA_BAD_DEPTH},
        {"raw pixels cut short", header(Header{}) + Bytes(11, 0), TGA_TRUNCATED},
        {"image id past the end", with([](Header& h) { h.idLength = 200; }) + kRows24, TGA_TRUNCATED},
        {"colour map past the end", header(mapped) + Bytes{1, 2, 3}, TGA_TRUNCATED},
        {"65535 x 65535 claimed by a small raw file",
         with([](Header& h) { h.width = 0xFFFF, h.height = 0xFFFF, h.depth = 32; }) + kRows24, TGA_NO_MEMORY},
        {"large run-length image claimed by a few bytes",
         with([](Header& h) { h.type = 10, h.width = 4000, h.height = 4000; }) + Bytes{0xFF, 1, 2, 3},
         TGA_TRUNCATED},
        {"a run past the last pixel", header(rle) + Bytes{0x84, 1, 2, 3}, TGA_RLE_OVERRUN},
        {"run-length data ends early", header(rle) + Bytes{0x81, 1, 2, 3}, TGA_TRUNCATED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TgaImage img;
        EXPECT_EQ(read(img, c.file), c.code);
        // A refused file leaves nothing behind, even when the fault shows up late, such as in the
        // pixels after the header was accepted.
        EXPECT_TRUE(img.pixels.empty());
        EXPECT_TRUE(img.colorMap.empty());
        EXPECT_TRUE(img.imageId.empty());
    }
}

TEST(TgaReader, ColourIndexPastTheMapFails)
{
    Header mapped;
    // The map covers indices 1 and 2, so the 3 among the pixels lies one past its end.
    mapped.type = 1, mapped.mapType = 1, mapped.mapFirst = 1, mapped.mapLength = 2, mapped.mapDepth = 24;
    mapped.depth = 8;
    TgaImage img;
    // Reading succeeds because indices are not checked against the map until conversion. An index
    // past the end is then an error, unlike one below the first entry, which reads as black.
    ASSERT_EQ(read(img, header(mapped) + Bytes{1, 2, 3, 4, 5, 6} + Bytes{1, 2, 3, 1}), TGA_OK);
    EXPECT_EQ(img.ConvertDepth(24), TGA_BAD_INDEX);
    EXPECT_EQ(img.depth, 8) << "unchanged after a failed conversion";
}

TEST(TgaReader, FilesAndNames)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("a.tga").toStdString();
    const Bytes file = header(Header{}) + kRows24;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Read opens it. Binary mode matters because the pixels contain the byte 10, which
    // text mode on Windows would expand to two bytes.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    TgaImage img;
    EXPECT_EQ(img.Read(path), TGA_OK);
    EXPECT_EQ(img.pixels, kRows24);
    // Reuses the filled image on purpose: a failed Read must also drop the pixels of the file read
    // before.
    EXPECT_EQ(img.Read(dir.filePath("missing.tga").toStdString()), TGA_CANNOT_OPEN);
    EXPECT_TRUE(img.pixels.empty());

    EXPECT_TRUE(HasTgaExtension("shell.tga"));
    EXPECT_TRUE(HasTgaExtension("SHELL.TGA"));
    EXPECT_TRUE(HasTgaExtension("x.TgA"));
    EXPECT_FALSE(HasTgaExtension("shell.png"));
    EXPECT_FALSE(HasTgaExtension("shell.bmp"));
    // A name shorter than the extension itself must be turned down without looking before its
    // start.
    EXPECT_FALSE(HasTgaExtension("ga"));
    unsigned texture = 0;
    EXPECT_FALSE(LoadTgaTexture(dir.filePath("a.bmp").toStdString(), &texture))
        << "refused before the file is read";
}
