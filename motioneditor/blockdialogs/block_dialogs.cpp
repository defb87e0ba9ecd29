/*
 * Gives three modal prompts their shared construction, captions and result handling. The base
 * constructor builds the controls from a template, finds the edit field and wires the buttons; the
 * first show then runs the subclass's OnInitDialog, which sets the captions. OK reaches the
 * subclass's accept, which copies the field into a member before ending the dialog, while Cancel
 * goes straight to reject and leaves that member alone.
 */
#include "motioneditor/blockdialogs/block_dialogs.h"

#include "uibase/autolock_res.h"
#include "uibase/dialog_data.h"
#include "uibase/language.h"
#include "uibase/message_box.h"
#include "uibase/resources.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

#include <climits>

namespace qor::motion
{

CSingleValueDlg::CSingleValueDlg(unsigned templateId, int editId, QWidget* parent) : QDialog(parent)
{
    {
        CAutolockRes guard; // the templates are the resource library's
        if (!qor::buildFromTemplate(this, templateId)) return;
    }
    // After an early return above, m_edit stays null, which is what isBuilt reports and what each
    // accept tests.
    m_edit = qobject_cast<QLineEdit*>(qor::GetDlgItem(this, editId));
    if (auto* ok = qobject_cast<QAbstractButton*>(qor::GetDlgItem(this, IDOK)))
        connect(ok, &QAbstractButton::clicked, this, &QDialog::accept);
    // Both signals are connected to virtual slots, so an OK click runs the subclass's accept
    // override.
    if (auto* cancel = qobject_cast<QAbstractButton*>(qor::GetDlgItem(this, IDCANCEL)))
        connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    setFixedSize(size());
}

void CSingleValueDlg::relabel(int controlId, const char* name)
{
    const QString text = language_loadstringa(name);
    if (text.isEmpty()) return;
    QWidget* control = qor::GetDlgItem(this, controlId);
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(text);
}

void CSingleValueDlg::relabelTitle(const char* name)
{
    const QString text = language_loadstringa(name);
    if (!text.isEmpty()) setWindowTitle(text);
}

void CSingleValueDlg::showEvent(QShowEvent* event)
{
    // Running this at first show rather than in the constructor lets the virtual call reach the
    // subclass, and lets a count set after construction reach the field.
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
        if (m_edit) {
            m_edit->setFocus();
            m_edit->selectAll();
        }
    }
    QDialog::showEvent(event);
}

// --- the name a group is saved under ---

CQORActionSaveBoxDlg::CQORActionSaveBoxDlg(QWidget* parent) : CSingleValueDlg(IDD, IDC_EDIT_NAME, parent) {}

void CQORActionSaveBoxDlg::OnInitDialog()
{
    relabelTitle("IDD_STRING_SET_NAME");
    relabel(IDC_STATIC_BOLCK_NAME, "IDC_STATIC_BOLCK_NAME");
    relabel(IDOK, "IDOK");
    relabel(IDCANCEL, "IDCANCEL");
}

void CQORActionSaveBoxDlg::accept()
{
    if (!field()) return QDialog::reject();
    m_strName = field()->text(); // an empty name is the caller's to judge
    QDialog::accept();
}

// --- the number of blank cells ---

QORAddBlankBlockDlg::QORAddBlankBlockDlg(QWidget* parent) : CSingleValueDlg(IDD, IDC_EDIT_COUNT, parent) {}

void QORAddBlankBlockDlg::OnInitDialog()
{
    if (field()) field()->setText(QString::number(m_nCount));
    relabelTitle("IDD_DIALOG_ADD_BLNAK_BLOCK");
    relabel(IDC_BLNAK_BLOCK_NUM, "IDC_BLNAK_BLOCK_NUM");
    relabel(IDOK, "IDOK");
    relabel(IDCANCEL, "IDCANCEL");
}

void QORAddBlankBlockDlg::accept()
{
    // A refused text returns without ending the dialog, so the user can correct it; m_nCount
    // changes on a successful exchange.
    if (!field()) return QDialog::reject();
    // The framework's integer exchange: any integer, no range of its own.
    if (!qor::exchangeIntField(field(), m_nCount, INT_MIN, INT_MAX)) return;
    QDialog::accept();
}

// --- the batch value ---

CQORBatchModifyDlg::CQORBatchModifyDlg(QWidget* parent) : CSingleValueDlg(IDD, IDC_EDIT_VALUE, parent) {}

void CQORBatchModifyDlg::OnInitDialog()
{
    relabelTitle("IDD_DIALOG_BATCH_MODIFY");
    // The text name differs from the control id's name here, unlike in the other dialogs.
    relabel(IDC_STATIC_VALUE, "IDC_STATIC_BATCH_VALUE");
    relabel(IDOK, "IDOK");
    relabel(IDCANCEL, "IDCANCEL");
}

void CQORBatchModifyDlg::accept()
{
    if (!field()) return QDialog::reject();
    // No trimming or parsing: "007" stays "007".
    m_strValue = field()->text();
    QDialog::accept();
}

} // namespace qor::motion
