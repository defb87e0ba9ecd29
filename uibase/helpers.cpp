/*
 * Builds paths under the program folder, narrows UTF-16 text to CP936 and passes integer settings
 * to the platform's INI functions. Both path overloads go through one walk that repairs the case
 * of each component, so the fixed-buffer form differs only in its null check and final copy. No
 * result is cached here, and the functions share no state.
 */
#include "uibase/helpers.h"

#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cstring>

namespace
{

// Joins the relative components under base, taking the on-disk spelling of each existing one
// whose case differs.
QString resolveUnder(const QString& base, const QString& relative)
{
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool trailingSlash = rel.endsWith(QLatin1Char('/'));
    const QStringList parts = rel.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path = base;
    bool resolving = true;
    for (int i = 0; i < parts.size(); ++i) {
        QString part = parts[i];
        // The folder is listed only when the exact spelling is missing. With "Robot" on disk,
        // "robot" fails the exists test, matches a listed entry and becomes "Robot". The listing
        // leaves out "." and "..", so those are joined unchanged.
        if (resolving && part != QLatin1String(".") && part != QLatin1String("..") &&
            !QFileInfo::exists(path + QLatin1Char('/') + part)) {
            const QStringList entries =
                QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            auto it = std::find_if(entries.begin(), entries.end(), [&](const QString& e) {
                return e.compare(part, Qt::CaseInsensitive) == 0;
            });
            if (it != entries.end())
                part = *it;
            else
                resolving = false; // nothing below a missing folder exists either
        }
        path += QLatin1Char('/') + part;
    }
    // The split drops empty parts, so a final slash has to be put back: "a//b/" ends as base +
    // "/a/b/".
    if (trailingSlash || parts.isEmpty()) path += QLatin1Char('/');
    return path;
}

} // namespace

QString GetFileNameFromExePath(const QString& relativePath)
{
    return resolveUnder(qor::programDir(), relativePath);
}

void GetFileNameFromExePath(const char16_t* relativePath, char16_t* out, size_t outUnits)
{
    const QString rel = relativePath ? QString::fromUtf16(relativePath) : QString();
    qor::copyToFixed(out, outUnits, GetFileNameFromExePath(rel));
}

int ReadIniInt(const QString& section, const QString& key, int def, const QString& file)
{
    return qor::GetPrivateProfileInt(section, key, def, file);
}

bool WriteIniInt(const QString& section, const QString& key, int value, const QString& file)
{
    return qor::WritePrivateProfileString(section, key, QString::number(value), file);
}

void QOR_W2A(const char16_t* text, char* out, size_t outBytes)
{
    if (!out || outBytes == 0) return;
    const std::string ansi = qor::toAnsi(text ? QString::fromUtf16(text) : QString());
    // Cut on a character boundary: a byte of 0x81..0xFE leads a two-byte character.
    size_t n = 0;
    while (n < ansi.size()) {
        const size_t len = (static_cast<unsigned char>(ansi[n]) >= 0x81 && n + 1 < ansi.size()) ? 2 : 1;
        // One byte stays reserved for the terminator. With outBytes 4 and two two-byte characters,
        // the first fits and the second would need 4 of the 3 usable bytes, so 2 bytes are copied.
        if (n + len > outBytes - 1) break;
        n += len;
    }
    std::memcpy(out, ansi.data(), n);
    out[n] = '\0';
}
