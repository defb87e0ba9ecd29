/*
 * Parses and checks integers typed into one-line fields, and caps the length of multi-line ones.
 * exchangeIntField reads through readDialogInt and then applies the caller's range, while
 * limitText works apart from them through a handler that stays connected as long as the field
 * lives.
 */
#include "uibase/dialog_data.h"

#include "uibase/language.h"
#include "uibase/message_box.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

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
        // Capping at each digit keeps the next multiplication by ten within long long, however
        // many digits follow. "99999999999" stays below the cap and is clamped to 2147483647 at
        // the end.
        magnitude = std::min(kCap, magnitude * 10 + (text[i].unicode() - u'0'));
        ++i;
    }
    // No digit was read, as in "" or "-".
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

void limitText(QPlainTextEdit* field, int maxUnits)
{
    if (!field) return;
    maxUnits = std::max(maxUnits, 0);
    // Removing text emits textChanged again; that nested call finds no excess and returns.
    auto apply = [field, maxUnits] {
        const QString text = field->toPlainText();
        qsizetype excess = text.size() - maxUnits;
        if (excess <= 0) return;
        // What was just put in ends at the cursor: drop its last units, whole characters only.
        QTextCursor cursor = field->textCursor();
        // With a limit of 5, pasting "XYZ" after "ab" in "abcd" gives "abXYZcd": excess 2, cursor
        // 5, so from is 3 and "YZ" goes, leaving "abXcd".
        qsizetype from = std::max<qsizetype>(0, cursor.position() - excess);
        if (from + excess > text.size()) from = text.size() - excess;
        // A cut starting on the second half of a surrogate pair would leave the first half behind.
        // Taking both can leave the field one unit under the limit.
        if (from > 0 && text.at(from).isLowSurrogate()) --from, ++excess;
        cursor.setPosition(int(from));
        cursor.setPosition(int(from + excess), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        field->setTextCursor(cursor);
    };
    if (field->toPlainText().size() > maxUnits) {
        field->moveCursor(QTextCursor::End); // text already there loses its end
        apply();
    }
    QObject::connect(field, &QPlainTextEdit::textChanged, field, apply);
}

} // namespace qor
