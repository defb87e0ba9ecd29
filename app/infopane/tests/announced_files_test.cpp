// The path rules of the pane: which pushes an announcement allows, and where a file the robot
// offers may be written.
#include "app/infopane/announced_files.h"
#include "common/testing/mock_main_program.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using qor::infopane::AnnouncedFiles;

namespace
{

// The tests feed literal paths to the announcement record and to the path functions and compare
// the result, where an empty string stands for a refusal. The record is exercised twice: directly,
// and through an events object that adds an entry and then passes the call on to a mocked frame.
// Incoming robot paths are then judged in two stages, first as text by `receivePath` and then on a
// real temporary folder by `makeFoldersInside`, which has to look at links. Each test builds its
// own record or folder, so none depends on another having run.
TEST(AnnouncedFiles, APushTakesOnlyAnAnnouncedPathOfItsKindOnce)
{
    AnnouncedFiles record;
    record.add(AnnouncedFiles::ActionFile, "/home/u/acts/", "wave.qor");
    // This folder comes without a closing slash and the other two with one; both forms have to
    // give the same joined path, here "/home/u/acts/wave/hello.mp3".
    record.add(AnnouncedFiles::ActionFile, "/home/u/acts/wave", "hello.mp3");
    record.add(AnnouncedFiles::Firmware, "/home/u/fw/", "head.bin");
    // The order of the cases matters because a successful `take` uses its entry up: wave.qor is
    // given out in the fourth case and refused in the fifth. A refusal must use up nothing:
    // head.bin is first asked for as the wrong kind and still has to be there for its own kind
    // later.
    const struct {
        AnnouncedFiles::Kind kind;
        const char* robotPath;
        const char* expected; // empty: refused
    } cases[] = {
        {AnnouncedFiles::ActionFile, "/home/u/acts/passwd", ""},
        {AnnouncedFiles::ActionFile, "/home/u/fw/head.bin", ""}, // a firmware announcement
        {AnnouncedFiles::Firmware, "/home/u/acts/wave.qor", ""}, // an action announcement
        {AnnouncedFiles::ActionFile, "/home/u/acts/./wave.qor", "/home/u/acts/wave.qor"},
        {AnnouncedFiles::ActionFile, "/home/u/acts/wave.qor", ""}, // taken already
        {AnnouncedFiles::ActionFile, "\\home\\u\\acts\\wave//hello.mp3", "/home/u/acts/wave/hello.mp3"},
        {AnnouncedFiles::Firmware, "/home/u/fw/head.bin", "/home/u/fw/head.bin"},
        {AnnouncedFiles::Firmware, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.robotPath);
        EXPECT_EQ(record.take(c.kind, c.robotPath), QString(c.expected));
    }
    // Three entries were added and three cases succeed, so nothing may remain; an entry left here
    // would allow another push later.
    EXPECT_EQ(record.count(), 0);
}

// The strict mock fails on a call without an expectation, so this also shows that nothing extra is
// forwarded. The expected arguments are the ones passed in, unchanged.
TEST(AnnouncedFiles, TheEventsRecordEachAnnouncementBeforeTheFrameHearsIt)
{
    AnnouncedFiles record;
    ::testing::StrictMock<qor::testing::MockIShowOrvelInfoEvent> frame;
    qor::infopane::AnnouncingEvents events(record, &frame);
    // The count is read inside the forwarded call. Reading it afterwards could not tell whether
    // the entry was added before the frame was told or after.
    EXPECT_CALL(frame, RequestSendFile(QString("/a/"), QString("x.qor"), 7, RMT_SEND_ACTION_FILE))
        .WillOnce([&] { EXPECT_EQ(record.count(), 1); });
    EXPECT_CALL(frame, RequestSendHeadFirmware(QString("/f/"), QString("h.bin"), 3, RMT_SEND_HEAD_FIRMWARE));
    EXPECT_CALL(frame,
                RequestSendChestFirmware(QString("/f/"), QString("c.bin"), 4, RMT_SEND_CHEST_FIRMWARE));
    EXPECT_CALL(frame, SendString(QString("wave.qor"), RMT_ACTION_FILE_LIST));
    EXPECT_CALL(frame, SetChargePlay(1));
    events.RequestSendFile("/a/", "x.qor", 7, RMT_SEND_ACTION_FILE);
    events.RequestSendHeadFirmware("/f/", "h.bin", 3, RMT_SEND_HEAD_FIRMWARE);
    events.RequestSendChestFirmware("/f/", "c.bin", 4, RMT_SEND_CHEST_FIRMWARE);
    events.SendString("wave.qor", RMT_ACTION_FILE_LIST);
    events.SetChargePlay(1);
    // Head and chest announcements are both kept under the one Firmware kind, so the path alone
    // tells them apart. The takes also empty the record for the part below.
    EXPECT_EQ(record.take(AnnouncedFiles::Firmware, "/f/h.bin"), "/f/h.bin");
    EXPECT_EQ(record.take(AnnouncedFiles::Firmware, "/f/c.bin"), "/f/c.bin");
    EXPECT_EQ(record.take(AnnouncedFiles::ActionFile, "/a/x.qor"), "/a/x.qor");

    // Without a frame the announcement is still recorded and nothing else happens.
    qor::infopane::AnnouncingEvents alone(record, nullptr);
    alone.RequestSendFile("/a/", "y.qor", 1, RMT_SEND_ACTION_FILE);
    alone.RequestActionList();
    // The three earlier entries are taken, so 1 is y.qor alone. Had SendString, SetChargePlay or
    // RequestActionList left an entry, the count would be higher.
    EXPECT_EQ(record.count(), 1);
}

// Backslashes count as separators, and "." and empty steps drop out, so "a/./b//c.mp3" becomes
// "a/b/c.mp3". A parent step refuses the path even where the result would stay inside, as in
// "a/../x". A path that ends in a slash or comes down to nothing names no file.
TEST(ReceivePath, OnlyRelativePathsWithoutParentStepsLandInTheActionsFolder)
{
    const QString actions = "/prog/Actions/";
    const struct {
        const char* robotPath;
        const char* expected; // empty: refused
    } cases[] = {
        {"wave.qor", "/prog/Actions/wave.qor"},
        {"wave\\wave.qor", "/prog/Actions/wave/wave.qor"},
        {"a/b/c.mp3", "/prog/Actions/a/b/c.mp3"},
        {"a/./b//c.mp3", "/prog/Actions/a/b/c.mp3"},
        {"../../x", ""},
        {"a/../../x", ""},
        {"a/../x", ""},
        {"..\\x", ""},
        {"", ""},
        {"a/", ""},
        {".", ""},
        {"a/\nb", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.robotPath);
        EXPECT_EQ(qor::infopane::receivePath(actions, c.robotPath), QString(c.expected));
    }
}

// Leading separators are dropped and the rest is kept as folders, so "//x/y" lands at "x/y" below
// the folder. The other refusals still hold after that: "/" leaves nothing, and the DEL character
// 0x7f is refused like the line feed above.
TEST(ReceivePath, MendedAbsoluteRobotPathsLandBelowTheActionsFolderInsteadOfFailing)
{
    // A robot names its files by absolute paths on its own storage.
    const QString actions = "/prog/Actions/";
    const struct {
        const char* robotPath;
        const char* expected; // empty: refused
    } cases[] = {
        {"/sdcard/actions/wave.qor", "/prog/Actions/sdcard/actions/wave.qor"},
        {"\\sdcard\\actions\\wave.mp3", "/prog/Actions/sdcard/actions/wave.mp3"},
        {"//x/y", "/prog/Actions/x/y"},
        {"/", ""},
        {"//", ""},
        {"/../x", ""},
        {"/sdcard/../../x", ""},
        {"/sdcard/actions/", ""},
        {"/sdcard/\x7f.qor", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.robotPath);
        EXPECT_EQ(qor::infopane::receivePath(actions, c.robotPath), QString(c.expected));
    }
}

TEST(ReceivePath, EveryMissingLevelIsMadeButNeverThroughALinkOutOfTheFolder)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // The closing slash is part of the string, since the paths below are made by plain appending.
    // The folder itself does not exist yet.
    const QString actions = root.filePath("Actions/");
    const QString outside = root.filePath("outside");
    ASSERT_TRUE(QDir().mkpath(outside));

    // The folder itself is made when missing, and both levels below it.
    EXPECT_TRUE(qor::infopane::makeFoldersInside(actions, actions + "a/b/c.mp3"));
    EXPECT_TRUE(QFileInfo(actions + "a/b").isDir());

    // A link inside that leads out: neither its folders nor a file through it.
    ASSERT_TRUE(QFile::link(outside, actions + "out"));
    EXPECT_FALSE(qor::infopane::makeFoldersInside(actions, actions + "out/x/y.mp3"));
    // The false result alone would not show this: the folder could have been made through the link
    // before the refusal.
    EXPECT_FALSE(QFileInfo::exists(outside + "/x"));
    EXPECT_FALSE(qor::infopane::makeFoldersInside(actions, actions + "out/y.mp3"));
    // A link in the file's own place, and a folder there.
    ASSERT_TRUE(QFile::link(outside + "/target", actions + "a/file.qor"));
    // The link's target does not exist, and `QFileInfo::exists` reports false for such a link. An
    // existence check alone would therefore take the place for free, and a write would create the
    // file outside.
    EXPECT_FALSE(qor::infopane::makeFoldersInside(actions, actions + "a/file.qor"));
    EXPECT_FALSE(qor::infopane::makeFoldersInside(actions, actions + "a/b"));
    // A file where a folder level should be.
    QFile plain(actions + "plain");
    // Opening for writing creates the empty file that now blocks the "plain" level.
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_FALSE(qor::infopane::makeFoldersInside(actions, actions + "plain/x.qor"));
}

} // namespace
