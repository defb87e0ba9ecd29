// Fuzz target: any bytes through the TGA reader and every conversion the texture loader uses.
#include "view3d/fbxrender/tga_image.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TgaImage img;
    if (img.ReadFromMemory(data, size) != TGA_OK) return 0;
    if (img.descriptor & 0x10) img.FlipHorizontally();
    if (img.descriptor & 0x20) img.FlipVertically();
    TgaImage copy = img;
    img.ConvertDepth(24);
    copy.ConvertDepth(16);
    copy.ConvertDepth(32);
    return 0;
}
