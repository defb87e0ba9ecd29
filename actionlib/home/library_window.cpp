/*
 * Keeps the handle in an atomic, so readers get the old or new value whole.
 */
#include "actionlib/home/library_window.h"

#include <atomic>

namespace
{
std::atomic<HWND> g_hLibraryWindow{nullptr};
}

HWND GetLibraryWindow()
{
    return g_hLibraryWindow.load();
}

void SetLibraryWindow(HWND hwnd)
{
    g_hLibraryWindow.store(hwnd);
}
