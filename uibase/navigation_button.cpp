/*
 * Forwards each click of a flat button to whatever widget is its parent at that moment, as a
 * synchronous message carrying the button's id.
 */
#include "uibase/navigation_button.h"

#include "platform/message.h"

QORNavigationButton::QORNavigationButton()
{
    setFlat(true);
    connect(this, &QPushButton::clicked, this, &QORNavigationButton::notifyParent);
}

bool QORNavigationButton::Create(const QString& caption, QWidget* parent, const QRect& rect)
{
    if (!parent) return false;
    setParent(parent);
    setText(caption);
    setGeometry(rect);
    // Needed because setParent hides the widget.
    show();
    return true;
}

void QORNavigationButton::notifyParent()
{
    if (QWidget* parent = parentWidget())
        qor::SendMessage(qor::windowHandle(parent), kClickMessage, WPARAM(m_nId), 0);
}
