/*
 * Tests account text by plain character codes and positions, keeping no state between calls.
 */
#include "login/login_rules.h"

namespace
{
bool isAsciiDigit(QChar c)
{
    // QChar::isDigit would also accept digits of other scripts, which these rules exclude.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
bool isAsciiLetterOrDigit(QChar c)
{
    return isAsciiDigit(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}
} // namespace

int CheckPasswordRule(const QString& password)
{
    if (password.size() < 6 || password.size() > 15) return kPasswordLengthError;
    for (QChar c : password)
        if (!isAsciiLetterOrDigit(c)) return kPasswordFormatError;
    return kPasswordAcceptable;
}

bool CheckMailShape(const QString& address)
{
    const qsizetype length = address.size();
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    // A missing "@" gives -1 and a leading one 0, so at <= 0 rejects both.
    if (at <= 0 || at >= length - 1) return false;
    // The "." of the domain: dots in the local part ("first.last@...") are allowed.
    const qsizetype dot = address.indexOf(QLatin1Char('.'), at + 1);
    return dot > at + 1 && dot < length - 1;
}

bool CheckPhoneNumber(const QString& phone)
{
    if (phone.size() != 11) return false;
    for (QChar c : phone)
        if (!isAsciiDigit(c)) return false;
    return true;
}

QString PhoneUserName(const QString& zoneCode, const QString& phone)
{
    return zoneCode + phone;
}
