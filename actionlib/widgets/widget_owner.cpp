/*
 * Routes a widget's notifications to its owner or parent by window handle, and sets up child
 * windows.
 */
#include "actionlib/widgets/widget_owner.h"

#include "platform/message.h"
#include "uibase/resources.h"

#include <QWidget>

void CWidgetOwner::SetOwner(QObject* owner)
{
    m_owner = owner;
    m_hOwner = owner ? qor::windowHandle(owner) : nullptr;
}

HWND CWidgetOwner::NotifyTarget() const
{
    if (m_hOwner) return m_hOwner;
    QWidget* parent = m_self->parentWidget();
    return parent ? qor::windowHandle(parent) : nullptr;
}

bool CWidgetOwner::PostToOwner(UINT msg, WPARAM wParam, LPARAM lParam) const
{
    return qor::PostMessage(NotifyTarget(), msg, wParam, lParam);
}

void CreateChildWindow(QWidget* widget, QWidget* parent, const QRect& rect, UINT id, bool visible)
{
    // setParent hides the widget, so show has to come last; the geometry is in place by then and
    // the widget does not appear elsewhere first.
    widget->setParent(parent);
    widget->setGeometry(rect);
    qor::SetDlgCtrlID(widget, int(id));
    if (visible) widget->show();
}
