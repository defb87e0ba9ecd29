// Copying and emptying of folder trees for the working folders ("Music", "Robot/ActionList")
// and a document's side folder.
//
// Rules: symbolic links are never followed: a link in a tree being copied is left out, a link
// in a tree being emptied is removed itself, and a link where a copy goes is replaced.
#pragma once

#include <QString>

namespace qor
{

// Copies every file and sub-folder of source into destination, which is made when missing
// (files of the same name are replaced, others kept). A missing source copies nothing. Returns
// the number of entries that could not be copied (the destination itself included). A
// destination that is the source or lies inside it copies nothing and counts as one failure.
int copyFolderTree(const QString& source, const QString& destination);

// Deletes everything inside path; the folder itself stays. Failures are skipped.
void emptyFolder(const QString& path);

} // namespace qor
