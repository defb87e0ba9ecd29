// The picture folder of a motion box under the program folder: "Robot/ActionList/Motion<node id>"
// for a box of the action's chart, "Robot/ActionList/<chart key>/Motion<node id>" for one of a
// chart keyed apart (common/motion_pictures.h).
#pragma once

#include <QString>

#include <cstdint>

namespace qor::flow
{

QString motionFolderPath(int32_t nodeId, const QString& chartKey = QString());
// Deletes everything inside the folder and keeps the folder. Symbolic links are removed, never
// followed, and a folder that is itself a link is left alone (its target is not the box's).
void emptyMotionFolder(int32_t nodeId, const QString& chartKey = QString());

} // namespace qor::flow
