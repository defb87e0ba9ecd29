/*
 * Keeps the case list and the page's ports in step: each edit normalises its text, checks it
 * against the list, changes the list and only then reports.
 */
#include "flowchart/flowcontrol/boxsettings/switch_settings.h"

#include "flowchart/flowcontrol/boxsettings/box_names.h"
#include "platform/text.h"

namespace qor::flow
{

QString SwitchSettings::caseText(const QString& text)
{
    return qor::fromAnsi(qor::toAnsi(cutText(text, kMaxCaseLength)));
}

bool SwitchSettings::caseEntered(int row, const QString& text)
{
    const QString entered = caseText(text);
    QStringList& cases = m_payload.cases;
    // The comparison uses the normalised text, so two inputs that differ only past the cut, or
    // only in characters the code page lacks, count as duplicates.
    if (entered.isEmpty() || cases.contains(entered)) return false;
    if (row < 0 || row > cases.size()) row = int(cases.size());
    cases.insert(row, entered);
    if (m_notify) m_notify->OnCasePortChanged(1, m_nodeId, entered, m_block);
    return true;
}

bool SwitchSettings::caseEdited(int row, const QString& text)
{
    QStringList& cases = m_payload.cases;
    if (row < 0 || row >= cases.size()) return false;
    const QString old = cases.at(row);
    const QString edited = caseText(text);
    // This test has to precede the duplicate check, which would otherwise find the case itself and
    // refuse an unchanged text.
    if (edited == old) return true;
    if (edited.isEmpty() || cases.contains(edited)) return false;
    cases[row] = edited;
    if (m_notify) m_notify->OnCasePortTextChanged(old, m_nodeId, edited, m_block);
    return true;
}

bool SwitchSettings::caseDeleted(int row)
{
    QStringList& cases = m_payload.cases;
    if (row < 0 || row >= cases.size()) return false;
    // The text is taken out before the report, which needs it to name the port, and the page
    // already sees the shortened list.
    const QString old = cases.takeAt(row);
    if (m_notify) m_notify->OnCasePortChanged(2, m_nodeId, old, m_block);
    return true;
}

} // namespace qor::flow
