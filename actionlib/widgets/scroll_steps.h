// The arithmetic of the scrolling mix-in (my_scroll_helper.h), without widgets. A scroll bar is
// described as the platform describes it: minimum, maximum, page and position, where the largest
// position that scrolling reaches is maximum - page + 1.
#pragma once

#include <cstddef>

// Scroll bar request codes, as the platform numbers them.
enum ScrollRequest : int {
    SB_LINEUP = 0,
    SB_LINEDOWN = 1,
    SB_PAGEUP = 2,
    SB_PAGEDOWN = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_TOP = 6,
    SB_BOTTOM = 7,
    SB_ENDSCROLL = 8,
};

// What one line (and one wheel step) scrolls, in pixels.
constexpr int kScrollLinePixels = 60;
// The wheel's unit: one notch.
constexpr int kWheelDelta = 120;

struct ScrollBarInfo {
    int nMin = 0;
    int nMax = 0;
    int nPage = 0;
    int nPos = 0;
    bool operator==(const ScrollBarInfo&) const = default;
};

struct ScrollAxisUpdate {
    int page = 0;  // the visible extent; 0 when the content fits
    int pos = 0;   // the new position
    int delta = 0; // the bar's position before minus the new one: how far the contents move
    ScrollBarInfo bar;
};

// One direction of UpdateScrollBars: content extent, the extent available without scroll bars,
// the stored page and position, and the bar's current position. When the content does not fit,
// a positive stored page and position are rescaled by visible / old page (truncated), and the
// position is kept at most content - visible - 1.
ScrollAxisUpdate UpdateScrollAxis(int content, int visible, int oldPage, int oldPos, int barPos);

// The change applied for a requested change d of position p with the limit m (content - page):
// nothing above m, nothing below 0; when both limits apply, the upper one wins.
int ClampScrollStep(int p, int d, int m);

// The change a WM_VSCROLL request asks for: a line, a page, or to the thumb's track position;
// 0 for every other code.
int ScrollRequestChange(int code, int page, int pos, int trackPos);

// What a wheel turn asks for: count steps of step pixels each (negative: up).
struct WheelSteps {
    int count = 0;
    int step = 0;
    bool operator==(const WheelSteps&) const = default;
};
// delta as the wheel reports it (120 a notch, positive away from the user); lines is the
// system's wheel scroll lines, -1 for a page per notch.
WheelSteps WheelScrollSteps(int delta, int lines, int page);

// The rows of a list of count equal rows (row i from top + i * pitch, height high) that a view of
// viewHeight pixels scrolled to pos shows, widened by margin pixels above and below: rows first
// to last - 1. Empty when the view has no height.
struct RowSpan {
    size_t first = 0;
    size_t last = 0;
    bool contains(size_t row) const { return row >= first && row < last; }
    bool operator==(const RowSpan&) const = default;
};
RowSpan RowsInView(int pos, int viewHeight, int margin, size_t count, int top, int pitch, int height);
