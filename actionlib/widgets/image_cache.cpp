#include "actionlib/widgets/image_cache.h"

#include <QCache>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <atomic>
#include <map>
#include <mutex>
#include <set>

#include <sys/inotify.h>
#include <unistd.h>

namespace
{

constexpr qsizetype kCacheBytes = 32 * 1024 * 1024;

std::atomic<uint64_t> g_fileChecks{0};

// What tells a file's content apart without reading it.
struct FileStamp {
    qint64 size = -1;
    QDateTime modified;
    bool operator==(const FileStamp& other) const { return size == other.size && modified == other.modified; }
};

FileStamp stampOf(const QString& path)
{
    ++g_fileChecks;
    const QFileInfo info(path);
    if (!info.exists()) return {};
    return {info.size(), info.lastModified()};
}

// Recursive: dropping an entry releases its watch, which takes the lock again.
std::recursive_mutex g_lock;

// The kernel's change notifications of the kept files. A path is watched while some entry of it
// holds it: its file for any change of the file itself (its bytes, its times or links, also when
// another file is renamed over it; moved or removed), and its folder for being moved or removed.
// The kernel gives one watch to every path of one file or folder.
class ChangeWatch
{
public:
    ChangeWatch() : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

    // Holds path's watches once more; false when it cannot be watched.
    bool hold(const QString& path)
    {
        if (m_fd < 0) return false;
        if (const auto it = m_byPath.find(path); it != m_byPath.end()) {
            ++it->second.users;
            return true;
        }
        const int file = add(path, IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVE_SELF | IN_DELETE_SELF);
        if (file < 0) return false;
        const int folder = add(QFileInfo(path).absolutePath(), IN_MOVE_SELF | IN_DELETE_SELF);
        m_byPath.emplace(path, PathWatch{file, folder, 1});
        m_paths[file].insert(path);
        if (folder >= 0) {
            m_paths[folder].insert(path);
        } else {
            drop(file, path);
            m_byPath.erase(path);
            return false;
        }
        return true;
    }

    void release(const QString& path)
    {
        const auto it = m_byPath.find(path);
        if (it == m_byPath.end() || --it->second.users > 0) return;
        const PathWatch w = it->second;
        m_byPath.erase(it);
        drop(w.file, path);
        drop(w.folder, path);
    }

    // Calls changed(path) for every held path that a waiting notification names, and changedAll()
    // when the kernel had to drop notifications.
    template <class Changed, class ChangedAll> void readChanges(Changed&& changed, ChangedAll&& changedAll)
    {
        if (m_fd < 0) return;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0) return; // nothing waiting (EAGAIN)
            for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                at += ssize_t(sizeof(inotify_event) + e->len);
                if (e->mask & IN_Q_OVERFLOW) {
                    changedAll();
                    continue;
                }
                const auto it = m_paths.find(e->wd);
                if (it == m_paths.end()) continue;          // released already
                const std::set<QString> paths = it->second; // changed() releases watches
                for (const QString& path : paths)
                    changed(path);
            }
        }
    }

private:
    struct PathWatch {
        int file;
        int folder;
        int users;
    };

    int add(const QString& path, uint32_t mask)
    {
        const QByteArray local = QFile::encodeName(path);
        return inotify_add_watch(m_fd, local.constData(), mask | IN_MASK_ADD);
    }
    void drop(int wd, const QString& path)
    {
        const auto it = m_paths.find(wd);
        if (it == m_paths.end()) return;
        it->second.erase(path);
        if (!it->second.empty()) return;
        m_paths.erase(it);
        inotify_rm_watch(m_fd, wd);
    }

    int m_fd;
    std::map<QString, PathWatch> m_byPath;
    std::map<int, std::set<QString>> m_paths; // watch -> the paths that hold it
};

// Never destroyed: entries of the caches release their holds while the program ends.
ChangeWatch& changeWatch()
{
    static auto* watch = new ChangeWatch;
    return *watch;
}

// One entry's hold on its file's watch; inactive when the file cannot be watched.
class WatchHold
{
public:
    WatchHold() = default;
    explicit WatchHold(const QString& path) : m_path(path)
    {
        std::lock_guard<std::recursive_mutex> lock(g_lock);
        m_active = changeWatch().hold(path);
    }
    WatchHold(WatchHold&& other) noexcept : m_path(std::move(other.m_path)), m_active(other.m_active)
    {
        other.m_active = false;
    }
    WatchHold& operator=(WatchHold&&) = delete;
    ~WatchHold()
    {
        if (!m_active) return;
        std::lock_guard<std::recursive_mutex> lock(g_lock);
        changeWatch().release(m_path);
    }
    bool active() const { return m_active; }

private:
    QString m_path;
    bool m_active = false;
};

struct ImageEntry {
    FileStamp stamp;
    QImage image;
    WatchHold watch;
};

struct AnimationEntry {
    FileStamp stamp;
    int maxFrames = 0;
    CachedAnimation animation;
    WatchHold watch;
};

QCache<QString, ImageEntry> g_images(kCacheBytes);
QCache<QString, AnimationEntry> g_animations(kCacheBytes);

qsizetype costOf(const QImage& image)
{
    return std::max<qsizetype>(1, image.sizeInBytes());
}

// Drops the entries whose files changed since the last lookup. Under the lock.
void forgetChangedFiles()
{
    changeWatch().readChanges(
        [](const QString& path) {
            g_images.remove(path);
            g_animations.remove(path);
        },
        [] {
            g_images.clear();
            g_animations.clear();
        });
}

// A kept entry that is still the file's content: watched and not reported changed, or (without
// a watch) of the same size and time. Under the lock; stamp is read only when needed.
template <class Entry> bool stillCurrent(const Entry* e, FileStamp& stamp, bool& stamped, const QString& path)
{
    if (!e) return false;
    if (e->watch.active()) return true;
    if (!stamped) {
        stamp = stampOf(path);
        stamped = true;
    }
    return e->stamp == stamp;
}

} // namespace

QImage CachedImage(const QString& path)
{
    FileStamp stamp;
    bool stamped = false;
    {
        std::lock_guard<std::recursive_mutex> lock(g_lock);
        forgetChangedFiles();
        if (const ImageEntry* e = g_images.object(path); stillCurrent(e, stamp, stamped, path))
            return e->image;
    }
    // Watched before it is read: a change from now on is reported and drops what is read here.
    WatchHold watch(path);
    if (!stamped) stamp = stampOf(path);
    QImage image(path);
    if (image.isNull() || stamp.size < 0) return image;
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    g_images.insert(path, new ImageEntry{stamp, image, std::move(watch)}, costOf(image));
    return image;
}

CachedAnimation CachedAnimationFrames(const QString& path, int maxFrames)
{
    FileStamp stamp;
    bool stamped = false;
    {
        std::lock_guard<std::recursive_mutex> lock(g_lock);
        forgetChangedFiles();
        if (const AnimationEntry* e = g_animations.object(path);
            e && e->maxFrames == maxFrames && stillCurrent(e, stamp, stamped, path))
            return e->animation;
    }
    WatchHold watch(path);
    if (!stamped) stamp = stampOf(path);
    // Every frame with its delay, read once: the delays are the picture's own, whatever the
    // reading took.
    CachedAnimation out;
    QImageReader reader(path);
    qsizetype bytes = 1;
    while (int(out.frames.size()) < maxFrames) {
        const QImage image = reader.read();
        if (image.isNull()) break;
        // Kept in the form a pixmap is made from, so that making one is a plain copy.
        const QImage frame = image.convertToFormat(
            image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        bytes += frame.sizeInBytes();
        out.frames.push_back(frame);
        out.delays.push_back(reader.nextImageDelay());
    }
    if (out.frames.empty() || stamp.size < 0) return out;
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    g_animations.insert(path, new AnimationEntry{stamp, maxFrames, out, std::move(watch)}, bytes);
    return out;
}

uint64_t ImageCacheFileChecks()
{
    return g_fileChecks.load();
}
