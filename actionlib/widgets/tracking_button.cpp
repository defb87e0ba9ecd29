/*
 * Feeds Qt's mouse events to TrackButton, which works on the shared flags and answers whether to
 * repaint and whether a click happened. The handlers all go through track(), which acts on that
 * answer. SetState and SetChecked bypass those rules: they write the flag, repaint and post
 * nothing.
 */
#include "actionlib/widgets/tracking_button.h"

#include "uibase/resources.h"

#include <QMouseEvent>

CTrackingButton::CTrackingButton(ButtonKind kind, UINT clickMessage, QWidget* parent)
    : QWidget(parent), CWidgetOwner(this), m_kind(kind), m_clickMessage(clickMessage)
{
    setMouseTracking(true); // moves with no button held keep the hover look coming
}

void CTrackingButton::SetState(int state)
{
    m_flags.state = state;
    update();
}

void CTrackingButton::SetChecked(BOOL checked)
{
    m_flags.checked = checked ? 1 : 0;
    update();
}

void CTrackingButton::track(ButtonEvent event)
{
    const ButtonReaction r = TrackButton(m_kind, event, m_flags);
    if (r.redraw) update();
    if (r.click) PostToOwner(m_clickMessage, WPARAM(qor::GetDlgCtrlID(this)), reinterpret_cast<LPARAM>(this));
}

void CTrackingButton::enterEvent(QEnterEvent* event)
{
    track(ButtonEvent::SetCursor);
    QWidget::enterEvent(event);
}

void CTrackingButton::leaveEvent(QEvent* event)
{
    track(ButtonEvent::MouseLeave);
    QWidget::leaveEvent(event);
}

void CTrackingButton::mouseMoveEvent(QMouseEvent* event)
{
    // Moves during a press are kept from the rules, so a drag does not count as hovering.
    if (event->buttons() == Qt::NoButton) track(ButtonEvent::SetCursor);
    QWidget::mouseMoveEvent(event);
}

void CTrackingButton::mousePressEvent(QMouseEvent* event)
{
    // QWidget ignores the other buttons' presses, which lets them travel on to the parent.
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    track(ButtonEvent::LButtonDown);
    event->accept(); // the release comes here too
}

void CTrackingButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    track(ButtonEvent::LButtonUp);
    event->accept();
}
