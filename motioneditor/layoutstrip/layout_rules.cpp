/*
 * Works out positions on the strip in plain integers: times to pixels, snapping, the free gap
 * around a point, new ids and the span of a paste. The functions share no state and get the
 * entries and range as arguments. Position arithmetic runs in 64 bits and is held within int at
 * the end, so extreme times do not wrap.
 */
#include "motioneditor/layoutstrip/layout_rules.h"

#include "motioneditor/records/action_block_data.h"

#include <cstdint>

namespace qor::motion::layout
{

int toPixels(int time)
{
    return records::heldInInt(int64_t(time) * kPixelsPerUnit);
}

bool spansOverlap(int left, int right, int otherLeft, int otherRight)
{
    return left < otherRight && otherLeft < right;
}

int roundUpTo20(int v)
{
    if (v % kSnapStep == 0) return v;
    // Truncation makes this uneven below zero: 25 gives 40, but -15 gives 20 and -45 gives -20.
    return records::heldInInt((int64_t(v) / kSnapStep + 1) * kSnapStep);
}

int scrollStep(int offset)
{
    // The remainder is made non-negative first, so negative offsets also go up: 30 gives 40, -30
    // gives -20.
    const int64_t past = ((int64_t(offset) % kSnapStep) + kSnapStep) % kSnapStep;
    return past == 0 ? offset : records::heldInInt(int64_t(offset) + kSnapStep - past);
}

int snapTo40(int v)
{
    const int64_t r = ((int64_t(v) % kSnapPixels) + kSnapPixels) % kSnapPixels;
    return records::heldInInt(r <= kSnapPixels / 2 ? int64_t(v) - r : int64_t(v) + kSnapPixels - r);
}

Gap findNearbyBlock(int p, int rangeStartPixels, int rangeEndPixels, const std::vector<LayoutBlock>& blocks)
{
    if (!(rangeStartPixels < p && p < rangeEndPixels)) return {rangeStartPixels, rangeEndPixels};
    std::vector<int> bounds = {rangeStartPixels, rangeStartPixels, p, rangeEndPixels, rangeEndPixels};
    for (const LayoutBlock& b : blocks) {
        bounds.push_back(b.left);
        bounds.push_back(b.right);
    }
    std::sort(bounds.begin(), bounds.end());
    // The last position holding p: its neighbours are within the list, since the range's ends
    // stand twice on either side of p.
    const size_t last = size_t(std::upper_bound(bounds.begin(), bounds.end(), p) - bounds.begin()) - 1;
    // Range 0 to 6000, entry 100 to 180 and p 300 give the gap 180 to 6000.
    return {bounds[last - 1], bounds[last + 1]};
}

int produceBlockId(const std::vector<int>& seen)
{
    std::vector<int> sorted = seen;
    std::sort(sorted.begin(), sorted.end());
    int id = 1;
    for (int v : sorted) {
        // Skips duplicates and values below 1; 1, 2, 5 gives 3.
        if (v < id) continue;
        if (v > id) break;
        ++id;
    }
    return id;
}

PixelSpan pasteSpan(int blockX, int copiedLeft, int copiedRight, int rangeStartPixels)
{
    const int64_t left = int64_t(blockX) - 55;
    const int64_t right = left + (int64_t(copiedRight) - copiedLeft);
    // Each end is rounded by itself, so the width can change.
    PixelSpan span{roundUpTo20(records::heldInInt(left)), roundUpTo20(records::heldInInt(right))};
    if (span.left < rangeStartPixels) {
        const int64_t by = int64_t(rangeStartPixels) - span.left;
        span.left = rangeStartPixels;
        span.right = records::heldInInt(span.right + by);
    }
    return span;
}

bool pasteMeetsEntry(PixelSpan span, const std::vector<LayoutBlock>& blocks, int rangeEndPixels)
{
    auto within = [&](int v) { return span.left <= v && v <= span.right; };
    if (within(rangeEndPixels)) return true;
    // The last condition catches an entry enclosing the span, whose ends both lie outside it.
    for (const LayoutBlock& b : blocks)
        if (within(b.left) || within(b.right) || (b.left <= span.left && span.right <= b.right)) return true;
    return false;
}

} // namespace qor::motion::layout
