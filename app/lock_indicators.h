// Caps Lock, Num Lock and Scroll Lock as the X server's keyboard shows them, for the status
// bar's indicators. User-interface thread; all off without an X11 display (offscreen).
#pragma once

namespace qor
{

struct LockIndicators {
    bool caps = false;
    bool num = false;
    bool scroll = false;

    bool operator==(const LockIndicators&) const = default;
};

LockIndicators readLockIndicators();

} // namespace qor
