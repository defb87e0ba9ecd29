#include "motioneditor/records/picture_folders.h"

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

QString MotionGroupPictureFolder(int boxId, int groupId)
{
    return GetExeFolder() + QStringLiteral("/Robot/ActionList/Motion%1/Group%2").arg(boxId).arg(groupId);
}

}  // namespace qor::records
