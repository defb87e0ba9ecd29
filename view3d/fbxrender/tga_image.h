// Truevision TGA images (colour-mapped, true-colour and grey; raw or run-length encoded) read
// into memory, with orientation and depth normalisation for texture upload.
//
// Rules:
// - Every operation returns a TgaResult; 0 is success. A failed read leaves the image empty.
// - Sizes are computed in 64 bits. Images above kMaxPixels, or whose pixels, colour map or
//   run-length packets cannot fit in the bytes given, are refused before anything is allocated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum TgaResult : int {
    TGA_OK = 0,
    TGA_CANNOT_OPEN = 1,
    TGA_TRUNCATED = 2, // the data ends early, or is shorter than its header declares
    TGA_BAD_COLORMAP_TYPE = 4,
    TGA_BAD_IMAGE_TYPE = 5,
    TGA_NO_IMAGE_DATA = 6,
    TGA_MAPPED_WITHOUT_MAP = 7,
    TGA_MAP_ON_UNMAPPED = 8,
    TGA_EMPTY_COLORMAP = 9,
    TGA_BAD_COLORMAP_DEPTH = 10,
    TGA_ZERO_SIZE = 11,
    TGA_BAD_DEPTH = 12,
    TGA_NO_MEMORY = 13, // out of memory, or larger than kMaxPixels
    TGA_NOT_MAPPED = 14,
    TGA_RLE_OVERRUN = 15,
    TGA_BAD_INDEX = 16,
};

class TgaImage
{
public:
    // 64 Mi pixels: far above any model texture, and at most 256 MB at 32 bits.
    static constexpr uint64_t kMaxPixels = uint64_t(1) << 26;
    // Files above this size are not read.
    static constexpr uint64_t kMaxFileBytes = uint64_t(512) << 20;

    // Header fields, as the format gives them.
    uint8_t idLength = 0;
    uint8_t colorMapType = 0; // 0 none, 1 present
    uint8_t imageType = 0;    // 1, 2, 3 raw mapped/true-colour/grey; 9, 10, 11 run-length encoded
    uint16_t colorMapFirst = 0;
    uint16_t colorMapLength = 0;
    uint8_t colorMapDepth = 0; // bits per entry
    uint16_t xOrigin = 0, yOrigin = 0, width = 0, height = 0;
    uint8_t depth = 0;      // bits per pixel
    uint8_t descriptor = 0; // bit 4: right to left; bit 5: top to bottom

    std::vector<uint8_t> imageId;
    // (first + length) entries; those below the first index are zero.
    std::vector<uint8_t> colorMap;
    std::vector<uint8_t> pixels; // width * height * depth / 8 bytes

    int Read(const std::string& path);
    int ReadFromMemory(const uint8_t* data, size_t size);
    void Free();

    int FlipHorizontally();
    int FlipVertically();
    int ColorMapToDirect();
    // To 16, 24 or 32 bits per pixel (blue, green, red[, opacity] bytes for 24 and 32).
    int ConvertDepth(int bits);

    uint64_t pixelCount() const { return uint64_t(width) * height; }
};

// The file name must end in "tga" (any case). Reads it, turns it bottom-up and left-to-right,
// converts it to 24 bits and uploads it as an RGB texture (linear filters, clamped, replace
// environment). Needs a current OpenGL context. False, without a texture, on any failure.
bool LoadTgaTexture(const std::string& fileName, unsigned int* textureName);

// Just the name rule of LoadTgaTexture.
bool HasTgaExtension(const std::string& fileName);
