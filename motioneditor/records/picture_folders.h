// The program folder and the motion frame pictures kept below it, as the timeline records use them.
#pragma once

#include <QString>

namespace qor::records {

// The folder of the running program (no trailing "/").
QString GetExeFolder();
// Deletes the folder with everything below it; a missing folder or a failure is ignored.
void DeleteFolder(const QString& folder);
// The motion box being edited: key "CurrentActionId" of section "Config" of "Robot/Config.ini";
// -1 when absent.
int ReadCurrentActionId();
// "<program>/Robot/ActionList/Motion<box>/Group<group>": the pictures of one motion group.
QString MotionGroupPictureFolder(int boxId, int groupId);

}  // namespace qor::records
