// The decoded-picture cache: a file is decoded once while it stays as it was, read again once it
// changed (however it changed, and looked at only then), and never kept when it cannot be read.
#include "actionlib/widgets/image_cache.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <functional>

namespace
{

// A fixed time lets a test change a file's size while its modification time stays the same, or
// move the time by a known amount.
const QDateTime kSomeTime = QDateTime::fromSecsSinceEpoch(1700000000);

// A one-colour picture whose file has the given modification time.
void writePicture(const QString& path, QSize size, QColor colour, const QDateTime& modified = kSomeTime)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path, "PNG"));
    // Saving sets the current time, so the wanted time is written afterwards. ReadWrite opens the
    // file without truncating it, which WriteOnly alone would do.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

TEST(ImageCacheTest, AFileIsDecodedOnceAndReadAgainWhenItChanges)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.png"));
    writePicture(path, QSize(4, 4), Qt::red);
    const qint64 smallSize = QFileInfo(path).size();
    // Holding this image keeps its pixels allocated, so an equal address below means the same
    // decoding and not a new one placed in freed memory.
    const QImage first = CachedImage(path);
    ASSERT_EQ(first.pixel(0, 0), QColor(Qt::red).rgba());
    // The kept picture is handed out again, not a new decoding.
    EXPECT_EQ(CachedImage(path).constBits(), first.constBits());

    // A copy changed by its user leaves the kept one as it is.
    QImage mine = CachedImage(path);
    // The copy shares its pixels with the kept image until fill() detaches it.
    mine.fill(Qt::green);
    EXPECT_EQ(CachedImage(path).pixel(0, 0), QColor(Qt::red).rgba());

    // Another size of file, the same modification time.
    writePicture(path, QSize(40, 40), Qt::blue);
    // Confirms that the size really differs. The time is the same as before, so the size alone has
    // to reveal the change.
    ASSERT_NE(QFileInfo(path).size(), smallSize);
    EXPECT_EQ(CachedImage(path).size(), QSize(40, 40));
    EXPECT_EQ(CachedImage(path).pixel(0, 0), QColor(Qt::blue).rgba());

    // The same size of file, another modification time.
    const qint64 size = QFileInfo(path).size();
    // Now only the time can give the change away: blue and yellow squares of 40 x 40 are expected
    // to encode to the same length, which the next check confirms.
    writePicture(path, QSize(40, 40), Qt::yellow, kSomeTime.addSecs(60));
    ASSERT_EQ(QFileInfo(path).size(), size);
    EXPECT_EQ(CachedImage(path).pixel(0, 0), QColor(Qt::yellow).rgba());

    ASSERT_TRUE(QFile::remove(path));
    EXPECT_TRUE(CachedImage(path).isNull());
}

TEST(ImageCacheTest, AnUnreadableFileIsNotKept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    EXPECT_TRUE(CachedImage(path).isNull());
    EXPECT_TRUE(CachedAnimationFrames(path, 10).frames.empty());

    // The failed reads above must not be remembered for this path. A still picture then counts as
    // an animation of one frame.
    writePicture(path, QSize(3, 3), Qt::red);
    EXPECT_EQ(CachedImage(path).size(), QSize(3, 3));
    const CachedAnimation frames = CachedAnimationFrames(path, 10);
    ASSERT_EQ(frames.frames.size(), 1u);
    EXPECT_EQ(frames.frames[0].pixel(1, 1), QColor(Qt::red).rgba());
}

QByteArray pictureBytes(QColor colour)
{
    QImage image(QSize(4, 4), QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Truncates and refills an existing file under the same name, or creates it. The time is left to
// the file system and so differs from kSomeTime.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

TEST(ImageCacheTest, AKeptPictureIsLookedAtAgainOnlyOnceItsFileChanged)
{
    const struct {
        const char* change;
        std::function<void(const QString& path)> apply;
        // Zero can serve as the mark because the colours used are opaque, so their values are
        // never 0.
        QRgb after; // 0: no picture any more
    } rows[] = {
        {"rewritten in place", [](const QString& p) { writeBytes(p, pictureBytes(Qt::blue)); },
         QColor(Qt::blue).rgba()},
        {"replaced by a rename",
         [](const QString& p) {
             // QSaveFile writes to a temporary file and renames it over the path on commit, so the
             // path then names a different file.
             QSaveFile file(p);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(pictureBytes(Qt::green));
             ASSERT_TRUE(file.commit());
         },
         QColor(Qt::green).rgba()},
        {"only its time changed",
         [](const QString& p) {
             // The content stays red, so only the count of file checks can show that the change
             // was noticed.
             QFile file(p);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_TRUE(file.setFileTime(kSomeTime.addSecs(3600), QFileDevice::FileModificationTime));
         },
         QColor(Qt::red).rgba()},
        {"its folder moved away and another put in its place",
         [](const QString& p) {
             // The picture itself is not touched here; only the folder above it changes. That is
             // why it lies in a subfolder, which can be renamed within the temporary directory.
             const QString folder = QFileInfo(p).absolutePath();
             ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral("-old")));
             ASSERT_TRUE(QDir().mkpath(folder));
             writeBytes(p, pictureBytes(Qt::yellow));
         },
         QColor(Qt::yellow).rgba()},
        {"removed", [](const QString& p) { ASSERT_TRUE(QFile::remove(p)); }, 0},
        {"removed and written again",
         [](const QString& p) {
             ASSERT_TRUE(QFile::remove(p));
             writeBytes(p, pictureBytes(Qt::cyan));
         },
         QColor(Qt::cyan).rgba()},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.change);
        QTemporaryDir dir;
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("item"))));
        const QString path = dir.filePath(QStringLiteral("item/picture.png"));
        writePicture(path, QSize(4, 4), Qt::red);
        const QImage first = CachedImage(path);
        ASSERT_EQ(first.pixel(0, 0), QColor(Qt::red).rgba());
        // Both kinds of lookup are made once before counting starts, so their first reads are not
        // part of the count.
        ASSERT_FALSE(CachedAnimationFrames(path, 10).frames.empty());

        // Unchanged: many lookups, not one look at the file.
        const uint64_t before = ImageCacheFileChecks();
        for (int i = 0; i < 100; ++i) {
            ASSERT_EQ(CachedImage(path).constBits(), first.constBits());
            ASSERT_EQ(CachedAnimationFrames(path, 10).frames.size(), 1u);
        }
        EXPECT_EQ(ImageCacheFileChecks(), before);

        // Changed: the next lookup of each kind looks once and sees the change.
        r.apply(path);
        // An ASSERT inside the lambda leaves only the lambda, so a change that could not be made
        // has to stop the test here.
        if (::testing::Test::HasFatalFailure()) return;
        const QImage now = CachedImage(path);
        const CachedAnimation frames = CachedAnimationFrames(path, 10);
        if (r.after) {
            EXPECT_EQ(now.pixel(0, 0), r.after);
            ASSERT_EQ(frames.frames.size(), 1u);
            EXPECT_EQ(frames.frames[0].pixel(0, 0), r.after);
        } else {
            EXPECT_TRUE(now.isNull());
            EXPECT_TRUE(frames.frames.empty());
        }
        // One look for the image and one for the frames, also when the file is gone.
        EXPECT_EQ(ImageCacheFileChecks(), before + 2);
        // A file that is gone is not kept, so the check for repeated lookups without a look does
        // not apply to it.
        if (!r.after) continue;
        for (int i = 0; i < 10; ++i)
            CachedImage(path);
        EXPECT_EQ(ImageCacheFileChecks(), before + 2) << "kept again";
    }
}

} // namespace
