// The settings of a for box: begin, step and end, as the for window edits them.
#pragma once

#include "flowchart/flowcontrol/boxsettings/block_settings.h"
#include "flowchart/records/logic_payloads.h"

#include <QString>

namespace qor::flow
{

// A value of a for field: 65536 and more become 65534 (65535 stays); below 0 becomes 0.
int forFieldValue(int value);
// The text a for field shows once it loses the focus: its leading digits read as an integer (0
// when there are none), by forFieldValue, in decimal. "12ab" gives "12", "70000" "65534".
QString forFieldText(const QString& text);

class ForSettings : public LogicSettings
{
public:
    using LogicSettings::LogicSettings;

    // Each "0" until set.
    const records::ForPayload& payload() const { return m_payload; }
    // The stored texts as integers (textToInt).
    int begin() const;
    int step() const;
    int end() const;

    QByteArray data() const { return m_payload.toBytes(); }
    // False, keeping the settings, for a payload that is not a for payload.
    bool setData(const char* data, int length) { return m_payload.read(data, length); }

    // The for dialog ended with OK: the three values (by forFieldValue) are stored in decimal and
    // the page hears OnLogicDataChanged2 once.
    void apply(int begin, int step, int end);

private:
    records::ForPayload m_payload;
};

} // namespace qor::flow
