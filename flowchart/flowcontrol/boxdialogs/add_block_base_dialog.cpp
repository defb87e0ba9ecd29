/*
 * A modal form that collects the name, description and type of a new box. The constructor builds
 * and connects the controls; the first showEvent() calls OnInitDialog(), which sets the texts and
 * fills the type list. accept() checks the name and copies the inputs into members, which the
 * caller reads through the getters once the dialog has ended. Cancelling leaves those members at
 * their initial values.
 */
#include "flowchart/flowcontrol/boxdialogs/add_block_base_dialog.h"

#include "flowchart/flowcontrol/boxdialogs/dialog_texts.h"
#include "flowchart/flowcontrol/boxsettings/box_names.h"
#include "uibase/autolock_res.h"
#include "uibase/dialog_data.h"
#include "uibase/language.h"
#include "uibase/message_box.h"
#include "uibase/resources.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace qor::flow
{

CAddBlockBaseDialog::CAddBlockBaseDialog(QWidget* parent) : QDialog(parent)
{
    {
        CAutolockRes guard; // the template is the resource library's
        if (!qor::buildFromTemplate(this, IDD)) return;
    }
    m_name = qobject_cast<QLineEdit*>(qor::GetDlgItem(this, IDC_EDIT_NAME));
    m_description = qobject_cast<QPlainTextEdit*>(qor::GetDlgItem(this, IDC_EDIT_DESCRIPTION));
    m_type = qobject_cast<QComboBox*>(qor::GetDlgItem(this, IDC_COMBO_TYPE));
    if (!m_name || !m_description || !m_type) {
        // isBuilt() looks at m_name alone, so it is cleared here when any one of the three
        // controls is missing.
        m_name = nullptr;
        return;
    }
    // The two explanations run over several lines, as the template's static texts do.
    for (int id : {IDC_STATIC_EXPLANATION, IDC_STATIC_BLOCKBASE_TYPE})
        if (auto* label = qobject_cast<QLabel*>(qor::GetDlgItem(this, id))) label->setWordWrap(true);
    m_name->setMaxLength(kMaxBoxNameLength);
    qor::limitText(m_description, kMaxBoxDescriptionLength);
    m_description->setTabChangesFocus(true);
    if (auto* ok = qobject_cast<QAbstractButton*>(qor::GetDlgItem(this, IDC_BTN_ADDBLOCKBASE_OK)))
        connect(ok, &QAbstractButton::clicked, this, &CAddBlockBaseDialog::accept);
    if (auto* cancel = qobject_cast<QAbstractButton*>(qor::GetDlgItem(this, IDC_BTN_ADDBLOCKBASE_CANCEL)))
        connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    setFixedSize(size());
}

// Goes by the index that accept() stored, not by the list's current item, so a choice not yet
// confirmed does not show here.
int CAddBlockBaseDialog::blockType() const
{
    return newBoxType(m_nTypeIndex);
}

void CAddBlockBaseDialog::OnInitDialog()
{
    setWindowTitle(language_loadstringa("IDD_DIALOG_QORFLOWCONTROL_ADDBLOCKBASE"));
    relabel(this, IDC_STATIC_EXPLANATION, "IDC_STATIC_EXPLANATION");
    relabel(this, IDC_STATIC_NAME, "IDC_STATIC_NAME");
    relabel(this, IDC_STATIC_DESCRIPTION, "IDC_STATIC_DESCRIPTION");
    relabel(this, IDC_STATIC_TYPE, "IDC_STATIC_TYPE");
    relabel(this, IDC_STATIC_BLOCKBASE_TYPE, "IDC_STATIC_BLOCKBASE_TYPE");
    relabel(this, IDC_BTN_ADDBLOCKBASE_OK, "IDC_BTN_ADDBLOCKBASE_OK");
    relabel(this, IDC_BTN_ADDBLOCKBASE_CANCEL, "IDC_BTN_ADDBLOCKBASE_CANCEL");
    if (!isBuilt()) return;
    // The items must stay in the order of kNewBoxTypeNames, because blockType() hands the bare
    // list index to newBoxType().
    m_type->clear();
    for (const char* item : kNewBoxTypeNames)
        m_type->addItem(language_loadstringa(item));
    m_type->setCurrentIndex(kNewBoxTypeInitialIndex);
    m_name->setFocus();
}

void CAddBlockBaseDialog::showEvent(QShowEvent* event)
{
    // A dialog can get more than one show event. The flag keeps a later one from refilling the
    // list and resetting the user's choice of type.
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CAddBlockBaseDialog::accept()
{
    // Without its controls the dialog has no input to take, so it ends as cancelled.
    if (!isBuilt()) return QDialog::reject();
    const QString name = m_name->text();
    if (!newBoxNameAccepted(name)) {
        qor::AfxMessageBox(language_loadstringa("IDS_STRING_NAMEINPUTEMPTY"));
        m_name->setFocus();
        return;
    }
    // The members are filled before QDialog::accept() ends the modal run, so they are ready when
    // exec() returns.
    m_sName = name;
    m_sDescription = m_description->toPlainText();
    m_nTypeIndex = m_type->currentIndex();
    QDialog::accept();
}

} // namespace qor::flow
