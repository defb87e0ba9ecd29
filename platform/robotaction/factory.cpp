/*
 * Creates the action component through a C entry point, giving it the editor factories in force,
 * which tests can replace.
 */
#include "common/robot_action.h"
#include "platform/robotaction/editor_factories.h"
#include "platform/robotaction/robot_action_host.h"

#include <new>

namespace qor
{
namespace
{
RobotActionEditors& editorsInForce()
{
    // Filled from the defaults on first use, then kept until replaced.
    static RobotActionEditors editors = defaultRobotActionEditors();
    return editors;
}
} // namespace

RobotActionEditors defaultRobotActionEditors()
{
    // The editors' libraries join here once they offer their factories.
    return {};
}

void setRobotActionEditorsForTesting(RobotActionEditors editors)
{
    editorsInForce() = std::move(editors);
}

} // namespace qor

extern "C" bool CreateRobotAction(IRobotAction** out)
{
    if (!out) return false;
    *out = new (std::nothrow) qor::RobotActionHost(qor::editorsInForce());
    // With nothrow, a failed allocation leaves null in *out and returns false.
    return *out != nullptr;
}
