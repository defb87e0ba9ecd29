/*
 * A modal prompt for one name, whose rules depend on the purpose given at construction. The rules
 * act twice: NameValidator strips unwanted characters while the text is entered, and accept() runs
 * checkName() on the result. Only an accepted name reaches m_sName and ends the dialog; otherwise
 * it stays open with the focus back in the field.
 */
#include "flowchart/flowcontrol/boxdialogs/command_box_dlg.h"

#include "flowchart/flowcontrol/boxdialogs/dialog_texts.h"
#include "uibase/autolock_res.h"
#include "uibase/language.h"
#include "uibase/message_box.h"
#include "uibase/resources.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QValidator>

namespace qor::flow
{

namespace
{

// Drops the characters the purpose does not take, wherever they come from.
class NameValidator : public QValidator
{
public:
    NameValidator(NamePurpose purpose, QObject* parent) : QValidator(parent), m_purpose(purpose) {}
    State validate(QString& input, int& pos) const override
    {
        // Walks from the end so that a removal shifts only characters already checked. A cursor
        // behind the removed one moves back too: if "/" is not taken, "a/b" with the cursor at 2
        // becomes "ab" with the cursor at 1.
        for (qsizetype i = input.size() - 1; i >= 0; --i) {
            if (!nameTakesCharacter(m_purpose, input.at(i))) {
                input.remove(i, 1);
                if (pos > i) --pos;
            }
        }
        // The cleaned text is acceptable even when empty; whether an empty name will do is decided
        // in accept().
        return Acceptable;
    }

private:
    NamePurpose m_purpose;
};

} // namespace

CQORCommandBoxDlg::CQORCommandBoxDlg(NamePurpose purpose, QWidget* parent)
    : QDialog(parent), m_purpose(purpose)
{
    {
        CAutolockRes guard; // the template is the resource library's
        if (!qor::buildFromTemplate(this, IDD)) return;
    }
    m_edit = qobject_cast<QLineEdit*>(qor::GetDlgItem(this, IDC_EDIT_NAME));
    if (!m_edit) return;
    m_edit->setMaxLength(kMaxBoxNameLength);
    m_edit->setValidator(new NameValidator(purpose, m_edit));
    if (auto* ok = qobject_cast<QAbstractButton*>(qor::GetDlgItem(this, IDOK)))
        connect(ok, &QAbstractButton::clicked, this, &CQORCommandBoxDlg::accept);
    if (auto* cancel = qobject_cast<QAbstractButton*>(qor::GetDlgItem(this, IDCANCEL)))
        connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    setFixedSize(size());
}

void CQORCommandBoxDlg::OnInitDialog()
{
    setWindowTitle(language_loadstringa("IDD_STRING_SET_NAME"));
    relabel(this, IDC_STATIC_NAME, "ID_TEXT_DIRECTIVE_NAME");
    relabel(this, IDOK, "IDOK");
    relabel(this, IDCANCEL, "IDCANCEL");
    if (m_edit) m_edit->setFocus();
}

void CQORCommandBoxDlg::showEvent(QShowEvent* event)
{
    // The texts are loaded once, on the first show, and not in the constructor, where a derived
    // class's OnInitDialog() would not be called.
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CQORCommandBoxDlg::accept()
{
    // With no field there is no name to take, so OK counts as cancel.
    if (!m_edit) return QDialog::reject();
    const QString name = m_edit->text();
    switch (checkName(m_purpose, name)) {
    case NameCheck::Accepted:
        m_sName = name;
        QDialog::accept();
        return;
    case NameCheck::Empty:
        qor::AfxMessageBox(language_loadstringa("IDS_STRING_NAMEINPUTEMPTY"));
        break;
    case NameCheck::Forbidden: // the field drops such characters; nothing to take
        break;
    }
    m_edit->setFocus();
}

} // namespace qor::flow
