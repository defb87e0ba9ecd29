#include "platform/ini.h"

#include "platform/file_write.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <mutex>
#include <optional>

namespace qor
{
namespace
{

std::mutex g_iniMutex;

// The file as lines. Each line keeps its own bytes and line end, so that a write changes only
// the lines it touches: a line that is not valid UTF-8 (a file saved in another code page) or
// that ends differently from the rest comes back exactly as it was read.
struct IniText {
    QStringList lines;      // decoded, for matching names
    QList<QByteArray> raw;  // each line's bytes, without its line end
    QList<QByteArray> ends; // each line's own end; empty for a last line without one
    QByteArray eol = "\n";  // the end of lines this write adds
    bool bom = false;
    bool exists = false;

    void setLine(int i, const QString& text)
    {
        lines[i] = text;
        raw[i] = text.toUtf8();
    }
    void insertLine(int i, const QString& text)
    {
        if (i == lines.size() && i > 0 && ends[i - 1].isEmpty())
            ends[i - 1] = eol; // the old last line gets its end before a new one follows
        lines.insert(i, text);
        raw.insert(i, text.toUtf8());
        ends.insert(i, eol);
    }
    void appendLine(const QString& text) { insertLine(int(lines.size()), text); }
    void removeLines(int begin, int end)
    {
        lines.erase(lines.begin() + begin, lines.begin() + end);
        raw.erase(raw.begin() + begin, raw.begin() + end);
        ends.erase(ends.begin() + begin, ends.begin() + end);
    }
};

IniText readIni(const QString& path)
{
    IniText t;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return t;
    t.exists = true;
    QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        t.bom = true;
        bytes.remove(0, 3);
    }
    if (bytes.contains("\r\n")) t.eol = "\r\n";
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype nl = bytes.indexOf('\n', start);
        QByteArray line = bytes.mid(start, nl < 0 ? -1 : nl - start);
        QByteArray end;
        if (nl >= 0) {
            end = "\n";
            if (line.endsWith('\r')) {
                line.chop(1);
                end = "\r\n";
            }
        }
        t.lines << QString::fromUtf8(line);
        t.raw << line;
        t.ends << end;
        start = nl < 0 ? bytes.size() : nl + 1;
    }
    return t;
}

bool writeIni(const QString& path, const IniText& t)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QByteArray out;
    if (t.bom) out += "\xEF\xBB\xBF";
    for (qsizetype i = 0; i < t.raw.size(); ++i) {
        out += t.raw[i];
        out += t.ends[i];
    }
    return writeWholeFile(path, out);
}

std::optional<QString> sectionName(const QString& line)
{
    QString s = line.trimmed();
    if (s.startsWith(QLatin1Char('[')) && s.contains(QLatin1Char(']')))
        return s.mid(1, s.indexOf(QLatin1Char(']')) - 1).trimmed();
    return std::nullopt;
}

// Key and raw value of a "key=value" line; nothing for comments and other lines.
std::optional<std::pair<QString, QString>> keyValue(const QString& line)
{
    QString s = line.trimmed();
    if (s.isEmpty() || s.startsWith(QLatin1Char(';'))) return std::nullopt;
    int eq = s.indexOf(QLatin1Char('='));
    if (eq < 0) return std::nullopt;
    return std::make_pair(s.left(eq).trimmed(), s.mid(eq + 1).trimmed());
}

bool same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Index range [begin, end) of the lines of a section's body; begin = -1 when absent.
std::pair<int, int> findSection(const QStringList& lines, const QString& section)
{
    int begin = -1;
    for (int i = 0; i < lines.size(); ++i) {
        auto name = sectionName(lines[i]);
        if (!name) continue;
        if (begin >= 0) return {begin, i};
        if (same(*name, section)) begin = i + 1;
    }
    return {begin, int(lines.size())};
}

QString unquote(const QString& v)
{
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) &&
        v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

} // namespace

QString GetPrivateProfileString(const QString& section, const QString& key, const QString& def,
                                const QString& path)
{
    std::lock_guard lk(g_iniMutex);
    IniText t = readIni(path);
    auto [begin, end] = findSection(t.lines, section);
    if (begin < 0) return def;
    for (int i = begin; i < end; ++i) {
        auto kv = keyValue(t.lines[i]);
        if (kv && same(kv->first, key)) return unquote(kv->second);
    }
    return def;
}

int GetPrivateProfileInt(const QString& section, const QString& key, int def, const QString& path)
{
    const QString none = QStringLiteral("\x01none");
    QString v = GetPrivateProfileString(section, key, none, path);
    if (v == none) return def;
    int i = 0;
    bool negative = false;
    if (i < v.size() && (v[i] == QLatin1Char('-') || v[i] == QLatin1Char('+'))) {
        negative = v[i] == QLatin1Char('-');
        ++i;
    }
    long long n = 0;
    for (; i < v.size() && v[i].isDigit() && v[i].unicode() < 128; ++i) {
        n = n * 10 + (v[i].unicode() - '0');
        if (n > 0xFFFFFFFFLL) n = 0xFFFFFFFFLL;
    }
    return int(negative ? -n : n);
}

bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& path)
{
    std::lock_guard lk(g_iniMutex);
    IniText t = readIni(path);
    auto [begin, end] = findSection(t.lines, section);

    if (key.isNull()) {
        if (begin < 0) return true;
        t.removeLines(begin - 1, end);
        return writeIni(path, t);
    }
    if (begin < 0) {
        if (value.isNull()) return true;
        t.appendLine(QStringLiteral("[%1]").arg(section));
        t.appendLine(key + QLatin1Char('=') + value);
        return writeIni(path, t);
    }
    int lastKeyLine = begin - 1;
    for (int i = begin; i < end; ++i) {
        auto kv = keyValue(t.lines[i]);
        if (!kv) continue;
        lastKeyLine = i;
        if (same(kv->first, key)) {
            if (value.isNull())
                t.removeLines(i, i + 1);
            else
                t.setLine(i, kv->first + QLatin1Char('=') + value);
            return writeIni(path, t);
        }
    }
    if (value.isNull()) return true;
    t.insertLine(lastKeyLine + 1, key + QLatin1Char('=') + value);
    return writeIni(path, t);
}

} // namespace qor
