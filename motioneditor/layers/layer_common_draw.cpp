// Drawing of the common layer view: the grid of the visible columns, then the groups that reach
// into them, into the layer area's back buffer.
#include "motioneditor/layers/layer_common_impl.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace qor::motion
{

namespace
{

// COLORREF keeps red in its low byte, while QColor's one-number constructor expects blue there, so
// the channels are passed one by one.
QColor toColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// A horizontal or vertical line from (x1, y1) up to, not including, (x2, y2), as the grid and the
// group frames are measured.
void lineTo(QPainter* dc, int x1, int y1, int x2, int y2)
{
    // drawLine paints both end points, so one pixel is taken off: 10 to 20 paints 10 to 19. An
    // empty or reversed span paints nothing.
    if (y1 == y2 && x2 > x1)
        dc->drawLine(x1, y1, x2 - 1, y2);
    else if (x1 == x2 && y2 > y1)
        dc->drawLine(x1, y1, x2, y2 - 1);
}

// A column position that no int drawing coordinate can reach, for extents past the buffer.
int clampToInt(int64_t v)
{
    // Half the int range leaves room for the int sums made on a clamped value, such as cx +
    // cellWidth - 1.
    constexpr int64_t kLimit = std::numeric_limits<int>::max() / 2;
    return int(std::clamp<int64_t>(v, -kLimit, kLimit));
}

} // namespace

void CUILayerCommonImpl::Draw(QPainter* dc)
{
    if (!dc) return;
    const int line = GetLineWidth();
    const int cellWidth = GetCellWidth();
    // 64 bits wide, so that products with a cell count cannot overflow: 200,000,000 cells of 9
    // pixels give 1,800,000,000, which clampToInt lowers to 1,073,741,823.
    const int64_t p = cellWidth + line;
    const int first = m_firstVisibleCell;
    const int last = GetLastVisibleCell();
    const int cellCount = GetCellCount();
    const int x = m_x;
    const int y = m_y;
    const int h = m_height;

    dc->save();
    dc->setRenderHint(QPainter::Antialiasing, false);
    const int right = clampToInt(x + p * cellCount);
    dc->fillRect(QRect(QPoint(x, y), QPoint(right - 1, y + h - 1)), toColor(RGB(254, 254, 254)));

    QPen gridPen(toColor(m_gridColor), line);
    gridPen.setCapStyle(Qt::FlatCap);
    dc->setPen(gridPen);
    int cx = x;
    // i is 64 bits wide because last can be the largest int, which an int counter could not step
    // past.
    for (int64_t i = first; i <= last && i <= cellCount; ++i) {
        cx = clampToInt(x + (i - first) * p);
        lineTo(dc, cx, y, cx, y + h);
        lineTo(dc, cx, y + h - 1, clampToInt(cx + p), y + h - 1);
        // Counts from the timeline's start, not from the first visible column, so the shading
        // scrolls with the cells. An interval of 0 turns it off and avoids a division by zero.
        if (m_shadeInterval > 0 && i % m_shadeInterval == 0)
            dc->fillRect(QRect(QPoint(cx + 1, y), QPoint(cx + cellWidth - 1, y + h - 2)),
                         toColor(RGB(240, 240, 240)));
        cx = clampToInt(cx + p);
    }
    lineTo(dc, cx, y, cx, y + h);

    if (m_data) {
        QFont font(m_fontFace);
        font.setPointSizeF(m_fontSize / 10.0);
        QPen framePen(Qt::black, line);
        framePen.setCapStyle(Qt::FlatCap);
        for (int n = 0; n < m_data->GroupCount(); ++n) {
            const CActionBlockGroupManager* g = m_data->GroupAt(n);
            if (!(g->startTime < last && g->endTime >= first)) continue;
            // With first 10 and a pitch of 9, a group from 12 to 15 spans x + 18 to x + 45. A
            // group begun before first gets a left edge before x.
            const int left = clampToInt(x + (int64_t(g->startTime) - first) * p);
            const int boxRight = clampToInt(x + (int64_t(std::min(g->endTime, last)) - first) * p);
            const int top = y;
            const int bottom = y + h - 1;
            const bool selected =
                std::find(m_selection.begin(), m_selection.end(), g->id) != m_selection.end();
            const QRect box(QPoint(left, top), QPoint(boxRight - 1, bottom - 1));
            dc->fillRect(box, toColor(selected ? m_selectedColor : m_groupColor));

            // The inner save and restore keep the name's clip, font and pen away from the frame
            // and the next group.
            dc->save();
            dc->setClipRect(box);
            dc->setFont(font);
            dc->setPen(toColor(m_textColor));
            dc->setBackgroundMode(Qt::TransparentMode);
            dc->drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         QStringLiteral("  ") + g->name());
            dc->restore();

            dc->setPen(framePen);
            lineTo(dc, left, top, boxRight, top);
            lineTo(dc, left, top, left, bottom);
            lineTo(dc, left, bottom, boxRight, bottom);
            lineTo(dc, boxRight, top, boxRight, bottom);
        }
    }
    dc->restore();
}

} // namespace qor::motion
