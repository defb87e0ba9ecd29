/*
 * Takes the first argument that names a document and ignores those after it; without one, the
 * result stays FileNew.
 */
#include "app/command_line.h"

#include <QDir>

namespace qor
{

CommandLineInfo ParseCommandLine(const QStringList& arguments, const QString& currentDir)
{
    CommandLineInfo info;
    bool options = true;
    for (const QString& arg : arguments) {
        if (options && arg == QLatin1String("--")) {
            options = false;
            continue;
        }
        // After "--", "-a.txt" counts as a document; an empty argument never does.
        if ((options && arg.startsWith(QLatin1Char('-'))) || arg.isEmpty()) continue;
        info.shellCommand = CommandLineInfo::FileOpen;
        info.fileName = QDir::cleanPath(QDir(currentDir).absoluteFilePath(arg));
        break;
    }
    return info;
}

} // namespace qor
