#include "app/side_folder.h"

QString SideFolderOf(const QString& documentPath)
{
    const qsizetype nameStart = documentPath.lastIndexOf(u'/') + 1;
    const qsizetype dot = documentPath.lastIndexOf(u'.');
    // A dot in a folder name, or a name that starts with its only dot, is not an extension:
    // stripping it would name the document's own folder or some other folder.
    if (dot <= nameStart) return QString();
    return documentPath.left(dot);
}
