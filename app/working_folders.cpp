#include "app/working_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qor
{
namespace
{
constexpr QDir::Filters kEverything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

// Takes away what stands at path when it is a link or of the other kind.
bool clearForCopy(const QString& path, bool wantFolder)
{
    const QFileInfo at(path);
    if (!at.isSymLink() && !at.exists()) return true;
    if (at.isSymLink() || (wantFolder ? !at.isDir() : at.isDir())) {
        if (!at.isSymLink() && at.isDir()) return QDir(path).removeRecursively();
        return QFile::remove(path);
    }
    return true;
}

// Where path is or would be once made, with every link in its existing part resolved.
QString resolvedPath(const QString& path)
{
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString rest;
    while (!QFileInfo::exists(existing)) {
        const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0) return QDir::cleanPath(QLatin1Char('/') + existing.mid(1) + rest);
        rest = existing.mid(slash) + rest;
        existing = existing.left(slash);
    }
    return QDir::cleanPath(QFileInfo(existing).canonicalFilePath() + rest);
}

// A copy into the source itself would replace each file with itself (losing it), and one into a
// folder inside the source would copy its own copies without end.
bool insideSource(const QString& source, const QString& destination)
{
    const QString from = QFileInfo(source).canonicalFilePath();
    const QString to = resolvedPath(destination);
    return to == from || to.startsWith(from + QLatin1Char('/'));
}
} // namespace

int copyFolderTree(const QString& source, const QString& destination)
{
    const QFileInfo from(source);
    if (from.isSymLink() || !from.isDir()) return 0;
    if (insideSource(source, destination)) return 1;
    if (!clearForCopy(destination, true) || !QDir().mkpath(destination)) return 1;
    int failures = 0;
    const QFileInfoList entries = QDir(source).entryInfoList(kEverything, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink()) continue;
        const QString target = destination + QLatin1Char('/') + entry.fileName();
        if (entry.isDir()) {
            failures += copyFolderTree(entry.filePath(), target);
        } else if (entry.isFile()) {
            const QFileInfo existing(target);
            if (existing.exists() || existing.isSymLink()) {
                if (!clearForCopy(target, false) || (QFileInfo::exists(target) && !QFile::remove(target))) {
                    ++failures;
                    continue;
                }
            }
            if (!QFile::copy(entry.filePath(), target)) ++failures;
        }
    }
    return failures;
}

void emptyFolder(const QString& path)
{
    const QFileInfo folder(path);
    if (folder.isSymLink() || !folder.isDir()) return;
    const QFileInfoList entries = QDir(path).entryInfoList(kEverything);
    for (const QFileInfo& entry : entries) {
        if (!entry.isSymLink() && entry.isDir()) {
            emptyFolder(entry.filePath());
            QDir().rmdir(entry.filePath());
        } else {
            QFile::remove(entry.filePath());
        }
    }
}

} // namespace qor
