/*
 * Makes the action-editing component and hands it the editor factories in force at that moment.
 * The factories sit in one function-local object, set up with the defaults on first use.
 */
#include "common/event_editor.h"
#include "common/flowchart.h"
#include "common/robot_action.h"
#include "robotaction/editor_factories.h"
#include "robotaction/robot_action_host.h"

#include <new>

namespace qor
{
namespace
{
RobotActionEditors& editorsInForce()
{
    static RobotActionEditors editors = defaultRobotActionEditors();
    return editors;
}
} // namespace

RobotActionEditors defaultRobotActionEditors()
{
    return {[](IQORFlowControl** out) { return CreateFlowControl(out); },
            [](IQOREventEditor** out) { return CreateEventEditor(out); }};
}

void setRobotActionEditorsForTesting(RobotActionEditors editors)
{
    // Components already made keep the factories they were constructed with.
    editorsInForce() = std::move(editors);
}

} // namespace qor

extern "C" bool CreateRobotAction(IRobotAction** out)
{
    if (!out) return false;
    *out = new (std::nothrow) qor::RobotActionHost(qor::editorsInForce());
    return *out != nullptr;
}
