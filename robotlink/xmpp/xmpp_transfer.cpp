/*
 * Turns file names from the wire into local paths and announcement texts, and gathers received
 * chunks into a file or a list of app names. A transfer starts with begin(), takes chunks through
 * add() until the announced size is reached, and then leaves its result in m_buffer or, for the
 * app list, in m_appNames. The next begin() discards whatever is left.
 */
#include "robotlink/xmpp/xmpp_transfer.h"

#include "platform/paths.h"
#include "platform/text.h"
#include "robotlink/xmpp/app_info_record.h"

#include <QStringList>

#include <algorithm>

namespace xmpptransfer
{

namespace
{

QString cutUnits(QString s, int units)
{
    if (s.size() > units) {
        s.truncate(units);
        // A cut inside a surrogate pair would leave half a character: with a limit of 100 and a
        // pair at units 100 and 101, 99 units remain.
        if (!s.isEmpty() && s.back().isHighSurrogate()) s.chop(1);
    }
    return s;
}

// The folder without its closing separators.
QString trimmedFolder(const QString& folder)
{
    QString f = folder;
    while (!f.isEmpty() && (f.endsWith(u'/') || f.endsWith(u'\\')))
        f.chop(1);
    return f;
}

} // namespace

QString nameFromWire(const std::string& utf8)
{
    return cutUnits(qor::fromUtf8(utf8), kMaxNameUnits);
}

std::string announcedName(const QString& folder, const std::string& fileNameUtf8)
{
    // The test is case-sensitive. Folder "D:/Music/Dance/" with "a.mp3" gives "Dance\a.mp3"; a
    // folder without separators makes cut -1 and is taken whole.
    if (!nameFromWire(fileNameUtf8).contains(QStringLiteral(".mp3"))) return fileNameUtf8;
    const QString f = trimmedFolder(folder);
    const qsizetype cut = std::max(f.lastIndexOf(u'/'), f.lastIndexOf(u'\\'));
    const QString last = f.mid(cut + 1);
    return qor::toUtf8(last) + "\\" + fileNameUtf8;
}

QString outgoingPath(const QString& folder, const std::string& fileNameUtf8)
{
    return trimmedFolder(folder) + u'/' + nameFromWire(fileNameUtf8);
}

bool isSafeReceivedName(const QString& name)
{
    if (name.isEmpty() || name.contains(QChar(u'\0'))) return false;
    if (name.startsWith(u'/') || name.startsWith(u'\\')) return false;
    if (name.size() >= 2 && name[1] == u':' && name[0].isLetter()) return false;
    QString normal = name;
    // With one kind of separator, "a\..\b" splits into "a", ".." and "b" and is refused.
    normal.replace(u'\\', u'/');
    for (const QString& part : normal.split(u'/')) {
        if (part == QStringLiteral("..") || part == QStringLiteral(".")) return false;
    }
    return !normal.endsWith(u'/');
}

QString receivedFilePath(const QString& name)
{
    if (!isSafeReceivedName(name)) return QString();
    QString normal = name;
    normal.replace(u'\\', u'/');
    return qor::programPath(QStringLiteral("Actions/") + normal);
}

std::optional<QString> appNameOfGroup(const uint8_t* data, size_t size)
{
    const auto info = robotwire::readRobotAppInfo(data, size);
    if (!info) return std::nullopt;
    return qor::fromAnsi(std::string_view(info->appName.constData(), size_t(info->appName.size())));
}

void IncomingTransfer::begin(int32_t size, const std::string& nameUtf8)
{
    m_name = nameFromWire(nameUtf8);
    m_appList = m_name.compare(QLatin1String(kAppListName), Qt::CaseInsensitive) == 0;
    m_expected = size;
    // Size 0 is active too and completes with an empty chunk.
    m_active = size >= 0;
    m_received = 0;
    m_groupBytes = 0;
    m_groupId = 1;
    m_buffer.clear();
    m_appNames.clear();
}

IncomingTransfer::Result IncomingTransfer::add(int32_t hash, const uint8_t* data, size_t size)
{
    if (!m_active) return Result::Ignored;
    // Summed in 64 bits, so a size near the int32_t limit does not overflow. After a refusal the
    // transfer stays open.
    if (m_received + int64_t(size) > int64_t(m_expected)) return Result::Refused;
    // A change of hash closes a group. With 300 bytes announced, chunks of 100 and 50 bytes under
    // hash 1 form one app; 150 bytes under hash 2 first unpack that group, then complete the list
    // with the second.
    if (m_appList && hash != m_groupId) {
        // A new group begins: the previous one, whatever its size, is one app.
        endGroup();
        m_groupId = hash;
    }
    m_buffer.insert(m_buffer.end(), data, data + size);
    m_received += int64_t(size);
    m_groupBytes += int64_t(size);
    if (m_received < int64_t(m_expected)) return Result::Taken;
    m_active = false;
    if (!m_appList) return Result::FileComplete;
    endGroup();
    m_groupId = 1;
    m_received = 0;
    return Result::ListComplete;
}

void IncomingTransfer::endGroup()
{
    // A group that does not unpack is left out, and the list goes on.
    if (m_groupBytes > 0) {
        if (auto name = appNameOfGroup(m_buffer.data(), m_buffer.size()))
            m_appNames.push_back(std::move(*name));
    }
    m_buffer.clear();
    m_groupBytes = 0;
}

std::vector<QString> IncomingTransfer::takeAppNames()
{
    std::vector<QString> names;
    names.swap(m_appNames);
    return names;
}

} // namespace xmpptransfer
