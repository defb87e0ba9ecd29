// What the widget set takes from the library it is compiled into (QORActionLib, QORLogin; each
// has its own copy): the pictures folder, the fonts as the widgets' callers describe them, and
// the widget set's three registered messages.
#pragma once

#include "common/qor_types.h"

#include <QColor>
#include <QFont>
#include <QString>

// The program folder followed by "Robot/images/": the folder of every picture of the library.
// Set once the application object exists (tests point the program folder elsewhere before they
// make it); read-only afterwards.
extern QString g_sImagesDir;
// What g_sImagesDir is set to, read from the program folder now.
QString LibraryImagesDir();

// Registered by name when the library loads, so every module of the process gets the same
// numbers. wParam: the control id (0 for the picture task); lParam: the widget or the record.
extern const UINT WM_MSG_COLORBTN_CLICK;
extern const UINT WM_MSG_IMGBUTTON_CLICK;
extern const UINT WM_MSG_GETPICTASKPARAM;

// The left-button release as the platform numbers it, which a colour panel forwards to its owner
// (wParam: the key flags below; lParam: x in the low word, y in the high word, in the panel's own
// client coordinates).
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

// A COLORREF (0x00BBGGRR) as an opaque Qt colour.
inline QColor ColorFromRef(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// A font as the callers give it: face, height and weight (400 normal, 700 bold). A positive
// height is the cell height (ascent plus descent) in pixels, a negative one the character height
// (the em); 0 leaves the size at the default. Needs the application object.
QFont CreateLogFont(const QString& face, int height, int weight);
