// The cases of a switch box, in list order, as the switch window edits them. Each case has one
// output port of the same name on the box, so the cases stay distinct and each fits a port name.
#pragma once

#include "flowchart/flowcontrol/boxsettings/block_settings.h"
#include "flowchart/records/logic_payloads.h"

#include <QString>
#include <QStringList>

namespace qor::flow
{

// The length of a port name.
inline constexpr int kMaxCaseLength = 20;

class SwitchSettings : public LogicSettings
{
public:
    using LogicSettings::LogicSettings;

    const QStringList& cases() const { return m_payload.cases; }

    QByteArray data() const { return m_payload.toBytes(); }
    // Replaces the cases with those of a switch payload; false, keeping them, for another payload.
    bool setData(const char* data, int length) { return m_payload.read(data, length); }

    // Each edit takes the text cut to kMaxCaseLength, as the payload holds it (CP936: a character
    // it cannot hold becomes "?"), so that a case reads back as the name of its port. A refused
    // edit changes nothing and reports nothing. An empty case is refused: the payload ends at
    // the first empty text, so the cases after it would be lost on the next load while their
    // ports stayed.

    // A case entered at row (0 to the count; other rows append): refused when empty or when the
    // cases already hold it; otherwise OnCasePortChanged (1, its text).
    bool caseEntered(int row, const QString& text);
    // The case at row given a new text: refused when empty or held by another case (the case
    // keeps its text); otherwise OnCasePortTextChanged (old text, new text) when the text changed.
    bool caseEdited(int row, const QString& text);
    // The case at row deleted: OnCasePortChanged (2, its text); false for a row with no case.
    bool caseDeleted(int row);

    // text as a case holds it: cut, and through the payload's code page.
    static QString caseText(const QString& text);

private:
    records::SwitchPayload m_payload;
};

} // namespace qor::flow
