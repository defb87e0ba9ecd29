/*
 * Paints the sections of a list header and remembers which one the mouse holds down. paintSection
 * sends sections in m_ownerDrawn to paintOwnerDrawn and leaves the others to QHeaderView. The sort
 * column, its direction and the pressed section affect only the owner-drawn painting.
 */
#include "app/listctrlex/sort_head.h"

#include <QMouseEvent>
#include <QPainter>

namespace ListCtrlEx
{

CListCtrlExSortHead::CListCtrlExSortHead(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
}

void CListCtrlExSortHead::setSortColumn(int column, int ascending)
{
    m_sortColumn = column;
    m_ascending = ascending;
    // A header paints on its viewport, so that is the widget to repaint.
    viewport()->update();
}

void CListCtrlExSortHead::setOwnerDrawn(int section, bool ownerDrawn)
{
    if (ownerDrawn)
        m_ownerDrawn.insert(section);
    else
        m_ownerDrawn.erase(section);
    viewport()->update();
}

void CListCtrlExSortHead::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (isOwnerDrawn(logicalIndex))
        paintOwnerDrawn(painter, rect, logicalIndex);
    else
        QHeaderView::paintSection(painter, rect, logicalIndex);
}

void CListCtrlExSortHead::paintOwnerDrawn(QPainter* p, const QRect& rect, int logicalIndex) const
{
    const QPalette& pal = palette();
    p->save();
    p->fillRect(rect, pal.color(QPalette::Active, QPalette::Button));
    // The width of one space is the unit for the insets, so they scale with the font.
    const int u = fontMetrics().horizontalAdvance(QLatin1Char(' '));
    QRect text = rect.adjusted(2 * u, 0, -2 * u, 0);
    // Makes room for the arrow: with u = 4 the text ends 24 pixels earlier and the arrow starts 8
    // pixels after it.
    if (logicalIndex == m_sortColumn) text.setRight(text.right() - 6 * u);
    if (logicalIndex == m_pressed) text.translate(1, 2);
    const QString heading =
        model() ? model()->headerData(logicalIndex, orientation()).toString().left(255) : QString();
    const int align =
        model() ? model()->headerData(logicalIndex, orientation(), Qt::TextAlignmentRole).toInt() : 0;
    p->setPen(pal.color(QPalette::Active, QPalette::ButtonText));
    p->setClipRect(rect, Qt::IntersectClip);
    p->drawText(text, (align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | Qt::TextSingleLine,
                fontMetrics().elidedText(heading, Qt::ElideRight, text.width()));

    if (logicalIndex == m_sortColumn) {
        // A small triangle right of the text: lit on its right side, shaded on its left.
        const int side = std::max(4, rect.height() / 3);
        const int left = text.right() + 2 * u, top = rect.center().y() - side / 2;
        // Ascending puts the apex at the top and the base below; descending swaps them.
        const QPoint apex(left + side / 2, m_ascending ? top : top + side);
        const QPoint l(left, m_ascending ? top + side : top), r(left + side, l.y());
        const QPen light(pal.color(QPalette::Active, QPalette::Light), 1);
        const QPen shadow(pal.color(QPalette::Active, QPalette::Dark), 1);
        p->setPen(shadow);
        p->drawLine(l, apex);
        p->setPen(light);
        p->drawLine(apex, r);
        p->setPen(m_ascending ? light : shadow);
        p->drawLine(l, r);
    }
    p->restore();
}

void CListCtrlExSortHead::mousePressEvent(QMouseEvent* e)
{
    // Set before the base handler runs, so a repaint it causes already shows the pressed text
    // shifted. Off every section this is -1, which matches none.
    m_pressed = logicalIndexAt(e->position().toPoint());
    QHeaderView::mousePressEvent(e);
}

void CListCtrlExSortHead::mouseReleaseEvent(QMouseEvent* e)
{
    m_pressed = -1;
    QHeaderView::mouseReleaseEvent(e);
}

} // namespace ListCtrlEx
