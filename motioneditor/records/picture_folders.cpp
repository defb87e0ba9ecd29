#include "motioneditor/records/picture_folders.h"

#include "common/motion_pictures.h"
#include "platform/ini.h"
#include "platform/paths.h"

#include <QDir>

namespace qor::records {

QString GetExeFolder()
{
    return qor::programDir();
}

void DeleteFolder(const QString& folder)
{
    if (folder.isEmpty())
        return;
    // removeRecursively removes links to folders without following them.
    QDir(folder).removeRecursively();
}

int ReadCurrentActionId()
{
    return qor::GetPrivateProfileInt(QStringLiteral("Config"), QStringLiteral("CurrentActionId"), -1,
                                     qor::configIniPath());
}

QString ReadCurrentActionFolder()
{
    const QString stored = qor::GetPrivateProfileString(QStringLiteral("Config"),
                                                        QLatin1String(qor::kCurrentActionFolderKey), QString(),
                                                        qor::configIniPath());
    return GetExeFolder() + QStringLiteral("/Robot/ActionList/") +
           qor::currentMotionBoxFolderName(stored, ReadCurrentActionId());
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
    return MotionGroupPictureFolder(MotionBoxPictureFolder(boxId), groupId);
}

}  // namespace qor::records
