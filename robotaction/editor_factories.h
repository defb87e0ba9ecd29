// Where the action-editing component gets its two editors from: the flow-chart editor of the
// chart tab and the event editor of the events tab. Tests put factories of their own in place.
//
// Rules: user-interface thread. A component takes the factories in force when it is made; an
// empty or failing factory leaves that tab without an editor.
#pragma once

#include "robotaction/robotaction_export.h"

#include <functional>

class IQORFlowControl;
class IQOREventEditor;

namespace qor
{

struct RobotActionEditors {
    std::function<bool(IQORFlowControl**)> flowControl;
    std::function<bool(IQOREventEditor**)> eventEditor;
};

// The editors' own libraries.
QOR_ROBOTACTION_EXPORT RobotActionEditors defaultRobotActionEditors();
// Tests only: the factories of components made from now on; defaultRobotActionEditors() restores.
QOR_ROBOTACTION_EXPORT void setRobotActionEditorsForTesting(RobotActionEditors editors);

} // namespace qor
