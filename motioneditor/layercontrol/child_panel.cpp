/*
 * Builds the column's panels from dialog templates and wires their flat buttons. Templates and
 * icons are both loaded under a CAutolockRes guard; a missing button passes through as null, which
 * setButtonIcon accepts.
 */
#include "motioneditor/layercontrol/child_panel.h"

#include "uibase/autolock_res.h"
#include "uibase/resources.h"

#include <QKeyEvent>
#include <QResizeEvent>
#include <QToolButton>

namespace qor::motion
{

ChildPanel::ChildPanel(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true); // a dialog's own face, not the window behind it
}

bool ChildPanel::buildFrom(UINT templateId)
{
    CAutolockRes guard; // the templates are the resource library's
    return qor::buildFromTemplate(this, templateId);
}

void ChildPanel::keyPressEvent(QKeyEvent* event)
{
    // Qt hands an ignored key event on to the parent widget, where a QDialog would act on these
    // keys; accepting ends that climb.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

SizedPanel::SizedPanel(QWidget* parent, const QString& objectName, OnSize onSize)
    : ChildPanel(parent), m_onSize(std::move(onSize))
{
    setObjectName(objectName);
}

void SizedPanel::resizeEvent(QResizeEvent* event)
{
    // An empty callback is allowed: the panel then resizes without telling anyone.
    ChildPanel::resizeEvent(event);
    if (m_onSize) m_onSize(event->size().width(), event->size().height());
}

QToolButton* flatButton(QWidget* panel, int controlId)
{
    // Null also when the control exists but is not a QToolButton.
    return qobject_cast<QToolButton*>(qor::GetDlgItem(panel, controlId));
}

void setButtonIcon(QToolButton* button, UINT iconId)
{
    if (!button) return;
    QIcon icon;
    {
        CAutolockRes guard;
        icon = qor::loadIcon(iconId);
    }
    button->setIconSize(QSize(kButtonIconSize, kButtonIconSize));
    button->setIcon(icon);
}

} // namespace qor::motion
