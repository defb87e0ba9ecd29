/*
 * Lets the user edit three integers as text while keeping what is typed apart from what is stored.
 * setValues fills m_values, the first show copies them into the line edits, the event filter
 * screens and tidies the text as the user works, and accept reads all three fields back before it
 * stores any. m_fields and m_values share one order: 0 is begin, 1 is step, 2 is end. If the
 * template or a field cannot be had, the dialog stays unbuilt and accept ends it as a cancel.
 */
#include "flowchart/flowcontrol/boxdialogs/for_logic_dlg.h"

#include "flowchart/flowcontrol/boxdialogs/dialog_texts.h"
#include "flowchart/flowcontrol/boxsettings/for_settings.h"
#include "uibase/autolock_res.h"
#include "uibase/dialog_data.h"
#include "uibase/language.h"
#include "uibase/message_box.h"
#include "uibase/resources.h"

#include <QAbstractButton>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <climits>

namespace qor::flow
{

namespace
{

constexpr int kFieldIds[3] = {CQORForLogicDlg::IDC_EDIT_BEGIN, CQORForLogicDlg::IDC_EDIT_STEP,
                              CQORForLogicDlg::IDC_EDIT_END};

// A key that would type something other than digits.
bool typesNonDigit(const QKeyEvent* key)
{
    const QString text = key->text();
    // Keys without text, such as the arrows, and Ctrl or Alt shortcuts must pass, so Ctrl+V still
    // pastes.
    if (text.isEmpty() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
    // Backspace carries a control character as its text, so isPrint lets it through; "-" is
    // printable and is stopped.
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.isPrint() && (c < u'0' || c > u'9'); });
}

bool isDigits(const QString& text)
{
    // True for an empty text, so composition steps that commit nothing yet are not swallowed.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

CQORForLogicDlg::CQORForLogicDlg(QWidget* parent) : QDialog(parent)
{
    {
        CAutolockRes guard; // the template is the resource library's
        if (!qor::buildFromTemplate(this, IDD)) return;
    }
    QLineEdit* fields[3] = {};
    for (int i = 0; i < 3; ++i) {
        fields[i] = qobject_cast<QLineEdit*>(qor::GetDlgItem(this, kFieldIds[i]));
        if (!fields[i]) return;
    }
    // Members are set only once all three fields are found, so isBuilt can test the first alone
    // and still vouch for the others.
    for (int i = 0; i < 3; ++i) {
        m_fields[i] = fields[i];
        m_fields[i]->installEventFilter(this);
    }
    if (auto* ok = qobject_cast<QAbstractButton*>(qor::GetDlgItem(this, IDOK)))
        connect(ok, &QAbstractButton::clicked, this, &CQORForLogicDlg::accept);
    if (auto* cancel = qobject_cast<QAbstractButton*>(qor::GetDlgItem(this, IDCANCEL)))
        connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    setFixedSize(size());
}

void CQORForLogicDlg::setValues(int begin, int step, int end)
{
    m_values[0] = begin;
    m_values[1] = step;
    m_values[2] = end;
}

void CQORForLogicDlg::OnInitDialog()
{
    setWindowTitle(language_loadstringa("IDS_STRING_FOR_LOGIC"));
    relabel(this, IDC_STATIC_BEGIN, "ID_TXET_BEGIN_VALUE");
    relabel(this, IDC_STATIC_STEP, "ID_TXET_STEP_VALUE");
    relabel(this, IDC_STATIC_END, "ID_TXET_END_VALUE");
    relabel(this, IDOK, "IDOK");
    relabel(this, IDCANCEL, "IDCANCEL");
    if (!isBuilt()) return;
    for (int i = 0; i < 3; ++i)
        m_fields[i]->setText(QString::number(m_values[i]));
    m_fields[0]->setFocus();
    m_fields[0]->selectAll();
}

void CQORForLogicDlg::showEvent(QShowEvent* event)
{
    // A dialog can be shown more than once; only the first show loads the values, before the
    // window appears.
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

bool CQORForLogicDlg::eventFilter(QObject* watched, QEvent* event)
{
    auto* field = qobject_cast<QLineEdit*>(watched);
    // The null test matters: in an unbuilt dialog m_fields holds nulls, which a failed cast would
    // match.
    if (field && std::find(std::begin(m_fields), std::end(m_fields), field) != std::end(m_fields)) {
        if (event->type() == QEvent::KeyPress && typesNonDigit(static_cast<QKeyEvent*>(event)))
            return true; // digits only
        if (event->type() == QEvent::InputMethod &&
            !isDigits(static_cast<QInputMethodEvent*>(event)->commitString()))
            return true; // nor other text from an input method
        if (event->type() == QEvent::FocusOut) field->setText(forFieldText(field->text()));
    }
    return QDialog::eventFilter(watched, event);
}

void CQORForLogicDlg::accept()
{
    if (!isBuilt()) return QDialog::reject();
    int values[3] = {};
    // All fields are read into a local array first, so a refusal at the third leaves m_values as
    // it was.
    for (int i = 0; i < 3; ++i)
        if (!qor::exchangeIntField(m_fields[i], values[i], INT_MIN, INT_MAX)) return;
    for (int i = 0; i < 3; ++i) {
        m_values[i] = forFieldValue(values[i]);
        m_fields[i]->setText(QString::number(m_values[i]));
    }
    QDialog::accept();
}

} // namespace qor::flow
