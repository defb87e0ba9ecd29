#include "actionlib/widgets/image_cache.h"

#include <QCache>
#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>

#include <mutex>

namespace
{

constexpr qsizetype kCacheBytes = 32 * 1024 * 1024;

// What tells a file's content apart without reading it.
struct FileStamp {
    qint64 size = -1;
    QDateTime modified;
    bool operator==(const FileStamp& other) const { return size == other.size && modified == other.modified; }
};

FileStamp stampOf(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists()) return {};
    return {info.size(), info.lastModified()};
}

struct ImageEntry {
    FileStamp stamp;
    QImage image;
};

struct AnimationEntry {
    FileStamp stamp;
    int maxFrames = 0;
    CachedAnimation animation;
};

std::mutex g_lock;
QCache<QString, ImageEntry> g_images(kCacheBytes);
QCache<QString, AnimationEntry> g_animations(kCacheBytes);

qsizetype costOf(const QImage& image)
{
    return std::max<qsizetype>(1, image.sizeInBytes());
}

} // namespace

QImage CachedImage(const QString& path)
{
    const FileStamp stamp = stampOf(path);
    {
        std::lock_guard<std::mutex> lock(g_lock);
        if (const ImageEntry* e = g_images.object(path); e && e->stamp == stamp) return e->image;
    }
    QImage image(path);
    if (image.isNull() || stamp.size < 0) return image;
    std::lock_guard<std::mutex> lock(g_lock);
    g_images.insert(path, new ImageEntry{stamp, image}, costOf(image));
    return image;
}

CachedAnimation CachedAnimationFrames(const QString& path, int maxFrames)
{
    const FileStamp stamp = stampOf(path);
    {
        std::lock_guard<std::mutex> lock(g_lock);
        if (const AnimationEntry* e = g_animations.object(path);
            e && e->stamp == stamp && e->maxFrames == maxFrames)
            return e->animation;
    }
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
    std::lock_guard<std::mutex> lock(g_lock);
    g_animations.insert(path, new AnimationEntry{stamp, maxFrames, out}, bytes);
    return out;
}
