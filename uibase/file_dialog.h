// File dialogs: open (one file or several), save, and folder choice, each a modal QFileDialog
// taking the Windows forms of title, initial folder, default extension and filter.
//
// Rules:
// - User-interface thread only. owner may be null.
// - filter is the Windows form: pairs of description and patterns, each part ended by "|",
//   patterns apart by ";", the whole ended by a further "|":
//   "Action Files (*.qor)|*.qor|All Files (*.*)|*.*||". "*.*" stands for every file.
// - Paths are absolute with "/". Cancel gives an empty result.
// - A saved name without an extension gets defaultExtension (given without its dot).
// - Where a dialog opens: initialFolder when it is a folder; else, for a dialog with a rememberAs kind,
//   the folder last chosen in a dialog of that kind (kept in the profile that
//   setFileDialogProfile names); else the user's home folder. Never the program's working
//   folder. A choice in a dialog with a kind remembers its folder for the next.
// - Tests put a handler in place of the dialogs (common/testing/scripted_file_dialogs.h); it
//   sees the folder the dialog would open in as initialFolder, and its answers are remembered
//   as the user's would be.
#pragma once

#include "uibase/uibase_export.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace qor
{

struct FileDialogOptions {
    QString title;            // empty: the dialog's own title
    QString filter;           // the Windows form above; empty: every file
    QString initialFolder;    // empty or missing: the kind's last folder, or home
    QString defaultExtension; // "qor"
    QString fileName;         // the name the dialog starts with
    QString rememberAs;       // the chooser's kind ("Document", "Firmware"...); empty: none
};

// The profile (an INI file) that keeps each kind's last folder, in its group "FileDialogs";
// empty: nothing is kept. User-interface thread.
QOR_UIBASE_EXPORT void setFileDialogProfile(const QString& iniPath);
// The folder a dialog with these options opens in (see the rules above).
QOR_UIBASE_EXPORT QString startFolderOf(const FileDialogOptions& options);

// The chosen file, or every chosen file; empty when cancelled.
QOR_UIBASE_EXPORT QString getOpenFileName(QWidget* owner, const FileDialogOptions& options);
QOR_UIBASE_EXPORT QStringList getOpenFileNames(QWidget* owner, const FileDialogOptions& options);
// The file to write (an existing one only after the user agreed to replace it); empty when
// cancelled.
QOR_UIBASE_EXPORT QString getSaveFileName(QWidget* owner, const FileDialogOptions& options);
// The chosen folder, without a trailing "/"; empty when cancelled. Only title and
// initialFolder of options count.
QOR_UIBASE_EXPORT QString getExistingFolder(QWidget* owner, const FileDialogOptions& options);

// A Windows filter as Qt's name filters: "Action Files (*.qor)|*.qor|All Files (*.*)|*.*||"
// gives "Action Files (*.qor) (*.qor)" and "All Files (*.*) (*)" (the dialog hides the
// trailing pattern list). A description without patterns is dropped.
QOR_UIBASE_EXPORT QStringList qtNameFilters(const QString& windowsFilter);
// path, with "." + defaultExtension added when its file name has no extension.
QOR_UIBASE_EXPORT QString withDefaultExtension(const QString& path, const QString& defaultExtension);

// Tests only: handler answers every dialog in place of the real one (the chosen paths, none for
// cancel); an empty function restores the real dialogs.
enum class FileDialogKind { Open, OpenMultiple, Save, Folder };
struct FileDialogRequest {
    FileDialogKind kind;
    QWidget* owner;
    FileDialogOptions options;
};
using FileDialogHandler = std::function<QStringList(const FileDialogRequest&)>;
QOR_UIBASE_EXPORT void setFileDialogHandlerForTesting(FileDialogHandler handler);

} // namespace qor
