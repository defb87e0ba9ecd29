// The switch and voice windows: their one control is edited in place.
#include "flowchart/flowcontrol/boxdialogs/edit_list_box.h"
#include "flowchart/flowcontrol/boxdialogs/logic_blocks.h"

#include "uibase/language.h"

#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QToolTip>

namespace qor::flow
{

// Swaps the template's control for an edit list, fills it, then connects it. The connections have
// the window as context, so they end when it is destroyed, and the base destructor deletes the
// window before the settings they use are gone.
bool CQORSwitchLogicDlg::Create(QWidget* parent, IQORLogicBlockNotify* notify)
{
    if (!createWindow(parent, notify, IDD, IDC_LIST_CASES)) return false;
    auto* list = new CQOREditListBox;
    if (!m_window->replaceControl(list)) {
        delete list;
        // Deleting the window also clears the QPointer, so GetCWnd answers null and a later Create
        // can try again.
        delete m_window;
        return false;
    }
    list->setMaxTextLength(kMaxCaseLength);
    list->setTexts(m_settings.cases());
    // The list reports an edit; the settings decide what stays, and the list shows that.
    QObject::connect(list, &CQOREditListBox::newItemEntered, m_window, [this](int row, const QString& text) {
        const bool taken = m_settings.caseEntered(row, text);
        // The list is put back first; tellDuplicate places its tip by the rows that remain.
        showSettings();
        if (!taken) tellDuplicate(row, text);
    });
    QObject::connect(list, &CQOREditListBox::itemEdited, m_window,
                     [this](int row, const QString&, const QString& text) {
                         const bool taken = m_settings.caseEdited(row, text);
                         showSettings();
                         if (!taken) tellDuplicate(row, text);
                     });
    QObject::connect(list, &CQOREditListBox::itemDeleted, m_window, [this](int row, const QString&) {
        m_settings.caseDeleted(row);
        showSettings();
    });
    m_window->show();
    return true;
}

CQOREditListBox* CQORSwitchLogicDlg::list() const
{
    return m_window ? qobject_cast<CQOREditListBox*>(m_window->control()) : nullptr;
}

void CQORSwitchLogicDlg::tellDuplicate(int row, const QString& text)
{
    CQOREditListBox* l = list();
    // The text is brought to the form the settings store, so that contains compares like with
    // like. A refusal for another reason finds no match and shows no tip.
    const QString held = SwitchSettings::caseText(text);
    if (!l || held.isEmpty() || !m_settings.cases().contains(held)) return; // an empty case: nothing to say
    QString tip = language_loadstringa("IDS_STRING_SWITCH_CASE_EXISTS");
    if (tip.isEmpty()) tip = QString::fromUtf8("该分支已存在。"); // a language without texts
    // A refused new entry may have lost its row: row 3 in a list that is back to three rows
    // becomes row 2. An empty list gives -1, for which item answers null and the rectangle stays
    // empty.
    const QListWidgetItem* item = l->item(std::min(row, l->count() - 1));
    const QRect at = item ? l->visualItemRect(item) : QRect();
    QToolTip::showText(l->viewport()->mapToGlobal(at.bottomLeft()), tip, l);
}

void CQORSwitchLogicDlg::showSettings()
{
    // Equal texts are left alone, so an edit taken as typed does not reload the list. Without a
    // window there is nothing to do.
    if (CQOREditListBox* l = list(); l && l->texts() != m_settings.cases()) l->setTexts(m_settings.cases());
}

bool CQORVoiceBlockDlgContainer::Create(QWidget* parent, IQORVoiceBlockNotify* notify)
{
    if (!createWindow(parent, notify, IDD, IDC_EDIT_TEXT)) return false;
    QPlainTextEdit* text = edit();
    if (!text) {
        delete m_window;
        return false;
    }
    // The text is loaded before the connection is made, and later loads block the signal, so only
    // the user's edits reach textChanged.
    showSettings();
    QObject::connect(text, &QPlainTextEdit::textChanged, m_window,
                     [this, text] { m_settings.textChanged(text->toPlainText()); });
    m_window->show();
    return true;
}

QPlainTextEdit* CQORVoiceBlockDlgContainer::edit() const
{
    return m_window ? qobject_cast<QPlainTextEdit*>(m_window->control()) : nullptr;
}

void CQORVoiceBlockDlgContainer::showSettings()
{
    QPlainTextEdit* text = edit();
    // Setting the same text again would still reset the cursor and the undo history.
    if (!text || text->toPlainText() == m_settings.text()) return;
    const QSignalBlocker quiet(text); // a loaded text is no change to report
    text->setPlainText(m_settings.text());
}

} // namespace qor::flow
