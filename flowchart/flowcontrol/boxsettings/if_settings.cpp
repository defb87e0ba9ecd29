/*
 * Holds the operator list, the check of a compared value and the integer reader that the for
 * settings share. An edit passes through ifValueAccepted first; only then are value and operator
 * index stored as text and the page told.
 */
#include "flowchart/flowcontrol/boxsettings/if_settings.h"

#include "uibase/language.h"

#include <algorithm>
#include <limits>

namespace qor::flow
{

const QStringList& ifOperators()
{
    static const QStringList operators = {QStringLiteral("="),  QString(QChar(0x2260)), QStringLiteral("<="),
                                          QStringLiteral(">="), QStringLiteral("<"),    QStringLiteral(">")};
    return operators;
}

int ifOperatorIndex(const QString& text)
{
    return int(ifOperators().indexOf(text));
}

bool ifValueAccepted(int operatorIndex, const QString& value)
{
    if (operatorIndex == 2 || operatorIndex == 3) return true;
    // An empty value passes, since all_of is true for no characters. The range test is used so
    // that digits of other scripts are refused.
    return std::all_of(value.begin(), value.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString ifValueRefusedText()
{
    const QString text = language_loadstringa("IDS_STRING_IF_VALUE_NOT_NUMBER");
    return text.isEmpty() ? QString::fromUtf8("请输入一个数值！") : text; // a language without texts
}

int textToInt(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    bool negative = false;
    // At most one sign is consumed, so "+-5" stops at the minus and reads as 0.
    if (i < n && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    constexpr long long kCap = 1LL << 40; // past the int range, so clamping afterwards is exact
    long long magnitude = 0;
    // Capping at each digit keeps the product far inside long long however many digits follow.
    for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i)
        magnitude = std::min(kCap, magnitude * 10 + (text[i].unicode() - u'0'));
    const long long v = negative ? -magnitude : magnitude;
    return int(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool IfSettings::apply(int operatorIndex, const QString& value)
{
    if (!ifValueAccepted(operatorIndex, value)) return false;
    m_payload.value = value;
    m_payload.operatorIndex = QString::number(operatorIndex);
    // Both fields are stored before this call, because the page may read the payload while it is
    // being told.
    if (m_notify) m_notify->OnLogicDataChanged(m_nodeId, m_block);
    return true;
}

} // namespace qor::flow
