/*
 * Fills a widget with one colour and gives derived panels their hooks: Create runs OnCreate for
 * the children, and moves and resizes run LayoutChildren. A left release goes to the owner when
 * forwarding is on. The two free functions pack that release into message parameters.
 */
#include "actionlib/widgets/color_panel.h"

#include "actionlib/widgets/widget_globals.h"

#include <QMouseEvent>
#include <QPainter>

CColorPanel::CColorPanel(COLORREF background, COLORREF text, BOOL forwardClicks, QWidget* parent)
    : QWidget(parent), CWidgetOwner(this), m_clrBk(background), m_clrText(text),
      m_bForwardClicks(forwardClicks)
{
    // paintEvent fills the whole exposed area, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

BOOL CColorPanel::Create(const QRect& rect, QWidget* parent, UINT id)
{
    CreateChildWindow(this, parent, rect, id, false);
    if (OnCreate() == -1) return FALSE;
    show();
    return TRUE;
}

void CColorPanel::SetBackColor(COLORREF color)
{
    m_clrBk = color;
    update();
}

void CColorPanel::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.fillRect(event->rect(), ColorFromRef(m_clrBk));
}

void CColorPanel::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    LayoutChildren();
}

void CColorPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutChildren();
}

void CColorPanel::mousePressEvent(QMouseEvent* event)
{
    // Taken, so that the release comes back here.
    if (event->button() == Qt::LeftButton) return event->accept();
    QWidget::mousePressEvent(event);
}

void CColorPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    if (m_bForwardClicks)
        PostToOwner(WM_LBUTTONUP, MouseKeyFlags(event), MousePointParam(event->position().toPoint()));
    event->accept();
}

WPARAM MouseKeyFlags(const QMouseEvent* event)
{
    WPARAM flags = 0;
    // Qt leaves the released button out of buttons(), so a left release carries no left-button
    // flag.
    if (event->buttons() & Qt::RightButton) flags |= MK_RBUTTON;
    if (event->buttons() & Qt::MiddleButton) flags |= MK_MBUTTON;
    if (event->modifiers() & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (event->modifiers() & Qt::ControlModifier) flags |= MK_CONTROL;
    return flags;
}

LPARAM MousePointParam(QPoint point)
{
    // The signed cast keeps points outside the panel: (-5, 10) packs as 0x000AFFFB, and reading
    // the low word as signed gives -5 again.
    return LPARAM(MAKELONG(WORD(int16_t(point.x())), WORD(int16_t(point.y()))));
}
