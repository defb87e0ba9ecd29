#include "app/about_dlg.h"

#include "platform/uibase/autolock_res.h"

#include <QPushButton>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    CAutolockRes guard;
    m_built = qor::buildFromTemplate(this, kTemplateId);
    if (auto* ok = qobject_cast<QPushButton*>(qor::GetDlgItem(this, 1)))
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    setFixedSize(size());
}
