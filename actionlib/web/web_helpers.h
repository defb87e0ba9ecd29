// Small helpers of the web layer: program folder, paths, folder choice, GUID and size texts,
// picture fitting and colour texts.
#pragma once

#include "common/qor_types.h"

#include <QRect>
#include <QString>

#include <cstdint>

class QWidget;

// The program folder with a trailing "/".
QString GetModuleDir();
// The part of path after its last "/" (or "\"); empty when there is none.
QString GetPathFileName(const QString& path);
// The folder choice of the file-dialog service (uibase/file_dialog.h), modal on owner
// (may be null). The chosen folder with a trailing "/"; empty when cancelled. User-interface
// thread only.
QString BrowseForFolder(QWidget* owner, const QString& title);
// A new GUID as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case. Safe on any thread.
QString NewGuidText();
// "1023", "1.0K", "1.0M", or the plain byte count from 1 GiB up.
QString FormatFileSize(int64_t bytes);
// Scales source to fit target keeping its aspect, centred; writes the result to out (rectangle
// edges as left/top inclusive, right/bottom exclusive, like QRect(x, y, w, h)) and returns the
// scale (source / result). A target or source without area gives an empty rectangle at the
// target's centre and 0.
double FitRectKeepAspect(const QRect& source, const QRect& target, QRect* out);
// "#RRGGBB" (any letter case) as a COLORREF; fields that do not read as hexadecimal are 0.
COLORREF ParseColorText(const QString& text);
// Creates path and every missing folder above it: 1 when the folder is there afterwards, 0 when
// a folder of the path cannot be made (a plain file in the way, no permission) or path is empty.
int CreateDirectoryPath(const QString& path);
