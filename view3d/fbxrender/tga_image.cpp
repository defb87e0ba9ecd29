/*
 * Decodes TGA data into header fields and plain pixel bytes, then reorders or converts those
 * pixels in place. Reading from a path loads the whole file and passes it to the memory reader,
 * which checks the header in file order, then takes the image id, the colour map and the pixels,
 * unpacking run-length packets on the way. Later steps therefore see unpacked pixels whatever the
 * image type was. Flips toggle the matching descriptor bit, and depth conversion first resolves a
 * colour map into direct pixels. Those steps rely on width, height and depth still describing the
 * pixel buffer, so the fields and the buffer must change together.
 */
#include "view3d/fbxrender/tga_image.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>

namespace
{

// Reads fields from a byte range; every read checks the bytes left.
class Cursor
{
public:
    // The bytes are borrowed, not copied, so they must outlive the cursor.
    Cursor(const uint8_t* data, size_t size) : m_data(data), m_left(size) {}
    size_t left() const { return m_left; }
    bool u8(uint8_t& v)
    {
        if (m_left < 1) return false;
        v = *m_data++;
        --m_left;
        return true;
    }
    bool u16(uint16_t& v)
    {
        if (m_left < 2) return false;
        // The low byte comes first in the data, and assembling by shifts gives the same value on
        // any host byte order.
        v = uint16_t(m_data[0] | (m_data[1] << 8));
        m_data += 2;
        m_left -= 2;
        return true;
    }
    bool bytes(uint8_t* out, uint64_t n)
    {
        // The comparison is made in 64 bits before n is narrowed to size_t. On failure neither the
        // output nor the position changes.
        if (n > m_left) return false;
        if (n) std::memcpy(out, m_data, size_t(n));
        m_data += n;
        m_left -= size_t(n);
        return true;
    }

private:
    const uint8_t* m_data;
    size_t m_left;
};

bool isMapped(uint8_t type)
{
    return type == 1 || type == 9;
}
bool isRle(uint8_t type)
{
    // A plain comparison is enough because ReadFromMemory has already rejected types other than 1,
    // 2, 3, 9, 10 and 11 when it asks.
    return type >= 9;
}

bool resize(std::vector<uint8_t>& v, uint64_t n)
{
    try {
        // The zero fill matters for the colour map: entries below its first index are never read
        // from the data and must be zero.
        v.assign(size_t(n), 0);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

struct Bgra {
    uint8_t b, g, r, a;
};

Bgra unpack(const uint8_t* p, int bytes)
{
    switch (bytes) {
    case 1:
        return {p[0], p[0], p[0], 0};
    case 2: {
        unsigned v = unsigned(p[0] | (p[1] << 8));
        // Each 5-bit channel moves to the top of its byte, so the largest value, 31, becomes 248
        // and not 255.
        return {uint8_t((v & 0x1F) << 3), uint8_t(((v >> 5) & 0x1F) << 3), uint8_t(((v >> 10) & 0x1F) << 3),
                uint8_t((v >> 15) & 1)};
    }
    case 3:
        return {p[0], p[1], p[2], 0};
    default:
        return {p[0], p[1], p[2], p[3]};
    }
}

// There is no one-byte case because ConvertDepth accepts only 16, 24 and 32 bits as a target.
void pack(const Bgra& c, uint8_t* p, int bytes)
{
    switch (bytes) {
    case 2: {
        // The low three bits of each colour are dropped. Pure red (r = 255) gives 31 << 10 =
        // 0x7C00, stored as the bytes 00 7C.
        unsigned v = unsigned(c.b >> 3) | (unsigned(c.g >> 3) << 5) | (unsigned(c.r >> 3) << 10) |
                     (unsigned(c.a >> 7) << 15);
        p[0] = uint8_t(v & 0xFF);
        p[1] = uint8_t(v >> 8);
        break;
    }
    case 3:
        p[0] = c.b, p[1] = c.g, p[2] = c.r;
        break;
    default:
        p[0] = c.b, p[1] = c.g, p[2] = c.r, p[3] = c.a;
        break;
    }
}

bool flippableDepth(uint8_t depth)
{
    return depth == 8 || depth == 16 || depth == 24 || depth == 32;
}

} // namespace

// Only the buffers are emptied; the header fields keep their values. After a failed read, width or
// depth may still be set, so go by the result code.
void TgaImage::Free()
{
    imageId = {};
    colorMap = {};
    pixels = {};
}

int TgaImage::Read(const std::string& path)
{
    Free();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return TGA_CANNOT_OPEN;
    std::vector<uint8_t> bytes;
    uint8_t buf[65536];
    size_t n;
    int result = TGA_OK;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        // The limit is tested before the block is appended, so the buffer never exceeds it.
        if (bytes.size() + n > kMaxFileBytes) {
            result = TGA_NO_MEMORY;
            break;
        }
        bytes.insert(bytes.end(), buf, buf + n);
    }
    // fread returns 0 both at the end of the file and on an error; ferror tells the two apart.
    if (result == TGA_OK && std::ferror(f)) result = TGA_TRUNCATED;
    std::fclose(f);
    if (result != TGA_OK) return result;
    return ReadFromMemory(bytes.data(), bytes.size());
}

int TgaImage::ReadFromMemory(const uint8_t* data, size_t size)
{
    Free();
    Cursor in(data, size);
    if (!in.u8(idLength) || !in.u8(colorMapType) || !in.u8(imageType)) return TGA_TRUNCATED;
    if (colorMapType > 1) return TGA_BAD_COLORMAP_TYPE;
    if (imageType == 0) return TGA_NO_IMAGE_DATA;
    if (isMapped(imageType)) {
        if (colorMapType != 1) return TGA_MAPPED_WITHOUT_MAP;
    } else if (imageType == 2 || imageType == 3 || imageType == 10 || imageType == 11) {
        if (colorMapType != 0) return TGA_MAP_ON_UNMAPPED;
    } else {
        return TGA_BAD_IMAGE_TYPE;
    }
    if (!in.u16(colorMapFirst) || !in.u16(colorMapLength) || !in.u8(colorMapDepth)) return TGA_TRUNCATED;
    if (colorMapType == 1) {
        if (colorMapLength == 0) return TGA_EMPTY_COLORMAP;
        if (colorMapDepth != 16 && colorMapDepth != 24 && colorMapDepth != 32) return TGA_BAD_COLORMAP_DEPTH;
    }
    if (!in.u16(xOrigin) || !in.u16(yOrigin) || !in.u16(width) || !in.u16(height)) return TGA_TRUNCATED;
    if (width == 0 || height == 0) return TGA_ZERO_SIZE;
    if (!in.u8(depth)) return TGA_TRUNCATED;
    // Mapped images must have 8-bit indexes, while the other types may also use 16, 24 or 32 bits
    // per pixel.
    if (!(depth == 8 || (!isMapped(imageType) && (depth == 16 || depth == 24 || depth == 32))))
        return TGA_BAD_DEPTH;
    if (!in.u8(descriptor)) return TGA_TRUNCATED;

    const uint64_t count = pixelCount();
    const uint64_t bpp = depth / 8;
    if (count > kMaxPixels) return TGA_NO_MEMORY;

    int result = TGA_OK;
    if (idLength) {
        if (!resize(imageId, idLength)) return TGA_NO_MEMORY;
        if (!in.bytes(imageId.data(), idLength)) result = TGA_TRUNCATED;
    }
    if (result == TGA_OK && colorMapType == 1) {
        const uint64_t entry = (colorMapDepth + 7) / 8;
        // The data holds only `colorMapLength` entries, but the vector gets room for the skipped
        // ones too, so a pixel value can index it directly. With first 2, length 3 and 24 bits, 9
        // bytes are read to offset 6 of a 15-byte vector.
        const uint64_t mapBytes = uint64_t(colorMapLength) * entry;
        if (mapBytes > in.left())
            result = TGA_TRUNCATED;
        else if (!resize(colorMap, (uint64_t(colorMapFirst) + colorMapLength) * entry))
            result = TGA_NO_MEMORY;
        else if (!in.bytes(colorMap.data() + uint64_t(colorMapFirst) * entry, mapBytes))
            result = TGA_TRUNCATED;
    }
    if (result == TGA_OK) {
        // A repeat packet takes 1 + bpp bytes and yields at most 128 pixels, which bounds what the
        // remaining data can describe. With 100 bytes left at 3 bytes per pixel, that is (25 + 1)
        // * 128 = 3328 pixels; a larger image is refused before its buffer is allocated.
        const uint64_t total = count * bpp;
        if (!isRle(imageType)) {
            if (total > in.left())
                result = TGA_TRUNCATED;
            else if (!resize(pixels, total))
                result = TGA_NO_MEMORY;
            else
                in.bytes(pixels.data(), total);
        } else if ((uint64_t(in.left()) / (1 + bpp) + 1) * 128 < count) {
            // Even packets of 128 repeated pixels cannot describe this many pixels.
            result = TGA_TRUNCATED;
        } else if (!resize(pixels, total)) {
            result = TGA_NO_MEMORY;
        } else {
            uint64_t filled = 0;
            while (filled < count) {
                uint8_t head;
                if (!in.u8(head)) {
                    result = TGA_TRUNCATED;
                    break;
                }
                // The low seven bits hold the run length minus one and the high bit selects
                // repetition: 0x83 is one pixel repeated 4 times, 0x03 is 4 separate pixels.
                const uint64_t run = (head & 0x7F) + 1u;
                // This must come before any write, as the packet goes straight into the pixel
                // buffer. Only the end of the image is a limit; a run may cross from one row to
                // the next.
                if (filled + run > count) {
                    result = TGA_RLE_OVERRUN;
                    break;
                }
                uint8_t* out = pixels.data() + filled * bpp;
                if (head & 0x80) {
                    if (!in.bytes(out, bpp)) {
                        result = TGA_TRUNCATED;
                        break;
                    }
                    // The first pixel has just been read into place, so copying starts at 1.
                    for (uint64_t i = 1; i < run; ++i)
                        std::memcpy(out + i * bpp, out, size_t(bpp));
                } else if (!in.bytes(out, run * bpp)) {
                    result = TGA_TRUNCATED;
                    break;
                }
                filled += run;
            }
        }
    }
    if (result != TGA_OK) Free();
    return result;
}

int TgaImage::FlipHorizontally()
{
    if (!flippableDepth(depth) || pixels.size() != pixelCount() * (depth / 8)) return TGA_BAD_DEPTH;
    const size_t bpp = depth / 8;
    for (size_t y = 0; y < height; ++y) {
        uint8_t* row = pixels.data() + y * width * bpp;
        // The two ends move towards each other, so the middle pixel of an odd width stays put and
        // a width of 1 swaps nothing.
        for (size_t l = 0, r = size_t(width) - 1; l < r; ++l, --r)
            std::swap_ranges(row + l * bpp, row + (l + 1) * bpp, row + r * bpp);
    }
    // Toggling keeps the flag in step with the new pixel order, and a second flip restores both.
    descriptor ^= 0x10;
    return TGA_OK;
}

int TgaImage::FlipVertically()
{
    if (!flippableDepth(depth) || pixels.size() != pixelCount() * (depth / 8)) return TGA_BAD_DEPTH;
    const size_t rowBytes = size_t(width) * (depth / 8);
    // Whole rows are swapped, so the order within each row is kept.
    for (size_t t = 0, b = size_t(height) - 1; t < b; ++t, --b)
        std::swap_ranges(pixels.begin() + t * rowBytes, pixels.begin() + (t + 1) * rowBytes,
                         pixels.begin() + b * rowBytes);
    descriptor ^= 0x20;
    return TGA_OK;
}

int TgaImage::ColorMapToDirect()
{
    if (!isMapped(imageType)) return TGA_NOT_MAPPED;
    if (depth != 8) return TGA_BAD_DEPTH;
    if (colorMapDepth != 8 && colorMapDepth != 16 && colorMapDepth != 24 && colorMapDepth != 32)
        return TGA_BAD_COLORMAP_DEPTH;
    const uint64_t entry = colorMapDepth / 8;
    const uint64_t entries = uint64_t(colorMapFirst) + colorMapLength;
    if (colorMap.size() != entries * entry) return TGA_NOT_MAPPED;
    const uint64_t count = pixelCount();
    // Every index is checked before anything is changed, so a bad one leaves the image as it was.
    // With first 2 and length 3, the valid indexes are 0 to 4.
    for (uint64_t i = 0; i < count; ++i)
        if (pixels[i] >= entries) return TGA_BAD_INDEX;
    std::vector<uint8_t> direct;
    if (!resize(direct, count * entry)) return TGA_NO_MEMORY;
    for (uint64_t i = 0; i < count; ++i)
        std::memcpy(direct.data() + i * entry, colorMap.data() + pixels[i] * entry, size_t(entry));
    pixels = std::move(direct);
    // The run-length type 9 also becomes 2, since the pixels were already unpacked on reading.
    imageType = 2;
    depth = colorMapDepth;
    colorMap = {};
    colorMapType = 0;
    colorMapFirst = colorMapLength = 0;
    colorMapDepth = 0;
    return TGA_OK;
}

int TgaImage::ConvertDepth(int bits)
{
    if (bits != 16 && bits != 24 && bits != 32) return TGA_BAD_DEPTH;
    if (isMapped(imageType)) {
        // This changes the image itself, so a mapped image stays direct even if a later step here
        // fails.
        int r = ColorMapToDirect();
        if (r != TGA_OK) return r;
    }
    if (!flippableDepth(depth) || pixels.size() != pixelCount() * (depth / 8)) return TGA_BAD_DEPTH;
    if (bits == depth) return TGA_OK;
    const int from = depth / 8, to = bits / 8;
    const uint64_t count = pixelCount();
    // A separate buffer is needed because the pixel size changes; the old pixels stay intact if
    // the allocation fails.
    std::vector<uint8_t> out;
    if (!resize(out, count * uint64_t(to))) return TGA_NO_MEMORY;
    for (uint64_t i = 0; i < count; ++i)
        pack(unpack(pixels.data() + i * from, from), out.data() + i * to, to);
    pixels = std::move(out);
    depth = uint8_t(bits);
    return TGA_OK;
}

bool HasTgaExtension(const std::string& fileName)
{
    // Only the last three characters count and no dot is required, so "modeltga" passes.
    if (fileName.size() < 3) return false;
    std::string ext = fileName.substr(fileName.size() - 3);
    // toupper is undefined for negative values other than EOF, hence the cast for characters above
    // 127.
    for (char& c : ext)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return ext == "TGA";
}
