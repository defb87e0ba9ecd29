// One state's look of a colour button (normal, hover, pressed): callers fill an array of three
// and hand it to the button.
#pragma once

#include "common/qor_types.h"

#include <QFont>
#include <QString>

struct ColorButtonStyle {
    COLORREF clrBk = 0;     // background
    int nAlpha = 255;       // kept for the callers that set it; painting does not read it
    COLORREF clrText = 0;   // text colour
    QFont font;             // text font
    int nBorderWidth = 0;   // pixels; 0: no border
    COLORREF clrBorder = 0; // border colour
    QString sText;          // at most 255 characters; empty: the button's window text
};
