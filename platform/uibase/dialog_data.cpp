/*
 * Reads whole numbers typed into dialog fields. readDialogInt turns text into an int or into
 * nothing, and exchangeIntField builds on it: a value within the limits is stored, anything else
 * brings up a message and puts the user back in the field with its text selected. The caller's
 * value changes only on success.
 */
#include "platform/uibase/dialog_data.h"

#include "platform/uibase/language.h"
#include "platform/uibase/message_box.h"

#include <QLineEdit>

#include <algorithm>
#include <limits>

namespace qor
{

namespace
{

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

std::optional<int> readDialogInt(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    const qsizetype digitsFrom = i;
    // Far enough past the int range that clamping the sum afterwards is exact.
    constexpr long long kCap = 1LL << 40;
    long long magnitude = 0;
    while (i < n && text[i] >= u'0' && text[i] <= u'9') {
        // Capping at each digit keeps the next multiplication far inside long long, however many
        // digits follow. 99999999999 passes through here and ends as 2147483647 after the clamp.
        magnitude = std::min(kCap, magnitude * 10 + (text[i].unicode() - u'0'));
        ++i;
    }
    // No digit was read: the text is empty, blank or a lone sign.
    if (i == digitsFrom) return std::nullopt;
    while (i < n && isBlank(text[i]))
        ++i;
    if (i != n) return std::nullopt;
    const long long v = negative ? -magnitude : magnitude;
    return int(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool exchangeIntField(QLineEdit* field, int& value, int min, int max)
{
    if (!field) return false;
    const std::optional<int> read = readDialogInt(field->text());
    if (read && *read >= min && *read <= max) {
        value = *read;
        return true;
    }
    const QString message = read ? language_loadstringa("AFX_IDP_PARSE_INT_RANGE").arg(min).arg(max)
                                 : language_loadstringa("AFX_IDP_PARSE_INT");
    MessageBox(field->window(), message, QString(), MB_OK | MB_ICONEXCLAMATION);
    field->setFocus();
    field->selectAll();
    return false;
}

} // namespace qor
