// The decoded-picture cache: a file is decoded once while it stays as it was, read again once it
// changed, and never kept when it cannot be read.
#include "actionlib/widgets/image_cache.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace
{

const QDateTime kSomeTime = QDateTime::fromSecsSinceEpoch(1700000000);

// A one-colour picture whose file has the given modification time.
void writePicture(const QString& path, QSize size, QColor colour, const QDateTime& modified = kSomeTime)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path, "PNG"));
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
    const QImage first = CachedImage(path);
    ASSERT_EQ(first.pixel(0, 0), QColor(Qt::red).rgba());
    // The kept picture is handed out again, not a new decoding.
    EXPECT_EQ(CachedImage(path).constBits(), first.constBits());

    // A copy changed by its user leaves the kept one as it is.
    QImage mine = CachedImage(path);
    mine.fill(Qt::green);
    EXPECT_EQ(CachedImage(path).pixel(0, 0), QColor(Qt::red).rgba());

    // Another size of file, the same modification time.
    writePicture(path, QSize(40, 40), Qt::blue);
    ASSERT_NE(QFileInfo(path).size(), smallSize);
    EXPECT_EQ(CachedImage(path).size(), QSize(40, 40));
    EXPECT_EQ(CachedImage(path).pixel(0, 0), QColor(Qt::blue).rgba());

    // The same size of file, another modification time.
    const qint64 size = QFileInfo(path).size();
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

    writePicture(path, QSize(3, 3), Qt::red);
    EXPECT_EQ(CachedImage(path).size(), QSize(3, 3));
    const CachedAnimation frames = CachedAnimationFrames(path, 10);
    ASSERT_EQ(frames.frames.size(), 1u);
    EXPECT_EQ(frames.frames[0].pixel(1, 1), QColor(Qt::red).rgba());
}

} // namespace
