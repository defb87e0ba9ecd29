/*
 * Works out scroll positions, steps and visible rows from plain numbers. The functions keep no
 * state and touch no widget, so the caller stores the results and moves the contents.
 */
#include "actionlib/widgets/scroll_steps.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

ScrollAxisUpdate UpdateScrollAxis(int content, int visible, int oldPage, int oldPos, int barPos)
{
    ScrollAxisUpdate u;
    if (visible < content) {
        int pos = oldPos;
        // The position grows with the view: 300 at page 100 becomes 600 at page 200. The test of
        // oldPage also prevents a division by zero after the content has fitted, which stores page
        // 0.
        if (oldPage > 0 && oldPos > 0) pos = int(double(oldPos) * (double(visible) / double(oldPage)));
        u.page = visible;
        u.pos = std::min(pos, content - visible - 1);
        u.delta = barPos - u.pos;
        u.bar = ScrollBarInfo{0, content - 1, visible, u.pos};
    } else {
        // The content fits, so position and page stay 0 and the delta takes the contents back to
        // the start.
        u.delta = barPos;
    }
    return u;
}

// Both tests look at the original d. For p = 50, d = 40, m = 80 the result is 30; for p = 10, d =
// -30 it is -10.
int ClampScrollStep(int p, int d, int m)
{
    int applied = d;
    if (p + d < 0) applied = -p;
    if (p + d > m) applied = m - p;
    return applied;
}

int ScrollRequestChange(int code, int page, int pos, int trackPos)
{
    switch (code) {
    case SB_LINEUP:
        return -kScrollLinePixels;
    case SB_LINEDOWN:
        return kScrollLinePixels;
    case SB_PAGEUP:
        return -page;
    case SB_PAGEDOWN:
        return page;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        return trackPos - pos;
    default:
        return 0;
    }
}

WheelSteps WheelScrollSteps(int delta, int lines, int page)
{
    if (lines == -1) return {1, delta > 0 ? -page : page};
    // Three lines make one step, so a notch at 3 lines gives 1 and two notches give 2. The
    // division drops fractions, and the minimum of 1 lets a turn of less than a notch still
    // scroll.
    const int count = std::max(std::abs(delta) / kWheelDelta * lines / 3, 1);
    return {count, delta > 0 ? -kScrollLinePixels : kScrollLinePixels};
}

RowSpan RowsInView(int pos, int viewHeight, int margin, size_t count, int top, int pitch, int height)
{
    if (viewHeight <= 0 || count == 0 || pitch <= 0) return {};
    // Widened to 64 bits so that adding the view and the margin cannot overflow an int.
    const int64_t from = int64_t(pos) - margin;            // first pixel wanted
    const int64_t to = int64_t(pos) + viewHeight + margin; // one past the last
    // Row i is wanted when top + i * pitch < to and top + i * pitch + height > from.
    const auto floorDiv = [](int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    // Rounding must go down for negative values too. When from - top - height is -1, row 0 still
    // shows one pixel: floorDiv gives -1 and first is 0, where plain division would give 1 and
    // lose the row.
    const int64_t first = std::max<int64_t>(0, floorDiv(from - top - height, pitch) + 1);
    const int64_t last = std::min<int64_t>(int64_t(count), floorDiv(to - top - 1, pitch) + 1);
    if (first >= last) return {};
    return {size_t(first), size_t(last)};
}
