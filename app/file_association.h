// The ".qor" association for the desktop, written at every start under the user's data folder:
//   mime/packages/actionstudio-qorfile.xml         the type application/x-qorfile for "*.qor"
//   icons/hicolor/64x64/mimetypes/application-x-qorfile.png   the program's icon for the type
//   applications/actionstudio-qorfile.desktop     opens such files with the program
// Files whose content is already right are left alone; failures are not reported.
#pragma once

#include <QByteArray>
#include <QString>

namespace qor
{

inline constexpr char kQorMimeType[] = "application/x-qorfile";

// XDG_DATA_HOME, or ~/.local/share when it is unset or not absolute.
QString userDataHome();

// An Exec key's value that runs program with one file: the program path quoted and escaped as
// the desktop entry format asks, then " %f".
QString desktopExecLine(const QString& programPath);

// Writes the three files under dataHome. refreshDatabases: when a file changed, start the
// desktop's database tools (update-mime-database, update-desktop-database) without waiting.
void RegisterFileAssociation(const QString& programPath, const QString& dataHome, const QByteArray& iconPng,
                             bool refreshDatabases);

} // namespace qor
