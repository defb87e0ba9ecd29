/*
 * Converts between UTF-8, QString and the ANSI code page; Utf8ToAnsi chains the two single steps
 * through a QString, so its one failing case is malformed UTF-8.
 */
#include "actionlib/web/web_text.h"

#include "platform/text.h"

#include <QStringDecoder>

bool Utf8ToWide(std::string_view utf8, QString* out)
{
    out->clear();
    if (utf8.empty()) return true;
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(QByteArrayView(utf8.data(), qsizetype(utf8.size())));
    // Tested before the assignment, so malformed input leaves the cleared text, not a half-decoded
    // one.
    if (decoder.hasError()) return false;
    *out = std::move(text);
    return true;
}

bool WideToAnsi(const QString& text, std::string* out)
{
    *out = qor::toAnsi(text);
    return true;
}

bool Utf8ToAnsi(std::string_view utf8, std::string* out)
{
    out->clear();
    QString wide;
    if (!Utf8ToWide(utf8, &wide)) return false;
    return WideToAnsi(wide, out);
}

std::string CStringToAnsi(const QString& text)
{
    return qor::toAnsi(text);
}
