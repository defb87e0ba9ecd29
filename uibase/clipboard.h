// The program's own clipboard formats, by name ("COMMONLAYER_CLIPBOARD", "PAGE_CLIPBOARD", ...).
//
// Rules:
// - A named format is the MIME type "application/x-qor-<name in lower case>" (format names are
//   case-insensitive, as registered formats are), so two running copies of the program share it.
// - User-interface thread only (the system clipboard is served by that thread's event loop).
// - Data of another format never comes back as this one's.
#pragma once

#include "uibase/uibase_export.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace qor
{

QOR_UIBASE_EXPORT QString clipboardMimeType(const QString& formatName);
// Empties the clipboard and puts bytes on it under the format. False without an application or
// for an empty name.
QOR_UIBASE_EXPORT bool setClipboardData(const QString& formatName, const QByteArray& bytes);
// The bytes of the format on the clipboard; nothing when the clipboard holds no data of it.
QOR_UIBASE_EXPORT std::optional<QByteArray> getClipboardData(const QString& formatName);

} // namespace qor
