/*
 * Turns mouse drags on a horizontal bar into new heights for the widgets on either side. A left
 * press notes the grab point, each move becomes a vertical distance, and moveBy limits that
 * distance through clampMove before it resizes both sides and shifts the bar. With no windows
 * added, nothing limits the bar.
 */
#include "uibase/splitter_wnd.h"

#include "uibase/resources.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

CXSplitterWnd::CXSplitterWnd() : m_color(palette().color(QPalette::Window))
{
    setCursor(Qt::SplitVCursor);
}

void CXSplitterWnd::SetMinHeight(int minUp, int minDown)
{
    m_nMinUp = std::max(0, minUp);
    m_nMinDown = std::max(0, minDown);
}

bool CXSplitterWnd::BindWithControl(QWidget* dialog, DWORD controlId)
{
    QWidget* control = qor::GetDlgItem(dialog, int(controlId));
    if (!control) return false;
    // Geometry is relative to the parent, so the bar joins the control's parent first. Reparenting
    // hides a widget, hence the show() below.
    setParent(control->parentWidget());
    setGeometry(control->geometry());
    control->hide();
    show();
    return true;
}

void CXSplitterWnd::AddUpWnd(QWidget* wnd)
{
    if (wnd) m_up.append(wnd);
}

void CXSplitterWnd::AddDownWnd(QWidget* wnd)
{
    if (wnd) m_down.append(wnd);
}

void CXSplitterWnd::SetBkColor(COLORREF color)
{
    m_color = QColor(GetRValue(color), GetGValue(color), GetBValue(color));
    update();
}

// Each bound stops at 0, so a window already under its least height blocks shrinking but is not
// forced to grow: with minUp 40 and dy -80, a height of 100 gives -60 and a height of 30 gives 0.
int CXSplitterWnd::clampMove(int dy, const QList<int>& upHeights, const QList<int>& downHeights, int minUp,
                             int minDown)
{
    // Moving up shrinks the windows above; moving down shrinks those below.
    for (int h : upHeights)
        dy = std::max(dy, std::min(0, minUp - h));
    for (int h : downHeights)
        dy = std::min(dy, std::max(0, h - minDown));
    return dy;
}

void CXSplitterWnd::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), m_color);
}

void CXSplitterWnd::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    m_bDragging = true;
    m_nGrabY = e->position().toPoint().y();
}

void CXSplitterWnd::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_bDragging) return QWidget::mouseMoveEvent(e);
    // The bar follows the pointer at the point where it was grabbed.
    moveBy(mapToParent(e->position().toPoint()).y() - m_nGrabY - y());
}

void CXSplitterWnd::mouseReleaseEvent(QMouseEvent* e)
{
    if (m_bDragging && e->button() == Qt::LeftButton) {
        // Applies the last movement while m_bDragging is still set; mouseMoveEvent would ignore it
        // afterwards.
        mouseMoveEvent(e);
        m_bDragging = false;
        return;
    }
    QWidget::mouseReleaseEvent(e);
}

void CXSplitterWnd::moveBy(int dy)
{
    // Windows deleted meanwhile leave null pointers in the lists and are skipped here and below.
    QList<int> up, down;
    for (const auto& w : m_up)
        if (w) up << w->height();
    for (const auto& w : m_down)
        if (w) down << w->height();
    dy = clampMove(dy, up, down, m_nMinUp, m_nMinDown);
    if (dy == 0) return;
    for (const auto& w : m_up)
        if (w) w->resize(w->width(), w->height() + dy);
    for (const auto& w : m_down)
        if (w) w->setGeometry(w->x(), w->y() + dy, w->width(), w->height() - dy);
    move(x(), y() + dy);
}
