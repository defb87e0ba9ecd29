/*
 * Finds panes by scanning the constant table, so the returned pointers stay valid for the whole
 * run and nobody frees them.
 */
#include "app/pane_layout.h"

namespace qor
{

const PaneSpec* paneOfCommand(UINT command)
{
    for (const PaneSpec& p : kPanes)
        if (p.toggleCommand == command) return &p;
    return nullptr;
}

const PaneSpec* paneSpec(int paneId)
{
    for (const PaneSpec& p : kPanes)
        if (p.id == paneId) return &p;
    return nullptr;
}

// An unknown id gives an empty string, not null. Renaming a dock loses its place in layouts saved
// earlier.
const char* paneObjectName(int paneId)
{
    switch (paneId) {
    case kPaneTemplateTree:
        return "Pane4000";
    case kPaneOnlineInfo:
        return "Pane117";
    case kPane3dView:
        return "Pane101";
    case kPaneMotorPanel:
        return "Pane102";
    default:
        return "";
    }
}

} // namespace qor
