// The arithmetic of the block layout strip (CQORLayoutDlg) without a window: entries in pixels
// (twice the time), overlap, snapping, the free gap around a position and new ids.
#pragma once

#include <QString>

#include <vector>

// One entry of the strip: its id, its span in pixels (twice the time; left < right expected) and
// its name.
struct LayoutBlock {
    int id = 0;
    int left = 0;
    int right = 0;
    QString name;
};

namespace qor::motion::layout
{

inline constexpr int kPixelsPerUnit = 2;
inline constexpr int kSnapStep = 20;      // time units of the add-and-modify snapping, and pixels of a paste
inline constexpr int kSnapPixels = 40;    // pixels of the move and resize snapping
inline constexpr int kDragThreshold = 40; // a drawn span must be wider than this to be proposed

// Twice a time, held within int.
int toPixels(int time);

// Two spans overlap when each starts before the other ends: touching spans do not.
bool spansOverlap(int left, int right, int otherLeft, int otherRight);

// v when it is a multiple of 20, otherwise (v / 20 + 1) x 20 with the division truncated toward
// zero (for v >= 0 the next multiple of 20).
int roundUpTo20(int v);

// A scroll offset raised to a multiple of 20.
int scrollStep(int offset);

// The nearest multiple of 40, halves down (r = v mod 40: down by r when r <= 20, else up).
int snapTo40(int v);

// The free gap around p among the strip's range (in pixels: twice the range start and end) and
// its entries: the largest boundary below p (or p itself when p is an entry's end) and the
// smallest above. Outside the range, strictly, the gap is the whole range.
struct Gap {
    int lower;
    int upper;
};
Gap findNearbyBlock(int p, int rangeStartPixels, int rangeEndPixels, const std::vector<LayoutBlock>& blocks);

// The smallest id from 1 up that is not in seen.
int produceBlockId(const std::vector<int>& seen);

// Where a paste lands: left = x (block coordinates) - 55, the copied width kept, both ends
// rounded up to 20 pixels; a span that would begin left of the range start moves right to begin
// there.
struct PixelSpan {
    int left;
    int right;
};
PixelSpan pasteSpan(int blockX, int copiedLeft, int copiedRight, int rangeStartPixels);
// A paste is refused when its span (both ends included) meets an entry or holds the range end.
bool pasteMeetsEntry(PixelSpan span, const std::vector<LayoutBlock>& blocks, int rangeEndPixels);

} // namespace qor::motion::layout
