// The mouse-wheel zoom of a chart page, in whole percent.
#pragma once

namespace qor::flow
{

// The zoom limits of the chart, in percent; every zoom of a page stays within them.
constexpr int kMinZoomPercent = 10;
constexpr int kMaxZoomPercent = 400;
constexpr int kDefaultZoomPercent = 100;

// One wheel step from `current`: a negative delta (towards the user) zooms out in steps of 10 up
// to 100 % and of 50 above, a positive one zooms in in steps of 10 below 100 % and of 50 from
// there; the result is held within the limits. A zero delta only applies the limits.
int wheelZoomPercent(int current, int wheelDelta);

} // namespace qor::flow
