/*
 * Bounds the numbers of the for fields, stores them as decimal text in the payload and then tells
 * the page. The getters read those texts back through textToInt from the if settings, so a payload
 * loaded with odd text follows its rules.
 */
#include "flowchart/flowcontrol/boxsettings/for_settings.h"

#include "flowchart/flowcontrol/boxsettings/if_settings.h"

#include <algorithm>

namespace qor::flow
{

int forFieldValue(int value)
{
    if (value >= 65536) return 65534;
    return std::max(value, 0);
}

QString forFieldText(const QString& text)
{
    long long v = 0;
    for (qsizetype i = 0; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        v = std::min(1LL << 40, v * 10 + (text[i].unicode() - u'0'));
    // Cutting to 65536 first makes the narrowing to int exact and still lets forFieldValue see an
    // oversized number: 70000 becomes 65536, then 65534.
    return QString::number(forFieldValue(int(std::min<long long>(v, 65536))));
}

int ForSettings::begin() const
{
    return textToInt(m_payload.begin);
}

int ForSettings::step() const
{
    return textToInt(m_payload.step);
}

int ForSettings::end() const
{
    return textToInt(m_payload.end);
}

void ForSettings::apply(int begin, int step, int end)
{
    m_payload.begin = QString::number(forFieldValue(begin));
    m_payload.step = QString::number(forFieldValue(step));
    m_payload.end = QString::number(forFieldValue(end));
    if (m_notify) m_notify->OnLogicDataChanged2(m_nodeId, m_block);
}

} // namespace qor::flow
