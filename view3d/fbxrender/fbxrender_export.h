// Export macro of FbxRender: the library is built with hidden visibility and exports only
// the renderer's plain C functions.
#pragma once

#define FBXRENDER_EXPORT __attribute__((visibility("default")))
