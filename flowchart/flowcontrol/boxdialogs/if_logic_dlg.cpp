/*
 * Runs the choice of a comparison operator and the text it compares with. The caller's value and
 * index wait in m_sValue and m_nOperator until the first show puts them in the controls. From then
 * on the controls hold the user's edits, and accept copies them back only when ifValueAccepted
 * agrees to the pair, so a cancelled or refused dialog still answers with the caller's values.
 */
#include "flowchart/flowcontrol/boxdialogs/if_logic_dlg.h"

#include "flowchart/flowcontrol/boxdialogs/dialog_texts.h"
#include "flowchart/flowcontrol/boxsettings/if_settings.h"
#include "uibase/autolock_res.h"
#include "uibase/language.h"
#include "uibase/message_box.h"
#include "uibase/resources.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

namespace qor::flow
{

CQORIfLogicDlg::CQORIfLogicDlg(QWidget* parent) : QDialog(parent)
{
    {
        CAutolockRes guard; // the template is the resource library's
        if (!qor::buildFromTemplate(this, IDD)) return;
    }
    m_operator = qobject_cast<QComboBox*>(qor::GetDlgItem(this, IDC_COMBO_OPERATOR));
    m_edit = qobject_cast<QLineEdit*>(qor::GetDlgItem(this, IDC_EDIT_VALUE));
    // Both controls or neither: isBuilt looks at m_edit alone, so a missing operator box must
    // clear it too.
    if (!m_operator) m_edit = nullptr;
    if (!m_edit) return;
    // A box the user may type into, that neither completes nor collects what is typed.
    m_operator->setEditable(true);
    m_operator->setCompleter(nullptr);
    m_operator->setInsertPolicy(QComboBox::NoInsert);
    if (auto* ok = qobject_cast<QAbstractButton*>(qor::GetDlgItem(this, IDOK)))
        connect(ok, &QAbstractButton::clicked, this, &CQORIfLogicDlg::accept);
    if (auto* cancel = qobject_cast<QAbstractButton*>(qor::GetDlgItem(this, IDCANCEL)))
        connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    setFixedSize(size());
}

void CQORIfLogicDlg::OnInitDialog()
{
    setWindowTitle(language_loadstringa("IDS_STRING_FOR_LOGIC"));
    relabel(this, IDC_STATIC_CONDITION, "ID_TXET_COMPARE_CONDITION");
    relabel(this, IDC_STATIC_VALUE, "ID_TXET_COMPARE_VALUE");
    relabel(this, IDOK, "IDOK");
    relabel(this, IDCANCEL, "IDCANCEL");
    if (!isBuilt()) return;
    m_operator->clear();
    m_operator->addItems(ifOperators());
    // Adding items to an empty combo box selects the first one, so an index outside the list needs
    // an explicit -1 to leave the box blank.
    const bool listed = m_nOperator >= 0 && m_nOperator < m_operator->count();
    m_operator->setCurrentIndex(listed ? m_nOperator : -1);
    m_edit->setText(m_sValue);
    m_edit->setFocus();
    m_edit->selectAll();
}

void CQORIfLogicDlg::showEvent(QShowEvent* event)
{
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CQORIfLogicDlg::accept()
{
    if (!isBuilt()) return QDialog::reject();
    const QString value = m_edit->text();
    // The text is looked up, not currentIndex, because typing into an editable box does not move
    // the current index. Typing "<=" over a chosen "=" therefore gives 2.
    const int op = ifOperatorIndex(m_operator->currentText());
    if (!ifValueAccepted(op, value)) {
        // The user corrects the value in place: the operator and the text stay as chosen.
        qor::AfxMessageBox(ifValueRefusedText());
        m_edit->setFocus();
        m_edit->selectAll();
        return;
    }
    m_sValue = value;
    m_nOperator = op;
    QDialog::accept();
}

} // namespace qor::flow
