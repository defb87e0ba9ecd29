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
// The picture folder of that box, "<program>/Robot/ActionList/<folder>" with the folder
// "CurrentActionFolder" names for it (common/motion_pictures.h): "Motion<box>" for a box of the
// action's chart, "<chart key>/Motion<box>" for one of a chart keyed apart.
QString ReadCurrentActionFolder();
// "<program>/Robot/ActionList/Motion<box>": the picture folder of box <box> of the action's chart.
QString MotionBoxPictureFolder(int boxId);
// "<box folder>/Group<group>": the pictures of one motion group.
QString MotionGroupPictureFolder(const QString& boxFolder, int groupId);
// The same for box <box> of the action's chart: "<program>/Robot/ActionList/Motion<box>/Group<group>".
QString MotionGroupPictureFolder(int boxId, int groupId);

}  // namespace qor::records
