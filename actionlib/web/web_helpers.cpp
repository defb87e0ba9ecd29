/*
 * Small helpers for paths, folders, identifiers, size texts, picture placement and colour texts.
 * They keep no state of their own and report failure through the result: an empty text, a 0 or an
 * empty rectangle. Folder texts made here end in a slash, so a file name can be appended directly.
 */
#include "actionlib/web/web_helpers.h"

#include "platform/paths.h"
#include "uibase/file_dialog.h"

#include <QDir>
#include <QUuid>

#include <algorithm>
#include <cmath>

QString GetModuleDir()
{
    return qor::programDir() + QLatin1Char('/');
}

QString GetPathFileName(const QString& path)
{
    qsizetype at = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    // With no separator the result is empty, not the whole text.
    return at < 0 ? QString() : path.mid(at + 1);
}

QString BrowseForFolder(QWidget* owner, const QString& title)
{
    qor::FileDialogOptions options;
    options.title = title;
    options.rememberAs = QStringLiteral("ActionFolder");
    const QString dir = qor::getExistingFolder(owner, options);
    // Must come before the slash is added, or a cancelled choice would turn into "/".
    if (dir.isEmpty()) return {};
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

QString NewGuidText()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

QString FormatFileSize(int64_t bytes)
{
    // Negative values also leave here and are printed with their sign.
    if (bytes < 1024) return QString::number(bytes);
    if (bytes < 1048576) return QString::asprintf("%.1fK", double(bytes) / 1024);
    if (bytes < 1073741824) return QString::asprintf("%.1fM", double(bytes) / 1048576);
    return QString::number(uint64_t(bytes));
}

double FitRectKeepAspect(const QRect& source, const QRect& target, QRect* out)
{
    const int tw = target.width(), th = target.height();
    // Keeps the divisions below from meeting a zero; the caller gets an empty rectangle at the
    // target's centre.
    if (source.width() <= 0 || source.height() <= 0 || tw <= 0 || th <= 0) {
        if (out) *out = QRect(target.left() + std::max(tw, 0) / 2, target.top() + std::max(th, 0) / 2, 0, 0);
        return 0;
    }
    // The larger ratio wins so that both sides fit: 200 by 100 in 100 by 100 gives max(1, 2) = 2,
    // hence 100 by 50, with 25 free above and below.
    double scale = std::max(double(source.height()) / th, double(source.width()) / tw);
    int sw = int(source.width() / scale);
    int sh = int(source.height() / scale);
    int left = target.left() + (tw - sw) / 2;
    int top = target.top() + (th - sh) / 2;
    int right = target.left() + (tw + sw) / 2;
    int bottom = target.top() + (th + sh) / 2;
    if (out) *out = QRect(left, top, right - left, bottom - top);
    return scale;
}

COLORREF ParseColorText(const QString& text)
{
    // Reads "#" then up to three fields of one or two hexadecimal digits; reading stops at the
    // first field without a digit, and the fields not read stay 0.
    auto hexValue = [](QChar c) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return c.unicode() - '0';
        if (c >= QLatin1Char('A') && c <= QLatin1Char('F')) return c.unicode() - 'A' + 10;
        return -1;
    };
    // Lets hexValue get by with capital letters.
    const QString s = text.toUpper();
    BYTE field[3] = {0, 0, 0};
    if (s.startsWith(QLatin1Char('#'))) {
        qsizetype pos = 1;
        for (BYTE& value : field) {
            int digits = 0;
            // The position is tested before the character is read, so a short text ends the field.
            for (int d; digits < 2 && pos < s.size() && (d = hexValue(s[pos])) >= 0; ++digits, ++pos)
                value = BYTE(value * 16 + d);
            // In "#1G80C4" the first field reads 1, the second meets G and stops everything,
            // giving RGB(1, 0, 0).
            if (digits == 0) break;
        }
    }
    return RGB(field[0], field[1], field[2]);
}

int CreateDirectoryPath(const QString& path)
{
    // mkpath also succeeds for a folder that already exists.
    return !path.isEmpty() && QDir().mkpath(path) ? 1 : 0;
}
