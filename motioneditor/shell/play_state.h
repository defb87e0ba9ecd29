// Where the editor reports that a play started or ended (WM_MSG_MOTION_PLAY_STATE): the window a
// number of levels above a window of the editor, each level the window's owner when it has one,
// else its parent. A top-level window's parent widget is its owner here, so both are the parent
// widget. Window thread only.
#pragma once

#include "common/qor_types.h"

class QWidget;

namespace qor::motion
{

// Levels from the editor window and from the tools bar to the flow-chart editor's dialog.
inline constexpr int kPlayStateLevelsFromEditor = 2;
inline constexpr int kPlayStateLevelsFromToolsBar = 4;

// The window levels above from; null when the chain ends first.
QWidget* playStateTarget(QWidget* from, int levels);
// Posts WM_MSG_MOTION_PLAY_STATE (state, 0) to that window; false when there is none.
bool postPlayState(QWidget* from, int levels, WPARAM state);

} // namespace qor::motion
