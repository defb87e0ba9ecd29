// The installed-app list "actlib/InstalledApk.xml" under the program folder: the robot's apps
// as the robot last reported them.
//
// Format (UTF-8): the declaration line ended by CR LF, then the root APPLIST with one APPINFO
// per app in order, each holding APPNAME (text) and APPSIZE (decimal); the indentation between
// elements is the XML writer's (four spaces a level, LF line ends).
//
// Rules:
// - The file is always written whole, to a temporary file that then replaces it, so a reader
//   never sees half a list.
// - Session thread only; nothing here is shared.
#pragma once

#include <QString>

#include <string>
#include <vector>

namespace xmppapps
{

// The size the session writes for every app.
constexpr int kReportedAppSize = 234;

struct InstalledApp {
    QString name;
    int size = kReportedAppSize;
};

// "actlib/InstalledApk.xml" under the program folder.
QString installedAppListPath();

// The exact bytes of the document for these apps.
std::string installedAppListText(const std::vector<InstalledApp>& apps);

// Writes the document (creating the folder when needed); false when it could not be saved,
// in which case the previous file stays as it was.
bool writeInstalledAppList(const QString& path, const std::vector<InstalledApp>& apps);

enum class RemoveResult {
    NotLoaded,  // missing or unreadable file: nothing changed
    NotAList,   // the root is not APPLIST: nothing changed
    Unchanged,  // no entry had that name
    Removed,    // every entry with that name is gone and the file is saved
    SaveFailed, // entries matched but the file could not be saved: it stays as it was
};
// Removes every APPINFO whose APPNAME is exactly `name` (case-sensitive).
RemoveResult removeInstalledApp(const QString& path, const QString& name);

} // namespace xmppapps
