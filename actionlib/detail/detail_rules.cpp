/*
 * Turns action data and typed text into display strings, icon names and page numbers, with fixed
 * fallbacks.
 */
#include "actionlib/detail/detail_rules.h"

QString FormatDuration(int seconds)
{
    if (seconds < 0) seconds = 0;
    return QString::asprintf("%02d:%02d", seconds / 60, seconds % 60);
}

QString ActionTypeIcon(int type)
{
    switch (type) {
    case 1:
        return QStringLiteral("actbasic.png");
    case 2:
        return QStringLiteral("actmusic.png");
    case 3:
        return QStringLiteral("actstory.png");
    default:
        return {};
    }
}

int ParsePageNumber(const QString& text)
{
    bool ok = false;
    // Digits beyond the range of int also clear ok and give 0.
    const int n = text.trimmed().toInt(&ok, 10);
    return ok ? n : 0;
}
