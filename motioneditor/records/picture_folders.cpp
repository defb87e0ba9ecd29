/*
 * Builds picture paths as strings, from the program folder down to the box folder and then the
 * group folder; only the deletion touches the disk.
 */
#include "motioneditor/records/picture_folders.h"

#include "common/motion_pictures.h"
#include "platform/paths.h"

#include <QDir>

namespace qor::records
{

QString GetExeFolder()
{
    return qor::programDir();
}

void DeleteFolder(const QString& folder)
{
    // QDir takes an empty path as the current directory, so without this return an empty name
    // would delete the working folder and its contents.
    if (folder.isEmpty()) return;
    // removeRecursively removes links to folders without following them.
    QDir(folder).removeRecursively();
}

QString MotionBoxPictureFolder(const MotionBox& box)
{
    return GetExeFolder() + QStringLiteral("/Robot/ActionList/") +
           qor::currentMotionBoxFolderName(box.folder, box.id);
}

QString MotionGroupPictureFolder(const QString& boxFolder, int groupId)
{
    return boxFolder + QStringLiteral("/Group%1").arg(groupId);
}

QString MotionBoxPictureFolder(int boxId)
{
    return GetExeFolder() + QStringLiteral("/Robot/ActionList/") + qor::motionBoxFolderName(QString(), boxId);
}

QString MotionGroupPictureFolder(int boxId, int groupId)
{
    // Goes through the string form, so both kinds of box share one spelling of the group folder.
    return MotionGroupPictureFolder(MotionBoxPictureFolder(boxId), groupId);
}

} // namespace qor::records
