// A block's name from its file's path, the program's music folder, the copy of a chosen file
// into it, and the length of audio files measured through Qt Multimedia.
#include "motioneditor/music/music_files.h"
#include "motioneditor/music/music_length.h"

#include "common/testing/program_folder.h"
#include "platform/paths.h"

#include <QDataStream>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace qor::motion;

namespace
{

// A mono 8-bit PCM WAV of ms milliseconds at 8000 samples a second.
void writeWav(const QString& path, int ms)
{
    const int rate = 8000;
    // The product is taken in 64 bits. 12345 ms gives 98760 samples and 49 ms gives 392; at one
    // byte a sample, this is also the size of the data in bytes.
    const quint32 samples = quint32(int64_t(rate) * ms / 1000);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QDataStream out(&file);
    // WAV numbers are little-endian, while QDataStream writes big-endian by default.
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, plus the samples.
    out << quint32(36 + samples);
    out.writeRawData("WAVEfmt ", 8);
    // In order: chunk size, PCM, one channel, sample rate, bytes a second (equal to the rate
    // here), bytes per frame and bits per sample.
    out << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate) << quint16(1)
        << quint16(8);
    out.writeRawData("data", 4);
    out << samples;
    // A square wave that switches between 88 and 168 every 20 samples, which is 200 Hz at this
    // rate.
    for (quint32 i = 0; i < samples; ++i)
        out << quint8(128 + ((i / 20) % 2 ? 40 : -40));
}

void writeText(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Sorted by name, so that comparisons do not depend on the order on disk. A ".part" file left
// behind would show up in this list.
QStringList musicFiles()
{
    return QDir(MusicFolder()).entryList(QDir::Files, QDir::Name);
}

class MusicFolderTest : public ::testing::Test
{
protected:
    // CopyMusicToFolder does not create the folder, so each test starts with one in place.
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(folder.path("Music"))); }
    qor::testing::ProgramFolder folder;
};

} // namespace

TEST(FileNameOfPath, CutsAtTheSeparatorsAsTheBlockNamesNeed)
{
    // The fourth path holds two backslashes in a row: the cut at the first leaves "\b", whose
    // backslash now stands at the start and ends the loop.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\a\\b.mp3", "b.mp3"},
        {"b.mp3", "b.mp3"},
        {"\\b.mp3", "\\b.mp3"},
        {"a\\\\b", "\\b"},
        {"a\\", ""},
        {"x/y/a.mp3", "a.mp3"},
        {"/home/u/歌.wav", "歌.wav"},
        {"", ""},
        {"x/", ""},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(FileNameOfPath(QString::fromUtf8(path)), QString::fromUtf8(name)) << path;
}

TEST_F(MusicFolderTest, TheFolderIsMusicUnderTheProgramFolder)
{
    EXPECT_EQ(MusicFolder(), folder.path("Music"));
}

TEST_F(MusicFolderTest, CopiesKeepEveryFileAndReplaceOneOfTheSameName)
{
    const QString a = folder.scratchPath("a.mp3");
    const QString b = folder.scratchPath("b.wav");
    writeText(a, "first");
    writeText(b, "bee");
    QString error;
    EXPECT_TRUE(CopyMusicToFolder(a, &error));
    EXPECT_TRUE(CopyMusicToFolder(b, &error));
    EXPECT_EQ(musicFiles(), (QStringList{"a.mp3", "b.wav"}));
    // Same name with new contents, so the read below tells a replaced file from one left alone.
    writeText(a, "second");
    EXPECT_TRUE(CopyMusicToFolder(a, &error));
    QFile copied(folder.path("Music/a.mp3"));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), "second");
    // A file already in the folder is left as it is.
    EXPECT_TRUE(CopyMusicToFolder(folder.path("Music/b.wav"), &error));
    EXPECT_EQ(musicFiles(), (QStringList{"a.mp3", "b.wav"}));
}

TEST_F(MusicFolderTest, AMissingFileAPatternOrAMissingFolderIsAFailure)
{
    // Gives both patterns below a file they would match if they were expanded.
    writeText(folder.scratchPath("c.mp3"), "c");
    QString error;
    EXPECT_FALSE(CopyMusicToFolder(folder.scratchPath("gone.mp3"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(CopyMusicToFolder(folder.scratchPath("*.mp3"), &error));
    EXPECT_FALSE(CopyMusicToFolder(folder.scratchPath("?.mp3"), &error));
    EXPECT_TRUE(musicFiles().isEmpty());
    ASSERT_TRUE(QDir(folder.path("Music")).removeRecursively());
    // Cleared because the earlier failures filled it, and old text would satisfy the check below.
    error.clear();
    EXPECT_FALSE(CopyMusicToFolder(folder.scratchPath("c.mp3"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QDir(folder.path("Music")).exists());
}

TEST_F(MusicFolderTest, LengthsAreMeasuredThroughQtMultimedia)
{
    const QString longWav = folder.scratchPath("long.wav");
    const QString shortWav = folder.scratchPath("short.wav");
    const QString text = folder.scratchPath("notes.mp3");
    writeWav(longWav, 12345);
    writeWav(shortWav, 49);
    writeText(text, "this is no audio file at all\n");
    CMediaMusicLength measure;
    const int longMs = measure.LengthMs(longWav);
    // Whole ticks of 50 ms: 12300 to 12349 give 246. The next check narrows the length to within 5
    // ms of 12345.
    EXPECT_EQ(longMs / 50, 246) << longMs;
    EXPECT_NEAR(longMs, 12345, 5);
    const int shortMs = measure.LengthMs(shortWav);
    // A file shorter than one tick comes to 0 ticks, even though it is valid audio.
    EXPECT_EQ(shortMs / 50, 0) << shortMs;
    // Text under an audio extension and a missing file both end in 0 rather than in a separate
    // error.
    EXPECT_EQ(measure.LengthMs(text), 0);
    EXPECT_EQ(measure.LengthMs(folder.scratchPath("missing.wav")), 0);
}
