/*
 * Builds a TGA image in memory: an 18-byte header, then the rows one after another, either as
 * plain pixels or as run-length packets. One pixel lookup serves both forms, hiding the row order
 * and the pixel size from the packing loops. The caller's pixels always start with the top row;
 * only the order in the output changes.
 */
#include "tga_writer.h"

#include <cstring>

namespace modelgen
{

std::vector<uint8_t> writeTga(const std::vector<Rgba>& pixels, int width, int height, int bits, bool rle,
                              bool topDown)
{
    const int bpp = bits / 8;
    // Type 10 is run-length true colour, 2 is raw. Width and height go low byte first, so 300
    // becomes 0x2C, 0x01. In the last byte 0x20 marks the top row as first, and 8 is the number of
    // alpha bits.
    std::vector<uint8_t> out = {0,
                                0,
                                uint8_t(rle ? 10 : 2),
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                uint8_t(width & 0xFF),
                                uint8_t(width >> 8),
                                uint8_t(height & 0xFF),
                                uint8_t(height >> 8),
                                uint8_t(bits),
                                uint8_t((topDown ? 0x20 : 0) | (bits == 32 ? 8 : 0))};
    // With topDown false and height 4, row 0 reads picture row 3. Bytes come out blue, green, red,
    // alpha; at 24 bits the alpha is cut off, so pixels that differ in alpha alone count as equal
    // in a run.
    auto pixelAt = [&](int x, int row) {
        const int y = topDown ? row : height - 1 - row;
        const Rgba& p = pixels[size_t(y) * size_t(width) + size_t(x)];
        uint8_t b[4] = {p.b, p.g, p.r, p.a};
        return std::vector<uint8_t>(b, b + bpp);
    };
    for (int row = 0; row < height; ++row) {
        if (!rle) {
            for (int x = 0; x < width; ++x) {
                auto p = pixelAt(x, row);
                out.insert(out.end(), p.begin(), p.end());
            }
            continue;
        }
        // Packets stay within a row: runs of equal pixels, and raw stretches between them.
        int x = 0;
        while (x < width) {
            int run = 1;
            // A packet's low seven bits hold the count less one, hence the limit of 128: 300 equal
            // pixels become packets of 128, 128 and 44.
            while (x + run < width && run < 128 && pixelAt(x + run, row) == pixelAt(x, row))
                ++run;
            if (run > 1) {
                out.push_back(uint8_t(0x80 | (run - 1)));
                auto p = pixelAt(x, row);
                out.insert(out.end(), p.begin(), p.end());
                x += run;
                continue;
            }
            int raw = 1;
            // The raw stretch ends before a pixel that equals its successor. For A B C C it takes
            // A and B (count byte 1), and the next pass packs C C as a run.
            while (x + raw < width && raw < 128 &&
                   !(x + raw + 1 < width && pixelAt(x + raw, row) == pixelAt(x + raw + 1, row)))
                ++raw;
            out.push_back(uint8_t(raw - 1));
            for (int i = 0; i < raw; ++i) {
                auto p = pixelAt(x + i, row);
                out.insert(out.end(), p.begin(), p.end());
            }
            x += raw;
        }
    }
    return out;
}

} // namespace modelgen
