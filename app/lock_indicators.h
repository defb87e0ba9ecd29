// Caps Lock, Num Lock and Scroll Lock as the X server's keyboard shows them, and the status
// bar's indicators that follow them. User-interface thread; all off without an X11 display
// (offscreen).
#pragma once

class QStatusBar;

namespace qor
{

struct LockIndicators {
    bool caps = false;
    bool num = false;
    bool scroll = false;

    bool operator==(const LockIndicators&) const = default;
};

LockIndicators readLockIndicators();

// Adds the three indicators ("indicatorCaps", "indicatorNum", "indicatorScroll": the texts of
// strings 59137 to 59139 while on, blank while off) to the bar, kept up to date by polling.
void addLockIndicators(QStatusBar* bar);

} // namespace qor
