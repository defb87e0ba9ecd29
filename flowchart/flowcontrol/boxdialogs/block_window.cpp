/*
 * Builds a window from a template and keeps one control stretched over its whole area, also after
 * a resize or when the control is swapped.
 */
#include "flowchart/flowcontrol/boxdialogs/block_window.h"

#include "common/resource_guard.h"
#include "uibase/resources.h"

namespace qor::flow
{

bool BlockWindow::build(UINT templateId, int controlId)
{
    {
        CQORDllAutolockRes guard; // the template is this library's
        if (!qor::buildFromTemplate(this, templateId)) return false;
    }
    m_control = qor::GetDlgItem(this, controlId);
    if (!m_control) return false;
    m_control->setGeometry(rect());
    return true;
}

bool BlockWindow::replaceControl(QWidget* control)
{
    if (!m_control || !qor::replaceDlgItem(this, qor::GetDlgCtrlID(m_control), control)) return false;
    m_control = control;
    control->setGeometry(rect());
    return true;
}

void BlockWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The pointer is null before build() has found the control, and again if the control is
    // destroyed elsewhere.
    if (m_control) m_control->setGeometry(rect());
}

} // namespace qor::flow
