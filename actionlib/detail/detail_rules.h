// The detail view's and the page bar's small rules, without widgets.
#pragma once

#include <QString>

// A play time in seconds as "%02d:%02d" minutes and seconds; the minutes are not limited to two
// digits (6000 → "100:00"). Below 0 counts as 0.
QString FormatDuration(int seconds);
// The picture of an action type: "actbasic.png" (1), "actmusic.png" (2), "actstory.png" (3);
// empty for any other type.
QString ActionTypeIcon(int type);
// The page-jump box's text as a page number: a decimal number, optionally signed, with blanks
// around it; 0 for anything else (empty, letters, digits followed by letters).
int ParsePageNumber(const QString& text);
