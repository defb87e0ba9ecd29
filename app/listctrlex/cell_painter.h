// How the extended list draws each kind of cell: the geometry of boxes, buttons and bars (also
// used for hit tests) and the painting itself, with the system colours of a palette.
#pragma once

#include "app/listctrlex/list_ctrl_ex_defs.h"

#include <QColor>
#include <QList>
#include <QPalette>
#include <QPixmap>
#include <QRect>
#include <QString>

class QPainter;

namespace ListCtrlEx
{

// The fixed colours of the cells (COLORREF 0x00BBGGRR).
constexpr COLORREF kMarkEnabled = 0x996633;  // box and ring edge; unfinished progress
constexpr COLORREF kMarkDisabled = 0xC0C0C0; // marks and edit texts of disabled cells
constexpr COLORREF kTickEnabled = 0x99FF33;
constexpr COLORREF kProgressDone = 0x99CAD7;
constexpr COLORREF kDropFaceOuter = 0xFACBB1; // the gradient runs from white to this
constexpr COLORREF kDropArrow = 0x85614D;

inline QColor fromColorRef(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The check box square of a check-box cell.
QRect checkBoxRect(const QRect& cell);
// The square a radio button is drawn in.
QRect radioRect(const QRect& cell);
// Where a click toggles a check-box or radio cell: from 7 pixels in, one cell height wide,
// the full height of the cell.
QRect checkClickRect(const QRect& cell);
// The drop-down button of a choice cell.
QRect dropButtonRect(const QRect& cell);

// The progress bar's filled part: all of it (in the completion colour) when the position has
// reached the maximum, a maximum of 0 included.
struct ProgressLook {
    double fraction = 0;
    QRect filled; // inside the bar's edge, clipped to it
    QColor fill;
    QString text; // "%.2f%%" of the fraction with the percent option, else the item text
};
ProgressLook progressLook(const QRect& bar, DWORD pos, DWORD max, bool showPercent, const QString& itemText);

struct CellPaint {
    QRect cell;
    int kind = kCellText;
    QString text;
    CellInfo info;
    bool selected = false;
    int columnFormat = LVCFMT_LEFT;
    DWORD options = 0;
    const QList<QPixmap>* images = nullptr; // the list's image list of the configured kind
    QPalette palette;
};

// Fills the cell and draws it as its kind says, in the painter's font.
void paintCell(QPainter& p, const CellPaint& c);

} // namespace ListCtrlEx
