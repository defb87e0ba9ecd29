// Between the clock and the message layer (inside QORPlatform only): the table of every
// window timer, which the manual clock fires.
#pragma once

#include "common/qor_types.h"

namespace qor::detail
{

bool manualClock();
// Sets (or restarts) the timer id of hwnd, due one period from now.
void recordTimer(HWND hwnd, UINT_PTR id, UINT elapseMs);
void forgetTimer(HWND hwnd, UINT_PTR id);
void forgetTimersOf(HWND hwnd);

} // namespace qor::detail
