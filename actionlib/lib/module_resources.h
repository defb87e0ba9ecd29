// The module resources of QORActionLib: the default item picture, the text font and colour, and
// the looks of the library window's tab buttons. Made once the application object exists (fonts
// need it); read-only afterwards, from the user-interface thread and pool threads. The pictures
// folder g_sImagesDir is the widget set's (actionlib/widgets/widget_globals.h).
#pragma once

#include "actionlib/widgets/color_button_style.h"
#include "common/qor_types.h"

#include <QFont>
#include <QString>

// g_sImagesDir + "defaultacthead.png": the picture of an item without one.
extern QString g_sDefaultActHead;
// The library's text font: "Arial", height 16, normal weight.
extern QFont g_fontLib;
// The library's text colour, "#464646".
extern COLORREF g_clrLibText;
// Tab buttons: normal and hover white on "#1880C4", pressed (the selected tab) "#1880C4" on
// white; "Arial" height 20, bold; no border.
extern ColorButtonStyle g_tabStyleNormal;
extern ColorButtonStyle g_tabStyleHover;
extern ColorButtonStyle g_tabStylePressed;
