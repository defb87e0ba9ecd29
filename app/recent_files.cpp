/*
 * Keeps the list in memory between Load() and Save(), without duplicates by exact text comparison
 * and never longer than its fixed size once loaded or added to.
 */
#include "app/recent_files.h"

namespace qor
{
namespace
{
const QString kSection = QStringLiteral("Recent File List");

QString key(int i)
{
    return kSection + QStringLiteral("/File%1").arg(i + 1);
}
} // namespace

void RecentFileList::Load(QSettings& profile)
{
    m_files.clear();
    for (int i = 0; i < m_size; ++i) {
        const QString path = profile.value(key(i)).toString();
        // Gaps close up: with File1 empty and File2 set, File2's path becomes the first entry.
        if (!path.isEmpty() && !m_files.contains(path)) m_files << path;
    }
}

void RecentFileList::Save(QSettings& profile) const
{
    // Visits every slot, not just the filled ones: with 2 files and 4 slots, File3 and File4 are
    // deleted, or removed entries would return at the next Load().
    for (int i = 0; i < m_size; ++i) {
        if (i < m_files.size())
            profile.setValue(key(i), m_files[i]);
        else
            profile.remove(key(i));
    }
    profile.sync();
}

void RecentFileList::Add(const QString& path)
{
    if (path.isEmpty()) return;
    m_files.removeAll(path);
    m_files.prepend(path);
    while (m_files.size() > m_size)
        m_files.removeLast();
}

void RecentFileList::Remove(const QString& path)
{
    m_files.removeAll(path);
}

} // namespace qor
