// Upload of TGA files as OpenGL textures (needs a current context).
#include "view3d/fbxrender/tga_image.h"

#include <GL/glew.h>

bool LoadTgaTexture(const std::string& fileName, unsigned int* textureName)
{
    if (!textureName || !HasTgaExtension(fileName)) return false;
    TgaImage image;
    if (image.Read(fileName) != TGA_OK) return false;
    // First row at the bottom, left to right, as OpenGL wants it.
    if ((image.descriptor & 0x10) && image.FlipHorizontally() != TGA_OK) return false;
    if ((image.descriptor & 0x20) && image.FlipVertically() != TGA_OK) return false;
    // This also resolves colour maps and widens grey, so a single upload format serves every image
    // type.
    if (image.ConvertDepth(24) != TGA_OK) return false;
    GLuint name = 0;
    // The steps that can return false come before this point, so a failure leaves no texture
    // behind and `*textureName` unwritten.
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // Rows are tightly packed: a width of 5 gives 15 bytes, where the default alignment of 4 would
    // make OpenGL step 16.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, image.width, image.height, 0, GL_BGR, GL_UNSIGNED_BYTE,
                 image.pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    *textureName = name;
    return true;
}
