/*
 * Builds the box from its template, then lays the chosen language's texts over it and wires the
 * button with id 1 to accept the dialog.
 */
#include "app/about_dlg.h"

#include "uibase/autolock_res.h"
#include "uibase/language.h"
#include "uibase/resources.h"

#include <QLabel>
#include <QPushButton>

namespace
{

// A name without a text keeps the template's own caption.
void setTextOf(QWidget* control, const char* name)
{
    const QString text = language_loadstringa(name);
    if (text.isEmpty()) return;
    // A null control fails both casts, so it passes through without effect.
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
    else if (auto* button = qobject_cast<QPushButton*>(control))
        button->setText(text);
}

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    CAutolockRes guard;
    m_built = qor::buildFromTemplate(this, kTemplateId);
    if (const QString title = language_loadstringa("IDD_ABOUTBOX"); !title.isEmpty()) setWindowTitle(title);
    setTextOf(qor::GetDlgItem(this, kVersionText), "IDS_ABOUT_VERSION");
    setTextOf(qor::GetDlgItem(this, 1), "IDOK");
    if (auto* ok = qobject_cast<QPushButton*>(qor::GetDlgItem(this, 1)))
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // Done last, since it freezes whatever size the dialog has at this point.
    setFixedSize(size());
}
