// The file side of music blocks: a block's name from its file's path, the program's music folder
// ("Music/" under the program folder) and the copy of a chosen file into it. Window thread.
#pragma once

#include <QString>

namespace qor::motion
{

// The file name at the end of a path: everything up to the last "/" goes, then, while the text
// holds a backslash that is not its first character, everything up to and including the first
// one. "C:\a\b.mp3" and "x/y/b.mp3" give "b.mp3"; "\b.mp3" stays whole; "a\\b" gives "\b"; a
// path that ends with a separator gives "".
QString FileNameOfPath(const QString& path);

// The program's music folder, which the main program keeps in step with the document.
QString MusicFolder();

// Copies the file at path into the music folder under its own name, replacing a file of that
// name; the folder's other files stay. The path names one file, never a pattern. False, with
// the reason in *error, when the file or the folder is missing or the copy fails.
bool CopyMusicToFolder(const QString& path, QString* error);

} // namespace qor::motion
