// The chart view's context menu (menu 10000 of the resource library) and its keyboard commands.
#pragma once

#include "common/qor_types.h"

class QMenu;

namespace qor::records
{
class CBaseBlock;
}

namespace qor::flow
{

inline constexpr UINT kChartMenuId = 10000;

// The commands of the menu and of the accelerators.
enum ChartCommand : UINT {
    ID_FLOWCHARTUI_DELETE = 32771, // the Delete key
    ID_FLOWCHARTUI_COPY = 32772,   // Ctrl+C and the menu
    ID_FLOWCHARTUI_PASTE = 32773,  // Ctrl+V
    ID_FLOWCHARTUI_CONEXT_PASTE = 32774,
    ID_FLOWCHARTUI_CONEXT_ADD = 32776,
    ID_FLOWCHARTUI_CONEXT_DELETE = 32784,
    ID_SAVE_TO_COMMAND_BOX = 32793,
    ID_MODIFY_BOX_NAME = 32834,
};

// What the menu's commands could act on besides the box under the pointer.
struct ChartMenuState {
    bool canPaste = false;  // the clipboard holds a command box
    bool canDelete = false; // the selection holds a connection or a box
};

// Gives the items of the menu their language texts (an item whose name has no text keeps its
// built-in caption) and greys what does not apply to the box under the pointer (null: empty
// space): copy and save need a motion or sub-chart box, rename needs a box that is not a logic
// or voice box; paste and delete need something to paste or to delete.
void prepareChartMenu(QMenu* menu, const records::CBaseBlock* boxUnderPointer, ChartMenuState state);

} // namespace qor::flow
