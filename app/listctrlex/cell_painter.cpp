/*
 * Paints one list cell at a time and supplies the rectangles that painting and hit tests share.
 * paintCell() fills the background, then hands check boxes, radio buttons and choices to their own
 * painters; the other kinds first draw an optional image and place their text or bar to the right
 * of it. Colours come from the palette's active group or from the fixed constants, and all cell
 * text goes through one clipped helper. The painters keep no state between calls.
 */
#include "app/listctrlex/cell_painter.h"

#include <QPainter>
#include <QRadialGradient>
#include <qdrawutil.h>

#include <algorithm>

namespace ListCtrlEx
{
namespace
{

// The system colours. Selection shows the same whether or not the list has the focus.
QColor sysColor(const QPalette& pal, QPalette::ColorRole role)
{
    return pal.color(QPalette::Active, role);
}

void drawText(QPainter& p, const QRect& r, int align, const QString& text, const QColor& color)
{
    // A narrow column can leave no room beside a mark or image, and the rectangle then has no
    // positive width.
    if (r.width() <= 0) return;
    p.save();
    p.setPen(color);
    // Intersecting keeps whatever clip the painter already had, so text cannot spill past it.
    p.setClipRect(r, Qt::IntersectClip);
    p.drawText(r, align | Qt::TextSingleLine, text);
    p.restore();
}

int horizontalAlign(int format, int otherwise)
{
    switch (format & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT:
        return Qt::AlignRight;
    case LVCFMT_CENTER:
        return Qt::AlignHCenter;
    default:
        return otherwise;
    }
}

// Draws the cell's image at its left edge; returns how far the text moves right.
int drawImage(QPainter& p, const CellPaint& c)
{
    if (c.info.image < 0 || !c.images || c.images->isEmpty()) return 0;
    // An index past the end of the image list draws nothing, yet the text still moves right by the
    // cell height, as it does beside a real image.
    if (c.info.image < c.images->size()) {
        p.save();
        p.setClipRect(c.cell, Qt::IntersectClip);
        p.drawPixmap(c.cell.topLeft(), c.images->at(c.info.image));
        p.restore();
    }
    return c.cell.height();
}

void paintCheckBox(QPainter& p, const CellPaint& c, const QColor& fg)
{
    const QRect box = checkBoxRect(c.cell);
    const QColor edge = fromColorRef(c.info.enabled() ? kMarkEnabled : kMarkDisabled);
    p.fillRect(box, sysColor(c.palette, QPalette::Base));
    p.fillRect(box.x(), box.y(), box.width(), 2, edge);
    // QRect::bottom() is the last row inside the box, so starting one above it puts both rows of
    // the edge inside. The same holds for right() below.
    p.fillRect(box.x(), box.bottom() - 1, box.width(), 2, edge);
    p.fillRect(box.x(), box.y(), 2, box.height(), edge);
    p.fillRect(box.right() - 1, box.y(), 2, box.height(), edge);
    if (c.info.checked()) {
        const QColor tick = fromColorRef(c.info.enabled() ? kTickEnabled : kMarkDisabled);
        // For a 16 pixel box d is 4: the long arm runs down and left from (12, 4) to (9, 7), in
        // columns 3 pixels high.
        const int d = box.width() / 4;
        int x = box.x() + 3 * d, y = box.y() + d;
        for (int i = 0; i < 4; ++i)
            p.fillRect(x--, y++, 1, 3, tick);
        // The loop left y one below the last column drawn. Stepping back here makes the short arm
        // rise at once, through (8, 6) and (7, 5) to (6, 4).
        --y;
        for (int i = 0; i < 3; ++i)
            p.fillRect(x--, --y, 1, 3, tick);
    }
    drawText(p, QRect(QPoint(box.right() + 4, c.cell.top()), c.cell.bottomRight()),
             Qt::AlignLeft | Qt::AlignTop, c.text, fg);
}

void paintRadio(QPainter& p, const CellPaint& c, const QColor& fg)
{
    const QRect square = radioRect(c.cell);
    // The floating-point centre matters for even sizes, where the middle lies between two pixels
    // and QRect::center() would round it.
    const QPointF centre = QRectF(square).center();
    auto dot = [&](int diameter, const QColor& color) {
        p.setBrush(color);
        p.drawEllipse(centre, diameter / 2.0, diameter / 2.0);
    };
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const int ring = square.height();
    // The discs are painted over one another from large to small, so their order matters. A ring
    // of 18 has an inside of 14 and a mark of 10; the lower bound of 4 keeps the inner discs
    // visible in very low cells.
    const int inside = std::max(4, ring - 4);
    dot(ring, fromColorRef(c.info.enabled() ? kMarkEnabled : kMarkDisabled));
    dot(inside, sysColor(c.palette, QPalette::Base));
    if (c.info.checked())
        dot(std::max(4, inside - 4), c.info.enabled() ? QColor(Qt::black) : fromColorRef(kMarkDisabled));
    // Restored before the text, so that antialiasing, brush and the missing pen stay with the
    // discs.
    p.restore();
    drawText(p, QRect(QPoint(square.right() + 4, c.cell.top()), c.cell.bottomRight()),
             Qt::AlignLeft | Qt::AlignTop, c.text, fg);
}

void paintChoice(QPainter& p, const CellPaint& c, const QColor& fg)
{
    const QRect button = dropButtonRect(c.cell);
    if (c.info.enabled()) {
        // The gradient is centred on the button's top left corner and reaches its outer colour one
        // side length away.
        QRadialGradient face(button.topLeft(), std::max(button.width(), button.height()));
        face.setColorAt(0, Qt::white);
        face.setColorAt(1, fromColorRef(kDropFaceOuter));
        p.fillRect(button, face);
    } else {
        p.fillRect(button, fromColorRef(kMarkDisabled));
    }
    const QColor arrow = c.info.enabled() ? fromColorRef(kDropArrow) : QColor(Qt::black);
    // A 16 pixel button gives w = 4 and rows of 9, 7, 5, 3 and 1 pixels, which form a triangle
    // pointing down. The lower bound of 1 keeps an arrow in tiny buttons.
    const int w = std::max(1, button.width() / 4), h = std::max(1, button.height() / 4);
    const int cx = button.x() + button.width() / 2, cy = button.y() + button.height() / 2 + 2;
    for (int i = 0; i <= w; ++i)
        p.fillRect(cx - w + i, cy - h + i, 2 * (w - i) + 1, 1, arrow);
    drawText(p, QRect(QPoint(c.cell.left() + 2, c.cell.top()), QPoint(button.left() - 4, c.cell.bottom())),
             Qt::AlignLeft | Qt::AlignTop, c.text, fg);
}

void paintProgress(QPainter& p, const CellPaint& c, int textStart, const QColor& fg)
{
    const QRect bar(QPoint(textStart, c.cell.top()), c.cell.bottomRight());
    if (bar.width() <= 0) return;
    p.fillRect(bar, sysColor(c.palette, c.selected ? QPalette::Link : QPalette::Button));
    // The panel takes its edge colours from the palette's current group, so a copy is set to the
    // active one to match sysColor().
    QPalette edge = c.palette;
    edge.setCurrentColorGroup(QPalette::Active);
    // No fill brush is passed, so the background painted above stays; the filled part comes after
    // the panel and lies over it.
    qDrawWinPanel(&p, bar, edge, true, nullptr);
    const ProgressLook look =
        progressLook(bar, c.info.progressPos, c.info.progressMax, c.options & kOptionShowPercent, c.text);
    if (!look.filled.isEmpty()) p.fillRect(look.filled, look.fill);
    drawText(p, bar, Qt::AlignCenter, look.text, fg);
}

} // namespace

QRect checkBoxRect(const QRect& cell)
{
    const int side = std::max(0, cell.height() - 4);
    return QRect(cell.left() + 7, cell.top() + 2, side, side);
}

QRect radioRect(const QRect& cell)
{
    const int side = std::max(0, cell.height() - 2);
    return QRect(cell.left() + 7, cell.top() + 1, side, side);
}

QRect checkClickRect(const QRect& cell)
{
    return QRect(cell.left() + 7, cell.top(), cell.height(), cell.height());
}

QRect dropButtonRect(const QRect& cell)
{
    // For a cell at 0 that is 100 wide and 20 high, the side is 19 and the button covers columns
    // 79 to 97, leaving two free at the right.
    const int side = std::max(0, cell.height() - 1);
    const int right = cell.left() + cell.width() - 2; // exclusive
    return QRect(right - side, cell.top() + 1, side, side);
}

ProgressLook progressLook(const QRect& bar, DWORD pos, DWORD max, bool showPercent, const QString& itemText)
{
    ProgressLook look;
    // Tested first, so a maximum of 0 never reaches the division and a position beyond the maximum
    // counts as 1.
    if (pos >= max)
        look.fraction = 1;
    else if (pos == 0)
        look.fraction = 0;
    else
        look.fraction = double(pos) / double(max);
    const QRect inner = bar.adjusted(1, 1, -1, -1);
    // Half of a 100 pixel bar at 0 fills columns 1 to 50. A full one would reach column 100 and is
    // cut to 98 by the inner rectangle.
    look.filled =
        QRect(bar.left() + 1, bar.top() + 1, int(look.fraction * bar.width()), bar.height() - 2) & inner;
    // The exact comparison works because 1 is assigned above, and a smaller position divided by
    // its maximum stays below 1 in a double.
    look.fill = fromColorRef(look.fraction == 1 ? kProgressDone : kMarkEnabled);
    look.text = showPercent ? QString::asprintf("%.2f%%", look.fraction * 100) : itemText;
    return look;
}

void paintCell(QPainter& p, const CellPaint& c)
{
    const QColor bg = sysColor(c.palette, c.selected ? QPalette::Highlight : QPalette::Base);
    const QColor fg = sysColor(c.palette, c.selected ? QPalette::HighlightedText : QPalette::Text);
    p.fillRect(c.cell, bg);
    // These three kinds return before the image step, so an image set in their info is not drawn.
    switch (c.kind) {
    case kCellCheckBox:
        paintCheckBox(p, c, fg);
        return;
    case kCellRadio:
        paintRadio(p, c, fg);
        return;
    case kCellChoice:
        paintChoice(p, c, fg);
        return;
    default:
        break;
    }
    // In a cell 20 pixels high, text starts 23 pixels in with an image and 3 without.
    const int textStart = c.cell.left() + drawImage(p, c) + 3;
    const QRect textRect(QPoint(textStart, c.cell.top()), c.cell.bottomRight());
    switch (c.kind) {
    case kCellEdit: {
        QColor color = fg;
        // A selected cell keeps the highlight text colour even when it is disabled.
        if (!c.info.enabled() && !c.selected) color = fromColorRef(kMarkDisabled);
        drawText(p, textRect, horizontalAlign(c.columnFormat, Qt::AlignLeft) | Qt::AlignTop, c.text, color);
        return;
    }
    case kCellProgress:
        paintProgress(p, c, textStart, fg);
        return;
    default: // text; a left-formatted column's texts are centred too
        drawText(p, textRect,
                 ((c.columnFormat & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT ? Qt::AlignRight : Qt::AlignHCenter) |
                     Qt::AlignTop,
                 c.text, fg);
        return;
    }
}

} // namespace ListCtrlEx
