/*
 * Lets the user choose files or folders in a modal dialog, or a test handler in its place, and
 * keeps the folder of the last choice for each kind of chooser. The public choosers share run(),
 * which settles the starting folder, asks, and stores where the choice was made; some then adjust
 * the path they return. Folders are kept only once setFileDialogProfile has named a profile.
 */
#include "uibase/file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

#include <mutex>

namespace qor
{
namespace
{

// Guards g_handler alone; g_profile has no lock and relies on being used from one thread.
std::mutex g_handlerMutex;
FileDialogHandler g_handler;
QString g_profile; // user-interface thread
const QString kProfileGroup = QStringLiteral("FileDialogs");

// An empty result means there is nothing to go by, and startFolderOf then falls back to the home
// folder.
QString rememberedFolder(const QString& kind)
{
    if (kind.isEmpty() || g_profile.isEmpty()) return QString();
    QSettings profile(g_profile, QSettings::IniFormat);
    return profile.value(kProfileGroup + QLatin1Char('/') + kind).toString();
}

// A cancelled dialog gives an empty list, so the folder stored earlier stays.
void remember(const FileDialogOptions& options, FileDialogKind kind, const QStringList& chosen)
{
    if (options.rememberAs.isEmpty() || g_profile.isEmpty() || chosen.isEmpty() || chosen[0].isEmpty())
        return;
    // A chosen folder is kept itself, a chosen file by its parent: "/data/jobs/a.qor" stores
    // "/data/jobs". For several files the first one decides.
    const QString folder = kind == FileDialogKind::Folder ? QFileInfo(chosen[0]).absoluteFilePath()
                                                          : QFileInfo(chosen[0]).absolutePath();
    QSettings profile(g_profile, QSettings::IniFormat);
    profile.setValue(kProfileGroup + QLatin1Char('/') + options.rememberAs, folder);
}

QStringList ask(FileDialogKind kind, QWidget* owner, const FileDialogOptions& options)
{
    // The handler is copied under the lock and called after its release, so a handler that
    // installs another one does not deadlock.
    FileDialogHandler handler;
    {
        std::lock_guard lk(g_handlerMutex);
        handler = g_handler;
    }
    if (handler) return handler({kind, owner, options});

    QFileDialog dialog(owner, options.title, options.initialFolder);
    // The same dialog on every desktop; the name filters show as their descriptions.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    const QStringList filters = qtNameFilters(options.filter);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    switch (kind) {
    case FileDialogKind::Open:
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    case FileDialogKind::OpenMultiple:
        dialog.setFileMode(QFileDialog::ExistingFiles);
        break;
    case FileDialogKind::Save:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The dialog adds this suffix itself, so its question about replacing a file concerns the
        // final name.
        dialog.setDefaultSuffix(options.defaultExtension);
        break;
    case FileDialogKind::Folder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    if (!options.fileName.isEmpty()) dialog.selectFile(options.fileName);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

QStringList run(FileDialogKind kind, QWidget* owner, const FileDialogOptions& options)
{
    // The dialog or handler gets a copy with the folder already resolved; the caller's options
    // stay untouched.
    FileDialogOptions shown = options;
    shown.initialFolder = startFolderOf(options);
    const QStringList chosen = ask(kind, owner, shown);
    remember(options, kind, chosen);
    return chosen;
}

} // namespace

void setFileDialogProfile(const QString& iniPath)
{
    g_profile = iniPath;
}

// Each candidate must still exist as a folder, so one deleted since the last choice is passed
// over.
QString startFolderOf(const FileDialogOptions& options)
{
    if (!options.initialFolder.isEmpty() && QFileInfo(options.initialFolder).isDir())
        return options.initialFolder;
    const QString last = rememberedFolder(options.rememberAs);
    if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
    return QDir::homePath();
}

QStringList qtNameFilters(const QString& windowsFilter)
{
    const QStringList parts = windowsFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Takes the parts in pairs. "Text|*.txt||" splits into "Text", "*.txt", "" and "": the first
    // pair gives "Text (*.txt)", the second is empty and ends the loop. An odd part at the end is
    // ignored.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QStringList patterns;
        // Qt takes "*.*" literally and would hide names without a dot, so it becomes "*".
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString pattern = p.trimmed();
            if (!pattern.isEmpty())
                patterns << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
        }
        if (description.isEmpty() && patterns.isEmpty()) break; // the closing "||"
        // Only this pair is skipped; later ones still count.
        if (patterns.isEmpty()) continue;
        // Without a description the pattern text serves as the label.
        filters << (description.isEmpty() ? parts[i + 1].trimmed() : description) + QStringLiteral(" (") +
                       patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

QString withDefaultExtension(const QString& path, const QString& defaultExtension)
{
    if (path.isEmpty() || defaultExtension.isEmpty()) return path;
    // Looks at the file name only, so a dot in a folder's name does not count, and neither does a
    // leading dot. With "qor", "/a.b/job" becomes "/a.b/job.qor" and ".job" becomes ".job.qor",
    // while "job.txt" stays.
    if (QFileInfo(path).fileName().lastIndexOf(QLatin1Char('.')) > 0) return path;
    return path + QLatin1Char('.') + defaultExtension;
}

QString getOpenFileName(QWidget* owner, const FileDialogOptions& options)
{
    // value(0) gives an empty string for the empty list of a cancelled dialog.
    return run(FileDialogKind::Open, owner, options).value(0);
}

QStringList getOpenFileNames(QWidget* owner, const FileDialogOptions& options)
{
    return run(FileDialogKind::OpenMultiple, owner, options);
}

QString getSaveFileName(QWidget* owner, const FileDialogOptions& options)
{
    // Needed for a handler's answers too, which have not passed through the dialog's own suffix.
    // An empty path stays empty, so a cancel is still recognisable.
    return withDefaultExtension(run(FileDialogKind::Save, owner, options).value(0), options.defaultExtension);
}

QString getExistingFolder(QWidget* owner, const FileDialogOptions& options)
{
    QString folder = run(FileDialogKind::Folder, owner, options).value(0);
    // The size check keeps the root folder "/" from becoming empty.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

void setFileDialogHandlerForTesting(FileDialogHandler handler)
{
    // A dialog request already under way keeps using the copy it took.
    std::lock_guard lk(g_handlerMutex);
    g_handler = std::move(handler);
}

} // namespace qor
