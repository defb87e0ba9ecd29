/*
 * Matches what the pane asked of the robot with what the robot answers, and maps paths the robot
 * names to local ones. AnnouncingEvents notes an announcement or file-list request before it
 * passes the call on, so the note exists by the time a reply arrives on another thread; take() and
 * answered() each use one note up. For files coming from the robot, receivePath() judges the text
 * of the path alone and makeFoldersInside() then checks the result against the folders and links
 * on disk, so a caller needs both, in that order.
 */
#include "app/infopane/announced_files.h"

#include <QDir>
#include <QFileInfo>

namespace qor::infopane
{

namespace
{
QString slashes(QString path)
{
    return path.replace(u'\\', u'/');
}

// The key form for lookups: "C:\fw\.\a.bin" and "C:/fw//a.bin" both become "C:/fw/a.bin". Letter
// case is kept, so names that differ in case do not match.
QString normalised(const QString& path)
{
    return QDir::cleanPath(slashes(path));
}

// An empty folder gives the bare name, since adding a separator would turn "a.bin" into "/a.bin"
// at the root.
QString joined(const QString& folder, const QString& name)
{
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\')) return folder + name;
    return folder + u'/' + name;
}

// Whether path lies inside folder (both canonical, folder without a trailing "/").
bool within(const QString& folder, const QString& path)
{
    // The added "/" keeps "/data/Actions2/x" from counting as inside "/data/Actions".
    return !folder.isEmpty() && !path.isEmpty() && (path == folder || path.startsWith(folder + u'/'));
}
} // namespace

void AnnouncedFiles::add(Kind kind, const QString& folder, const QString& name)
{
    if (name.isEmpty()) return;
    const QString path = joined(folder, name);
    std::lock_guard lock(m_mutex);
    // A multimap, so a file announced twice can be taken twice. The value keeps the announced
    // spelling, which is what the push opens.
    m_files.emplace(std::make_pair(kind, normalised(path)), path);
}

QString AnnouncedFiles::take(Kind kind, const QString& robotPath)
{
    if (robotPath.isEmpty()) return QString();
    std::lock_guard lock(m_mutex);
    const auto it = m_files.find(std::make_pair(kind, normalised(robotPath)));
    if (it == m_files.end()) return QString();
    // Copied before the erase, which destroys the stored string. Only this one entry goes; equal
    // ones stay for later pushes.
    QString path = it->second;
    m_files.erase(it);
    return path;
}

int AnnouncedFiles::count() const
{
    std::lock_guard lock(m_mutex);
    return int(m_files.size());
}

void AnnouncingEvents::RequestWifiList()
{
    if (m_target) m_target->RequestWifiList();
}

void AnnouncingEvents::ConnectWifi(QString text1, QString text2, QString text3, bool flag)
{
    if (m_target) m_target->ConnectWifi(text1, text2, text3, flag);
}

void AnnouncingEvents::RequestSendFile(QString folder, QString fileName, int32_t fileSize,
                                       int32_t messageType)
{
    // Recorded before the call goes on, because the robot's reply comes on another thread and may
    // look for the entry at once.
    m_record.add(AnnouncedFiles::ActionFile, folder, fileName);
    if (m_target) m_target->RequestSendFile(folder, fileName, fileSize, messageType);
}

void FileListRequests::asked(const QString& actionFile)
{
    std::lock_guard lock(m_mutex);
    m_asked.push_back(actionFile);
}

QString FileListRequests::answered()
{
    std::lock_guard lock(m_mutex);
    if (m_asked.empty()) return QString();
    QString oldest = m_asked.front();
    m_asked.pop_front();
    return oldest;
}

void FileListRequests::clear()
{
    std::lock_guard lock(m_mutex);
    m_asked.clear();
}

void AnnouncingEvents::SendString(QString text, int32_t messageType)
{
    // For this message type the text is the action file's name; it is queued before sending so
    // that the answer finds it.
    if (m_lists && messageType == RMT_ACTION_FILE_LIST) m_lists->asked(text);
    if (m_target) m_target->SendString(text, messageType);
}

void AnnouncingEvents::PlayAction(QString actionName)
{
    if (m_target) m_target->PlayAction(actionName);
}

void AnnouncingEvents::DeleteAction(QString actionName)
{
    if (m_target) m_target->DeleteAction(actionName);
}

void AnnouncingEvents::RequestActionList()
{
    if (m_target) m_target->RequestActionList();
}

void AnnouncingEvents::RequestSendHeadFirmware(QString folder, QString fileName, int32_t fileSize,
                                               int32_t messageType)
{
    // Head and chest firmware share one kind, so take() does not tell their announcements apart.
    m_record.add(AnnouncedFiles::Firmware, folder, fileName);
    if (m_target) m_target->RequestSendHeadFirmware(folder, fileName, fileSize, messageType);
}

void AnnouncingEvents::RequestSendChestFirmware(QString folder, QString fileName, int32_t fileSize,
                                                int32_t messageType)
{
    m_record.add(AnnouncedFiles::Firmware, folder, fileName);
    if (m_target) m_target->RequestSendChestFirmware(folder, fileName, fileSize, messageType);
}

void AnnouncingEvents::OnUnused9(QString text1, QString text2, int32_t value1, int32_t value2)
{
    if (m_target) m_target->OnUnused9(text1, text2, value1, value2);
}

void AnnouncingEvents::QueryHeadVersion()
{
    if (m_target) m_target->QueryHeadVersion();
}

void AnnouncingEvents::QueryChestVersion()
{
    if (m_target) m_target->QueryChestVersion();
}

void AnnouncingEvents::SendType48()
{
    if (m_target) m_target->SendType48();
}

void AnnouncingEvents::StopPlay()
{
    if (m_target) m_target->StopPlay();
}

void AnnouncingEvents::SetChargePlay(int32_t on)
{
    if (m_target) m_target->SetChargePlay(on);
}

// With the actions folder "C:/qor/Actions", "\sdcard\actions\wave.qor" gives
// "C:/qor/Actions/sdcard/actions/wave.qor".
QString receivePath(const QString& actionsFolder, const QString& robotPath)
{
    // A robot names its files by absolute paths on its own storage ("/sdcard/actions/wave.qor"):
    // they go below the actions folder as they stand there.
    QString path = slashes(robotPath);
    qsizetype lead = 0;
    while (lead < path.size() && path[lead] == u'/')
        ++lead;
    path.remove(0, lead);
    if (path.isEmpty() || path.endsWith(u'/')) return QString();
    // Tested before cleanPath(), which would fold "a/../b" into "b" and hide the step up. Whole
    // parts are compared, so a name like "a..b" passes.
    for (const QString& part : path.split(u'/')) {
        if (part == QLatin1String("..")) return QString();
    }
    for (const QChar c : path) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return QString();
    }
    const QString relative = QDir::cleanPath(path);
    // A path such as "./." cleans to "." and names no file.
    if (relative.isEmpty() || relative == QLatin1String(".")) return QString();
    QString folder = slashes(actionsFolder);
    if (!folder.endsWith(u'/')) folder += u'/';
    return folder + relative;
}

bool makeFoldersInside(const QString& folder, const QString& path)
{
    // The folder must exist first: canonicalFilePath() answers empty for a missing path, and every
    // check below compares with root.
    QDir().mkpath(folder);
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty()) return false;
    const QFileInfo file(path);
    // Writing to a link would follow it to its target, wherever that lies.
    if (file.isSymLink() || file.isDir()) return false;
    // The nearest level that exists decides where the new ones go.
    QString existing = file.absolutePath();
    while (!QFileInfo::exists(existing)) {
        const QString up = QFileInfo(existing).absolutePath();
        // At the top of the file system a folder is its own parent, so the climb ends here instead
        // of looping.
        if (up == existing) return false;
        existing = up;
    }
    // Checked before anything is made, so a linked folder on the way cannot cause new folders
    // outside root.
    if (!within(root, QFileInfo(existing).canonicalFilePath())) return false;
    if (!QDir().mkpath(file.absolutePath())) return false;
    return within(root, QFileInfo(file.absolutePath()).canonicalFilePath());
}

} // namespace qor::infopane
