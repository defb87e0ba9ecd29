/*
 * Runs qor::writeWholeFile against real files and judges it by what is left on disk as well as by
 * the returned bool. One test creates a file and then replaces it; the other tries targets that
 * cannot be written. Each test has its own QTemporaryDir, removed when the test ends, so leftovers
 * cannot pass between them.
 */
#include "platform/file_write.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

QByteArray readAll(const QString& path)
{
    // The marker text keeps a file that cannot be opened from passing as an empty one.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

TEST(WriteWholeFile, CreatesAndReplacesKeepingPermissions)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.xml"));
    ASSERT_TRUE(qor::writeWholeFile(path, QByteArray("first, and longer\r\n")));
    EXPECT_EQ(readAll(path), QByteArray("first, and longer\r\n"));

    // Group may read and others may not; the replacement must keep both facts, which the two-bit
    // mask below checks.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    ASSERT_TRUE(qor::writeWholeFile(path, QByteArray("second")));
    EXPECT_EQ(readAll(path), QByteArray("second"));
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther), QFile::ReadGroup);
    // Hidden entries are listed too, so a leftover work file with a dot name would also fail this.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("list.xml")});
}

TEST(WriteWholeFile, FailureLeavesNothingBehind)
{
    QTemporaryDir dir;
    // The target is a folder: the rename cannot replace it.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken")));
    EXPECT_FALSE(qor::writeWholeFile(dir.filePath(QStringLiteral("taken")), QByteArray("x")));
    // The folder is missing.
    EXPECT_FALSE(qor::writeWholeFile(dir.filePath(QStringLiteral("missing/file")), QByteArray("x")));
    // The folder is a plain file.
    ASSERT_TRUE(qor::writeWholeFile(dir.filePath(QStringLiteral("plain")), QByteArray("keep")));
    EXPECT_FALSE(qor::writeWholeFile(dir.filePath(QStringLiteral("plain/file")), QByteArray("x")));
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("plain"))), QByteArray("keep"));

    QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    left.sort();
    EXPECT_EQ(left, (QStringList{QStringLiteral("plain"), QStringLiteral("taken")}));
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("taken"))).isEmpty());
}

} // namespace
