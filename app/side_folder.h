// The side folder of an action document: the folder beside the document, named like its file
// without the extension, that holds the action's music and other files.
//
// Rules:
// - Only the file name loses its extension, whatever its case: "T/data.old/walk.qor" gives
//   "T/data.old/walk", "T/WALK.QOR" gives "T/WALK". Paths use "/".
// - A file name without an extension (no ".", or only a leading one as in ".qor") has no side
//   folder: the result is empty.
// - Pure text work: nothing is read from the disk. Any thread.
#pragma once

#include <QString>

QString SideFolderOf(const QString& documentPath);
