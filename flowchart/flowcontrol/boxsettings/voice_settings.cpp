/*
 * Takes in a voice payload or an edited text, and reports the edits only.
 */
#include "flowchart/flowcontrol/boxsettings/voice_settings.h"

namespace qor::flow
{

bool VoiceSettings::setData(const char* data, int length)
{
    // Read into a local first, so a refused payload leaves m_payload as it was.
    records::VoicePayload read;
    if (!read.read(data, length) || read.kind != records::Input) return false;
    m_payload = read;
    return true;
}

void VoiceSettings::textChanged(const QString& text)
{
    if (text == m_payload.text) return;
    m_payload.text = text;
    if (m_notify) m_notify->OnVoiceDataChanged(m_nodeId, m_block);
}

} // namespace qor::flow
