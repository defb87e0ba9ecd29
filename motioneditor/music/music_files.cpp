/*
 * Derives a music block's name from a path and copies chosen files into the program's music
 * folder. The copy goes through a ".part" file beside the target, which takes the final name only
 * once it is complete.
 */
#include "motioneditor/music/music_files.h"

#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qor::motion
{

QString FileNameOfPath(const QString& path)
{
    QString text = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    // The test is for above 0, so both a missing backslash (-1) and a leading one (0) end the
    // loop.
    for (int at = text.indexOf(QLatin1Char('\\')); at > 0; at = text.indexOf(QLatin1Char('\\')))
        text = text.mid(at + 1);
    return text;
}

QString MusicFolder()
{
    return qor::programPath(QStringLiteral("Music"));
}

bool CopyMusicToFolder(const QString& path, QString* error)
{
    const QFileInfo source(path);
    if (!source.isFile()) {
        *error = QStringLiteral("The file does not exist.");
        return false;
    }
    const QDir folder(MusicFolder());
    if (!folder.exists()) {
        *error = QStringLiteral("The folder %1 does not exist.").arg(folder.path());
        return false;
    }
    const QString target = folder.filePath(source.fileName());
    // Without this return, the removal of the target below would delete the source itself.
    if (QFileInfo(target).canonicalFilePath() == source.canonicalFilePath()) return true; // in place already
    // Copied beside the target first, so that a failed copy leaves the file of that name whole.
    const QString part = target + QStringLiteral(".part");
    // QFile::copy does not overwrite, so a leftover part file would make it fail.
    QFile::remove(part);
    QFile file(path);
    if (!file.copy(part)) {
        *error = file.errorString();
        QFile::remove(part);
        return false;
    }
    // QFile::rename does not overwrite either, so the old file has to go first.
    QFile::remove(target);
    QFile copy(part);
    if (!copy.rename(target)) {
        *error = copy.errorString();
        QFile::remove(part);
        return false;
    }
    return true;
}

} // namespace qor::motion
