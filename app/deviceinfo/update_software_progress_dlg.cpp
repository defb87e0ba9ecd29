/*
 * Shows a frameless busy window built from a resource template; without the template or its bar it
 * stays bare, and showing it skips the bar and text.
 */
#include "app/deviceinfo/update_software_progress_dlg.h"

#include "app/toolrunner/busy_text.h"
#include "uibase/autolock_res.h"
#include "uibase/language.h"
#include "uibase/resources.h"

#include <QLabel>
#include <QProgressBar>

CUpdateSoftwareProgressDlg::CUpdateSoftwareProgressDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    {
        CAutolockRes guard;
        if (!qor::buildFromTemplate(this, kTemplateId)) return;
    }
    m_bar = qobject_cast<QProgressBar*>(qor::GetDlgItem(this, IDC_PROGRESS));
    if (!m_bar) return;
    m_bar->setTextVisible(false);
    m_text = AddBusyText(m_bar);
    setFixedSize(size());
}

QString CUpdateSoftwareProgressDlg::busyText() const
{
    return m_text ? m_text->text() : QString();
}

void CUpdateSoftwareProgressDlg::showEvent(QShowEvent* event)
{
    if (m_bar) {
        // Equal limits of 0 put QProgressBar in its busy state, which moves without a percentage.
        m_bar->setRange(0, 0);
        m_text->setText(language_loadstringa("IDS_STRING_STARTUPDATE"));
    }
    QDialog::showEvent(event);
}
