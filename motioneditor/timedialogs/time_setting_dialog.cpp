/*
 * Wraps one integer field in a modal dialog: the constructor creates the controls and wires the
 * buttons, the first show fills in the texts and the value, and accept() reads the field back.
 * Filling waits for the first show so that a value set after construction still reaches the field.
 * Without an edit field, OK ends the dialog as a cancel.
 */
#include "motioneditor/timedialogs/time_setting_dialog.h"

#include "uibase/autolock_res.h"
#include "uibase/dialog_data.h"
#include "uibase/language.h"
#include "uibase/message_box.h"
#include "uibase/resources.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

namespace qor::motion
{

namespace
{

void relabel(QWidget* dialog, int id, const char* name)
{
    // A control that is null, or neither a label nor a button, fails both casts and is passed
    // over.
    QWidget* control = qor::GetDlgItem(dialog, id);
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(language_loadstringa(name));
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(language_loadstringa(name));
}

} // namespace

CTimeSettingDialog::CTimeSettingDialog(QWidget* parent) : QDialog(parent)
{
    {
        CAutolockRes guard; // the template is the resource library's
        if (!qor::buildFromTemplate(this, IDD)) return;
    }
    m_edit = qobject_cast<QLineEdit*>(qor::GetDlgItem(this, IDC_EDIT_TIME));
    // QDialog::accept is virtual, so the click reaches the override below and its range check.
    if (auto* ok = qobject_cast<QAbstractButton*>(qor::GetDlgItem(this, IDOK)))
        connect(ok, &QAbstractButton::clicked, this, &QDialog::accept);
    if (auto* cancel = qobject_cast<QAbstractButton*>(qor::GetDlgItem(this, IDCANCEL)))
        connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    setFixedSize(size());
}

void CTimeSettingDialog::OnInitDialog()
{
    setWindowTitle(language_loadstringa("IDD_DIALOG_TIME_SETTING"));
    relabel(this, IDC_STATIC_TIMESETTING, "IDC_STATIC_TIMESETTING");
    relabel(this, IDC_STATIC_EACH_GRID, "IDC_STATIC_EACH_GRID");
    relabel(this, IDOK, "IDOK");
    relabel(this, IDCANCEL, "IDCANCEL");
    if (m_edit) {
        m_edit->setText(QString::number(m_nValue));
        m_edit->setFocus();
        m_edit->selectAll();
    }
}

void CTimeSettingDialog::showEvent(QShowEvent* event)
{
    // A hidden dialog gets this event again when shown; the flag keeps text already typed from
    // being overwritten.
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CTimeSettingDialog::accept()
{
    if (!m_edit) return QDialog::reject();
    if (!qor::exchangeIntField(m_edit, m_nValue, kMinValue, kMaxValue)) return;
    QDialog::accept();
}

} // namespace qor::motion
