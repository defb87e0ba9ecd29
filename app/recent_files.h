// The recent-file list of the application profile: section "Recent File List", keys File1 to
// FileN, newest first.
#pragma once

#include <QSettings>
#include <QStringList>

namespace qor
{

class RecentFileList
{
public:
    explicit RecentFileList(int size) : m_size(size) {}

    void Load(QSettings& profile);
    void Save(QSettings& profile) const;
    // Moves (or puts) path to the front; the oldest falls off the end.
    void Add(const QString& path);
    void Remove(const QString& path);
    const QStringList& files() const { return m_files; }
    int size() const { return m_size; }

private:
    int m_size;
    QStringList m_files;
};

} // namespace qor
