// The picture folder of a motion box: "Robot/ActionList/Motion<node id>" under the program folder.
#pragma once

#include <QString>

#include <cstdint>

namespace qor::flow
{

QString motionFolderPath(int32_t nodeId);
// Deletes everything inside the folder and keeps the folder. Symbolic links are removed, never
// followed, and a folder that is itself a link is left alone (its target is not the box's).
void emptyMotionFolder(int32_t nodeId);

} // namespace qor::flow
