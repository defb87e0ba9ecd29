// The settings of an if box: the compared value and the operator, as the if window edits them.
#pragma once

#include "flowchart/flowcontrol/boxsettings/block_settings.h"
#include "flowchart/records/logic_payloads.h"

#include <QString>
#include <QStringList>

namespace qor::flow
{

// The if dialog's operators in display order; an operator index is a position in this list:
// "=", "≠" (U+2260), "<=", ">=", "<", ">".
const QStringList& ifOperators();
// The position of exactly that text in the list; -1 for text that matches no operator.
int ifOperatorIndex(const QString& text);
// Unless the operator is "<=" or ">=", the value must be decimal digits 0 to 9 only (or empty).
bool ifValueAccepted(int operatorIndex, const QString& value);
// The message that refuses a value, in the chosen language.
QString ifValueRefusedText();

// A text read as an integer the way the C library reads one: blanks, a sign, the digits that
// follow; 0 when there are none; a number past the int range reads as the nearest int.
int textToInt(const QString& text);

class IfSettings : public LogicSettings
{
public:
    using LogicSettings::LogicSettings;

    // Value "0" and operator "0" ("=") until set.
    const records::IfPayload& payload() const { return m_payload; }
    QString value() const { return m_payload.value; }
    // The stored operator text as an integer.
    int operatorIndex() const { return textToInt(m_payload.operatorIndex); }

    QByteArray data() const { return m_payload.toBytes(); }
    // False, keeping the settings, for a payload that is not an if payload.
    bool setData(const char* data, int length) { return m_payload.read(data, length); }

    // The if dialog ended with OK. A value that ifValueAccepted refuses changes nothing (false);
    // otherwise value and index are stored and the page hears OnLogicDataChanged once.
    bool apply(int operatorIndex, const QString& value);

private:
    records::IfPayload m_payload;
};

} // namespace qor::flow
