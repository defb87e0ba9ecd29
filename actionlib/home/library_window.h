// The library window as its panels reach it: one handle for the whole library, set by the window
// while it lives. Panels post their clicks and requests to it (tile clicks, more-items links, app
// install requests).
//
// Rules:
// - Any thread may read it; the library window sets it when it is created and clears it (null)
//   when it is destroyed. Tests set a window of their own.
// - A post to a null or stale handle fails quietly: the poster keeps what a heap lParam points to.
#pragma once

#include "common/qor_types.h"

HWND GetLibraryWindow();
void SetLibraryWindow(HWND hwnd);
