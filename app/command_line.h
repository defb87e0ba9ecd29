// The program's command line: the first argument that is not an option names a document.
#pragma once

#include <QString>
#include <QStringList>

namespace qor
{

struct CommandLineInfo {
    enum ShellCommand { FileNew, FileOpen };
    ShellCommand shellCommand = FileNew;
    QString fileName; // absolute; empty for FileNew
};

// arguments without the program itself. The document argument is used whole, as the desktop
// passes it (one argument, blanks included); a relative path is taken from currentDir.
// Arguments starting with "-" are options and are skipped; "--" ends the options.
CommandLineInfo ParseCommandLine(const QStringList& arguments, const QString& currentDir);

} // namespace qor
