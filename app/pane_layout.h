// The four docking panes of the main frame: ids, places, widths, titles and the View commands
// that toggle them. Window-free: the frame builds its docks from this table.
#pragma once

#include "common/qor_types.h"

#include <array>

namespace qor
{

// Pane ids.
inline constexpr int kPaneTemplateTree = 4000; // instruction boxes (template tree)
inline constexpr int kPaneOnlineInfo = 117;
inline constexpr int kPane3dView = 101;
inline constexpr int kPaneMotorPanel = 102; // the 3D view's motor-angle control panel

struct PaneSpec {
    int id;
    UINT toggleCommand; // View > Panes
    bool rightSide;     // docked at the right edge, else the left
    int below;          // the pane it is docked below, 0 for the first of its side
    bool wide;          // width B (else A), see paneWidths
    bool fixedFrame;    // options 0x89: not closable, no title bar, not floatable
    bool keepsSize;     // its window never gets smaller than it was made
    const char* titleKey;
};

// In creation order.
inline constexpr std::array<PaneSpec, 4> kPanes = {{
    {kPaneTemplateTree, 32784, false, 0, false, false, false, "IDR_PANE_DIRECTIVE"},
    {kPaneOnlineInfo, 32813, false, kPaneTemplateTree, false, false, false, "IDR_PANE_ONLINE"},
    {kPane3dView, 32786, true, 0, true, true, false, "IDR_PANE_3DVIEWS"},
    {kPaneMotorPanel, 32788, true, kPane3dView, true, true, true, "IDR_PANE_INFO"},
}};

// Initial pane widths for a screen screenWidth pixels wide: A for the left panes, B for the
// right ones (integer arithmetic).
struct PaneWidths {
    int narrow; // A = W * 200 / 1600
    int wide;   // B = W * 360 / 1600
};
constexpr PaneWidths paneWidths(int screenWidth)
{
    return {screenWidth * 200 / 1600, screenWidth * 360 / 1600};
}
// The pane a View command toggles; null for another command.
const PaneSpec* paneOfCommand(UINT command);
const PaneSpec* paneSpec(int paneId);
// The object name of a pane's dock, under which the layout saves it ("Pane4000").
const char* paneObjectName(int paneId);

} // namespace qor
