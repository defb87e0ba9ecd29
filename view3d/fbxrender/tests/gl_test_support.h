// Shared by the OpenGL tests of the 3D view's libraries.
#pragma once

#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace gltest
{

// Keeps the OpenGL driver mapped to the end of the process, so that the leak checker can still
// name it (it would otherwise be unloaded at exit before the check). Call once a window exists.
inline void pinOpenGlDriver()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* name = info->dlpi_name;
            if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libGLX_mesa.so")))
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

} // namespace gltest
