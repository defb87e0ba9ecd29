// The text a voice input box speaks, as the voice window edits it.
#pragma once

#include "flowchart/flowcontrol/boxsettings/block_settings.h"
#include "flowchart/records/logic_payloads.h"

#include <QString>

namespace qor::flow
{

class VoiceSettings : public VoiceBlockSettings
{
public:
    using VoiceBlockSettings::VoiceBlockSettings;

    // "Hello,friend" until set.
    QString text() const { return m_payload.text; }

    // A voice input payload (kind 1); the text travels in CP936.
    QByteArray data() const { return m_payload.toBytes(); }
    // False, keeping the text, for a payload that is not a voice input payload.
    bool setData(const char* data, int length);

    // The window's text changed: stored, and the page hears OnVoiceDataChanged once. Nothing
    // happens when it equals the stored text.
    void textChanged(const QString& text);

private:
    records::VoicePayload m_payload;
};

} // namespace qor::flow
