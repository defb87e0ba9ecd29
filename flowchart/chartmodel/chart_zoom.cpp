/*
 * Moves a zoom value to a neighbouring multiple of its step, using integer division.
 */
#include "flowchart/chartmodel/chart_zoom.h"

#include <algorithm>

namespace qor::flow
{

int wheelZoomPercent(int current, int wheelDelta)
{
    int a = std::clamp(current, kMinZoomPercent, kMaxZoomPercent);
    int next = a;
    if (wheelDelta < 0) {
        int step = a <= 100 ? 10 : 50;
        // From 95, out gives 10 * (9 - 1) = 80, while in gives 10 * (9 + 1) = 100.
        next = step * (a / step - 1);
    } else if (wheelDelta > 0) {
        int step = a < 100 ? 10 : 50;
        next = step * (a / step + 1);
    }
    return std::clamp(next, kMinZoomPercent, kMaxZoomPercent);
}

} // namespace qor::flow
