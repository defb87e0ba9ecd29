// The program folder and the motion frame pictures kept below it, as the timeline records use them.
#pragma once

#include <QString>

namespace qor::records
{

// The folder of the running program (no trailing "/").
QString GetExeFolder();
// Deletes the folder with everything below it; a missing folder or a failure is ignored.
void DeleteFolder(const QString& folder);
// The motion box whose timeline an editor holds, as the flow-chart editor hands it over when it
// opens the box: its node id (-1: none) and the name of its picture folder below
// "Robot/ActionList" ("Motion<id>", or "<chart key>/Motion<id>" for a box of a chart keyed apart;
// common/motion_pictures.h).
struct MotionBox {
    int id = -1;
    QString folder;
};
// "<program>/Robot/ActionList/<folder>" of the box: its own folder when the name is one of box
// id's, else the action chart's folder of that box (a name that leads elsewhere is not used).
QString MotionBoxPictureFolder(const MotionBox& box);
// "<program>/Robot/ActionList/Motion<box>": the picture folder of box <box> of the action's chart.
QString MotionBoxPictureFolder(int boxId);
// "<box folder>/Group<group>": the pictures of one motion group.
QString MotionGroupPictureFolder(const QString& boxFolder, int groupId);
// The same for box <box> of the action's chart: "<program>/Robot/ActionList/Motion<box>/Group<group>".
QString MotionGroupPictureFolder(int boxId, int groupId);

} // namespace qor::records
