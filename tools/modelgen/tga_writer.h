// Writes small TGA images: true-colour, raw or run-length encoded, bottom-up or top-down.
#pragma once

#include <cstdint>
#include <vector>

namespace modelgen
{

struct Rgba {
    uint8_t r, g, b, a;
};

// pixels: width * height, first row at the top. bits 24 or 32.
std::vector<uint8_t> writeTga(const std::vector<Rgba>& pixels, int width, int height, int bits, bool rle,
                              bool topDown);

} // namespace modelgen
