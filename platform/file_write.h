// Writing a whole file so that readers see either the old bytes or the new ones, never a part:
// the bytes go to a temporary file in the same folder, which then replaces the file by a rename.
#pragma once

#include "platform/platform_export.h"

#include <QByteArray>
#include <QString>

namespace qor
{

// Replaces (or creates) path with bytes. The folder must exist; an existing file keeps its
// permissions. False when the file cannot be written; the file is then as it was and no
// temporary file stays behind. Any thread; writers of one path must serialise themselves.
QOR_PLATFORM_EXPORT bool writeWholeFile(const QString& path, const QByteArray& bytes);

} // namespace qor
