// The LED preview of an eyes or ears block dialog as the LED players drive it while their layer
// plays. The eyes and ears option panels implement it beside ILayerOptionHandler and forward to
// their block dialog; a player finds it on the panel it was given with dynamic_cast, so a panel
// without it simply shows no preview.
//
// Rules:
// - Called on a play thread (a play manager's tick thread or a group preview's own thread),
//   never on the dialog's preview thread.
// - StartPreview ends a preview that still runs before it takes the new values; both operations
//   wait for the preview thread, which may be sending to the window thread meanwhile.
// - Ticks are cells of the timeline; msPerTick is the time scale the block plays at. The ears
//   player passes colour 0.
#pragma once

#include "common/qor_types.h"

namespace qor::motion
{

class ILedBlockPreview
{
public:
    virtual void StartPreview(BYTE leftMask, BYTE rightMask, BYTE colour, int runTicks, int stopTicks,
                              int brightTicks, int darkTicks, int msPerTick) = 0;
    virtual void StopPreview() = 0;

protected:
    ~ILedBlockPreview() = default;
};

} // namespace qor::motion
