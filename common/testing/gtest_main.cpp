// The one main of every GoogleTest executable: one QApplication (offscreen unless a platform
// is set, so listing the tests needs no display), the program folder pointed at build/bin.
#include "platform/paths.h"

#include <QApplication>

#include <gmock/gmock.h>

#include <cstdlib>
#include <cstring>

#if defined(QOR_PIN_GL_DRIVER)
#include <dlfcn.h>
#include <link.h>

// Mesa unloads its GL driver when the last display closes, before the exit-time leak check:
// the driver's one-time allocations then have no module the suppressions could name. Under the
// address sanitizer the tests keep the driver mapped; every other library closes as usual.
extern "C" __attribute__((visibility("default"))) int dlclose(void* handle) noexcept
{
    link_map* map = nullptr;
    if (handle && dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name &&
        std::strstr(map->l_name, "_dri.so"))
        return 0;
    using Close = int (*)(void*);
    static const Close next = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "dlclose"));
    return next(handle);
}
#endif

int main(int argc, char** argv)
{
    // Listing the tests never needs a display, whatever platform the tests themselves use.
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    if (listing || !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleMock(&argc, argv);
    // Before the application object: libraries that read the program folder when it starts
    // see the test's one.
    qor::setProgramDirForTesting(QStringLiteral(QOR_TEST_PROGRAM_DIR));
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
