#include "flowchart/chartmodel/motion_folder.h"

#include "common/motion_pictures.h"
#include "uibase/helpers.h"

#include <QDir>
#include <QFileInfo>

namespace qor::flow
{

QString motionFolderPath(int32_t nodeId, const QString& chartKey)
{
    return GetFileNameFromExePath(QStringLiteral("Robot/ActionList/") +
                                  qor::motionBoxFolderName(chartKey, nodeId));
}

void emptyMotionFolder(int32_t nodeId, const QString& chartKey)
{
    const QString folder = motionFolderPath(nodeId, chartKey);
    QFileInfo info(folder);
    if (info.isSymLink() || !info.isDir()) return;
    const QDir dir(folder);
    const auto entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& e : entries) {
        // A link goes as a file whatever it points to; removeRecursively removes links inside
        // subfolders without following them too.
        if (e.isSymLink() || !e.isDir())
            QFile::remove(e.absoluteFilePath());
        else
            QDir(e.absoluteFilePath()).removeRecursively();
    }
}

} // namespace qor::flow
