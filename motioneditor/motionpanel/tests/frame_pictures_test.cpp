// The frame pictures: the picture made from the 3D view's pixels and its file, the check that
// starts a picture run, the run inside SetData with its progress window, captures of one frame,
// the picture list built from the files, and timer 101 on the steppable clock.
#include "frame_picture_views.h"
#include "motion_panel_fixture.h"

#include "common/testing/manual_clock.h"
#include "motioneditor/motionpanel/load_pic_process_dlg.h"
#include "motioneditor/records/picture_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QProgressBar>

using namespace qor::motion;
using namespace qor::motion::testing;

namespace
{

// The zero defaults double as the answer for a file that is missing, too short or no bitmap, so a
// test that expects 128 fails on such a file without a check of its own.
struct BmpHeader {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
};

// Width, height and bits per pixel as the file's own header gives them.
BmpHeader readBmpHeader(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    // The last field needed, bits per pixel, sits in bytes 28 and 29, so the first 30 bytes are
    // enough and the pixels are never read.
    const QByteArray b = f.read(30);
    if (b.size() < 30 || !b.startsWith("BM")) return {};
    // Numbers in the header are little-endian. The uchar casts keep a byte of 0x80 or more from
    // turning negative: the bytes 80 00 00 00 give 128, where a signed char would give -128.
    const auto u32 = [&](int at) {
        return int(uchar(b[at]) | uchar(b[at + 1]) << 8 | uchar(b[at + 2]) << 16 | uchar(b[at + 3]) << 24);
    };
    // A bitmap stored with its top row first has a negative height, so the sign is dropped and
    // both row orders compare equal to the expected size.
    return {u32(18), std::abs(u32(22)), int(uchar(b[28]) | uchar(b[29]) << 8)};
}

QString pictureFile(int action, int group, int frame)
{
    return qor::records::MotionGroupPictureFolder(action, group) + QStringLiteral("/Frame%1.bmp").arg(frame);
}

// Names are sorted as text, which matches frame order only up to Frame9: Frame10 would come before
// Frame2. A folder that doesn't exist gives an empty list.
QStringList bmpFiles(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.bmp")}, QDir::Files, QDir::Name);
}

// Counts the progress windows shown while it lives.
class ProgressWindowWatch : public QObject
{
public:
    // A filter on the application object sees the events of the widgets too, so the watch needs no
    // pointer to a window that SetData creates and closes by itself.
    ProgressWindowWatch() { qApp->installEventFilter(this); }
    ~ProgressWindowWatch() override { qApp->removeEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Show events are what is counted, so one window hidden and shown again would count twice.
        // Returning false afterwards lets each event go on to its receiver.
        if (event->type() == QEvent::Show && qobject_cast<LoadPicProcessDlg*>(watched)) ++shown;
        return false;
    }
};

// Must give the same text as LoggingRobot3dView::ShowMotorAngles writes, since the tests compare
// whole logs. An empty pose leaves nothing between the two spaces: "show", two spaces, then the
// time.
QString showEntry(const QByteArray& pose, int ms)
{
    return QStringLiteral("show %1 %2").arg(QString::fromLatin1(pose.toHex())).arg(ms);
}

TEST(FramePictureImage, BottomUpPixelsStandUprightAsA128By128TwentyFourBitBmp)
{
    qor::testing::ProgramFolder folder;
    // Only the last of the 200 buffer rows is red. With rows running from the bottom up that is
    // the top of the view, so a picture saved without the flip would have its red row at the
    // bottom.
    std::unique_ptr<unsigned char[]> px(topRowPixels(300, 200, Qt::red, Qt::blue));
    const QImage picture = framePictureFromViewport(px.get(), 300, 200);
    ASSERT_EQ(picture.size(), QSize(128, 128));
    EXPECT_EQ(picture.format(), QImage::Format_RGB888);

    const QString path = framePicturePath(folder.path("Robot/ActionList/Motion7"), 3, 2);
    EXPECT_EQ(path, folder.path("Robot/ActionList/Motion7/Group3/Frame2.bmp"));
    ASSERT_TRUE(saveFramePicture(picture, path));
    const BmpHeader header = readBmpHeader(path);
    EXPECT_EQ(header.width, 128);
    EXPECT_EQ(header.height, 128);
    EXPECT_EQ(header.bitsPerPixel, 24);
    const QImage back = loadFramePicture(path);
    ASSERT_EQ(back.size(), QSize(128, 128));
    // The step of 17 samples eight columns, 0 to 119. About 1.56 source rows fall on each picture
    // row, so pure red in row 0 also shows that the scaling picks pixels: averaging would mix in
    // the blue of the row below.
    for (int x = 0; x < 128; x += 17) {
        EXPECT_EQ(back.pixelColor(x, 0), QColor(Qt::red)) << x;
        EXPECT_EQ(back.pixelColor(x, 127), QColor(Qt::blue)) << x;
    }
}

TEST(FramePictureImage, NoPixelsOrAnEmptySizeMakeNoPicture)
{
    std::unique_ptr<unsigned char[]> px(topRowPixels(4, 4, Qt::red, Qt::blue));
    EXPECT_TRUE(framePictureFromViewport(nullptr, 4, 4).isNull());
    EXPECT_TRUE(framePictureFromViewport(px.get(), 0, 4).isNull());
    EXPECT_TRUE(framePictureFromViewport(px.get(), 4, -1).isNull());
    // A null picture is refused with false, so a caller can pass on the result of
    // framePictureFromViewport and learn of the failure here.
    EXPECT_FALSE(saveFramePicture(QImage(), "/tmp/never.bmp"));
}

TEST(FramePictureImage, MissingOrUnreadableFilesLoadAsNoPicture)
{
    qor::testing::ProgramFolder folder;
    const QString box = folder.path("Robot/ActionList/Motion1");
    const QString garbage = framePicturePath(box, 1, 1);
    QFile f(garbage);
    // Opening a file for writing makes no folders, so the group's folder has to exist by now. The
    // text written next starts with the bitmap signature on purpose: the loader must reject the
    // content, not just the first two bytes.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("BM this is no bitmap");
    f.close();
    EXPECT_TRUE(loadFramePicture(garbage).isNull());
    EXPECT_TRUE(loadFramePicture(framePicturePath(box, 1, 2)).isNull());
    EXPECT_TRUE(loadFramePicture(folder.path("Robot/ActionList")).isNull()); // a folder
}

class PictureRunRule : public MotionPanelFixture
{
};

TEST_F(PictureRunRule, ARunNeedsAnActionIdFramesAndAMissingFolderOfAGroupWithFrames)
{
    addGroup(1, "a", {{1, pose(20, 1)}, {2, pose(20, 2)}});
    addGroup(2, "empty", {});
    addGroup(3, "b", {{1, pose(20, 3)}});
    // Two kinds of data without frames: this manager has no group at all, the next has one group
    // that holds no frame. Neither may start a run.
    qor::records::CActionBlockDataManager none(qor::records::LayerType::Motion);
    qor::records::CActionBlockDataManager onlyEmpty(qor::records::LayerType::Motion);
    auto* empty = new CActionBlockGroupManager;
    empty->id = 4;
    onlyEmpty.AddGroup(empty);

    const QString box12 = boxFolder(12);
    EXPECT_TRUE(needsPictureRun(&data, 12, box12));
    EXPECT_FALSE(needsPictureRun(&data, -1, boxFolder(-1)));
    EXPECT_FALSE(needsPictureRun(nullptr, 12, box12));
    EXPECT_FALSE(needsPictureRun(&none, 12, box12));
    EXPECT_FALSE(needsPictureRun(&onlyEmpty, 12, box12));
    // Without groups the answer is false, not true for want of a missing folder. needsPictureRun
    // therefore can't rest on this check alone and has to rule out data without frames separately,
    // as the expectations above show.
    EXPECT_FALSE(allGroupFoldersExist(&none, box12));

    ASSERT_TRUE(QDir().mkpath(qor::records::MotionGroupPictureFolder(12, 1)));
    // One folder of two is not enough: group 3 still lacks its own, so the run is still needed.
    EXPECT_TRUE(needsPictureRun(&data, 12, box12));
    ASSERT_TRUE(QDir().mkpath(qor::records::MotionGroupPictureFolder(12, 3)));
    // Group 2 holds no frame and never gets a folder: it is left out.
    EXPECT_TRUE(allGroupFoldersExist(&data, box12));
    EXPECT_FALSE(needsPictureRun(&data, 12, box12));
    EXPECT_TRUE(needsPictureRun(&data, 13, boxFolder(13))); // another motion box
    // Box 12 of a handler's chart has folders of its own.
    EXPECT_TRUE(
        needsPictureRun(&data, 12, qor::records::GetExeFolder() + "/Robot/ActionList/Event1/Motion12"));
    // Two frames, none and one: the empty group adds nothing to the count.
    EXPECT_EQ(frameCount(&data), 3);
}

class FramePictures : public MotionPanelFixture
{
protected:
    void SetUp() override
    {
        MotionPanelFixture::SetUp();
        // The panel gets the address of a fixture member, so the view has to outlive the panel's
        // use of it. The base SetUp comes first because the panel must exist by then.
        panel->SetRobot3dView(&view);
    }
    // Groups 1 (frames 1-3) and 2 (frames 1-2), five different poses.
    void addTwoGroups()
    {
        addGroup(1, "wave", {{1, pose(20, 10)}, {2, pose(20, 20)}, {3, pose(20, 30)}});
        addGroup(2, "bow", {{1, pose(20, 40)}, {2, pose(20, 50)}});
    }
    QString actionList() const { return folder.path("Robot/ActionList"); }

    LoggingRobot3dView view;
};

TEST_F(FramePictures, SetDataRendersEveryFrameInOrderWhileTheProgressWindowCounts)
{
    setActionId(12);
    addTwoGroups();
    // With no picture folder left, both groups lack theirs, which is what makes SetData start a
    // run.
    qor::records::DeleteFolder(actionList());
    // What the progress window shows at each capture, and how it ends.
    QList<int> shownDone;
    // -2 is neither Accepted (1) nor Rejected (0), so a finished signal that never came can't pass
    // for a result.
    int finishedWith = -2;
    int finalValue = -1;
    int finalMaximum = -1;
    ProgressWindowWatch watch;
    // SetData returns only when the run is over and the progress window is gone, so the window can
    // be looked at only from inside a read. The hook refers to locals of this test, which live
    // through the whole SetData call.
    view.onCapture([&] {
        LoadPicProcessDlg* progress = panel->ProgressDlg();
        ASSERT_NE(progress, nullptr);
        EXPECT_TRUE(progress->isVisible());
        // Connected at the first read only; otherwise the ten reads would make ten connections.
        // The final numbers are taken in the signal because ProgressDlg() is null once SetData
        // returns.
        if (shownDone.isEmpty())
            QObject::connect(progress, &QDialog::finished, [&, progress](int result) {
                finishedWith = result;
                finalValue = progress->Progress()->value();
                finalMaximum = progress->Progress()->maximum();
            });
        shownDone << progress->Progress()->value();
    });

    panel->SetData(&data, 1);

    QStringList expected;
    for (int g = 1; g <= 2; ++g)
        for (int i = 0; i < data.FindGroup(g)->BlockCount(); ++i) {
            const CActionBlockData* frame = data.FindGroup(g)->BlockAt(i);
            expected << showEntry(frame->extData(), 10) << "capture"
                     << "capture"; // each read twice
        }
    // Comparing the whole log checks the order as well as the number: each pose must reach the
    // view before its own two reads, and group 1 must be done before group 2.
    EXPECT_EQ(view.log(), expected);
    EXPECT_EQ(finishedWith, int(QDialog::Accepted));
    EXPECT_EQ(finalValue, 5);
    EXPECT_EQ(finalMaximum, 5);
    // Five frames, each read twice, make ten calls of the hook.
    EXPECT_EQ(shownDone.size(), 10);
    EXPECT_EQ(watch.shown, 1);
    EXPECT_EQ(panel->ProgressDlg(), nullptr);
    EXPECT_TRUE(panel->PicturesGenerated());

    EXPECT_EQ(bmpFiles(actionList() + "/Motion12/Group1"),
              (QStringList{"Frame1.bmp", "Frame2.bmp", "Frame3.bmp"}));
    EXPECT_EQ(bmpFiles(actionList() + "/Motion12/Group2"), (QStringList{"Frame1.bmp", "Frame2.bmp"}));
    EXPECT_EQ(QDir(actionList()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"Motion12"});
    for (const QString& f : {pictureFile(12, 1, 1), pictureFile(12, 1, 3), pictureFile(12, 2, 2)}) {
        const BmpHeader header = readBmpHeader(f);
        EXPECT_EQ(header.width, 128) << f.toStdString();
        EXPECT_EQ(header.height, 128) << f.toStdString();
        EXPECT_EQ(header.bitsPerPixel, 24) << f.toStdString();
    }
    // The shown group's pictures.
    QListWidget* list = panel->PictureList();
    ASSERT_EQ(list->count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list->item(i)->text(), QString("Index %1").arg(i + 1));
        EXPECT_EQ(list->item(i)->data(Qt::UserRole).toInt(), i + 1);
    }
    EXPECT_EQ(panel->LastPictureItem(), 2);
}

TEST_F(FramePictures, FirstRunCapturesEachFrameOnceBeforeThePicturesCountAsGenerated)
{
    // A capture before any run reads the view once; the run itself sets the flag first.
    setActionId(5);
    addGroup(1, "one", {{1, pose(20, 10)}});
    panel->CaptureFramePicture(1, 1);
    EXPECT_EQ(view.captures(), 1);
    EXPECT_FALSE(panel->PicturesGenerated());
    // Drops the single read above, so the next count covers the run alone: one frame read twice
    // gives 2.
    view.clearLog();

    // A group folder left by the capture above would count as present and could keep SetData from
    // starting the run.
    qor::records::DeleteFolder(actionList());
    panel->SetData(&data, -1);
    EXPECT_EQ(view.captures(), 2);
    view.clearLog();
    panel->CaptureFramePicture(1, 1);
    // The flag stays set after the run, so a single capture now reads the view twice, where the
    // same call read it once before.
    EXPECT_EQ(view.captures(), 2);
}

TEST_F(FramePictures, NoRunWithEveryFolderPresentWithoutABoxOrWithOnlyEmptyGroupsLacking)
{
    addTwoGroups();
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    // The cases build on each other and must keep this order: the second sets the id and makes the
    // folders of groups 1 and 2, and the third needs both still there, so that group 9 is the only
    // one lacking a folder.
    const Case cases[] = {
        {"no box", [&] { qor::records::DeleteFolder(actionList()); }},
        {"both folders present",
         [&] {
             setActionId(12);
             QDir().mkpath(qor::records::MotionGroupPictureFolder(12, 1));
             QDir().mkpath(qor::records::MotionGroupPictureFolder(12, 2));
         }},
        {"only an empty group lacks one",
         [&] {
             setActionId(12);
             auto* empty = new CActionBlockGroupManager;
             empty->id = 9;
             empty->startTime = empty->endTime = 1000;
             data.AddGroup(empty);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        ProgressWindowWatch watch;
        panel->ForgetShownGroup();
        panel->SetData(&data, 1);
        // The log isn't cleared between cases, so a read or a shown pose in one case would fail
        // the later ones too.
        EXPECT_TRUE(view.log().isEmpty()) << view.log().join(", ").toStdString();
        EXPECT_EQ(watch.shown, 0);
        EXPECT_FALSE(panel->PicturesGenerated());
        EXPECT_EQ(panel->ProgressDlg(), nullptr);
    }
    EXPECT_EQ(panel->ActionId(), 12);
    EXPECT_FALSE(QFileInfo::exists(actionList() + "/Motion12/Group9"));
}

TEST_F(FramePictures, WithoutABoxCapturesGoToMotionMinusOne)
{
    addTwoGroups();
    panel->SetData(&data, 1);
    EXPECT_EQ(panel->ActionId(), -1);
    // Group 2 has only frames 1 and 2. The capture doesn't look the frame up: the numbers just
    // name the file, and whatever the view shows is saved.
    panel->CaptureFramePicture(2, 7);
    EXPECT_EQ(readBmpHeader(actionList() + "/Motion-1/Group2/Frame7.bmp").width, 128);
    // No run has taken place without a box, so the generated flag is unset and the capture reads
    // the view once.
    EXPECT_EQ(view.captures(), 1);
}

TEST_F(FramePictures, ABoxOfAHandlersChartCapturesIntoItsOwnFolder)
{
    addTwoGroups();
    setActionId(12, "Event1/Motion12");
    panel->SetData(&data, 1);
    EXPECT_EQ(panel->ActionId(), 12);
    EXPECT_EQ(panel->ActionFolder(), actionList() + "/Event1/Motion12");
    panel->CaptureFramePicture(2, 7);
    EXPECT_EQ(readBmpHeader(actionList() + "/Event1/Motion12/Group2/Frame7.bmp").width, 128);
    // The id is 12 in both places, so this shows that the path comes from the box's own folder and
    // not from the number.
    EXPECT_FALSE(QFileInfo::exists(actionList() + "/Motion12"));
}

TEST_F(FramePictures, AFrameWithoutPoseBytesIsShownAsAnEmptyPoseAndStillPictured)
{
    setActionId(3);
    addGroup(1, "mixed", {{1, pose(20, 10)}, {2, QByteArray()}});
    panel->SetData(&data, -1);
    EXPECT_EQ(view.log(), (QStringList{showEntry(pose(20, 10), 10), "capture", "capture", showEntry({}, 10),
                                       "capture", "capture"}));
    EXPECT_TRUE(QFileInfo::exists(pictureFile(3, 1, 2)));
    // The view was handed length 0.
    const auto poses = view.poses();
    ASSERT_EQ(poses.size(), 2u);
    EXPECT_TRUE(poses[1].frame.isEmpty());
}

TEST_F(FramePictures, CaptureSavesTheViewUprightAndNothingWithoutAViewOrPixels)
{
    // The source ignores the size it is asked for and always hands out 300 x 200 pixels. The
    // viewport must be set to the same size before the capture, or the reported size wouldn't
    // match the buffer.
    view.setPixels([](int, int) { return topRowPixels(300, 200, Qt::red, Qt::white); });
    view.setViewportSize(300, 200);
    panel->CaptureFramePicture(4, 2);
    const QImage saved = loadFramePicture(pictureFile(-1, 4, 2));
    ASSERT_EQ(saved.size(), QSize(128, 128));
    EXPECT_EQ(saved.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(saved.pixelColor(127, 0), QColor(Qt::red));
    EXPECT_EQ(saved.pixelColor(64, 64), QColor(Qt::white));

    // A null source puts the fake's own pixels back in use, so the empty viewport set next decides
    // what the panel gets.
    view.setPixels(nullptr);
    view.setViewportSize(0, 0); // the view hands out no pixels
    panel->CaptureFramePicture(4, 3);
    EXPECT_FALSE(QFileInfo::exists(pictureFile(-1, 4, 3)));

    panel->SetRobot3dView(nullptr);
    panel->CaptureFramePicture(4, 4);
    EXPECT_FALSE(QFileInfo::exists(pictureFile(-1, 4, 4)));
}

TEST_F(FramePictures, PictureListHasAnItemOnlyForFramesWithAReadableFile)
{
    addGroup(1, "wave", {{1, pose(20, 10)}, {2, pose(20, 20)}, {3, pose(20, 30)}, {4, QByteArray()}});
    writePicture(-1, 1, 1, Qt::green);
    writePicture(-1, 1, 4, Qt::green); // a frame without a pose has no item all the same
    QFile garbage(pictureFile(-1, 1, 2));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a picture");
    garbage.close();
    // No action id is set, so there is no run to overwrite the files prepared above. Of the four
    // frames, 2 has an unreadable file, 3 has none and 4 has no pose, which leaves frame 1.
    panel->SetData(&data, 1);
    QListWidget* list = panel->PictureList();
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->data(Qt::UserRole).toInt(), 1);
    EXPECT_EQ(list->item(0)->text(), "Index 1");
    EXPECT_EQ(list->item(0)->icon().pixmap(128, 128).toImage().pixelColor(5, 5), QColor(Qt::green));
}

TEST_F(FramePictures, AFolderThatCannotBeMadeFailsQuietly)
{
    // "Robot/ActionList" is a file: none of the folders below it can be made.
    QFile blocker(actionList());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    setActionId(12);
    addTwoGroups();
    // The run still goes through every frame; no picture is saved and nothing is shown.
    panel->SetData(&data, 1);
    // Five frames read twice: a picture that can't be saved doesn't cut the run short.
    EXPECT_EQ(view.captures(), 10);
    EXPECT_EQ(panel->PictureList()->count(), 0);
    EXPECT_TRUE(QFileInfo(actionList()).isFile());
    panel->CaptureFramePicture(1, 1);
    EXPECT_FALSE(QFileInfo::exists(pictureFile(12, 1, 1)));
}

TEST_F(FramePictures, Timer101CapturesTheFrameEditedLastOnceItsTimeHasPassed)
{
    qor::testing::ManualClock clock;
    addTwoGroups();
    writePictures(2);
    panel->SetData(&data, 2);
    QListWidget* list = panel->PictureList();
    ASSERT_EQ(list->count(), 2);
    int rebuilds = 0;
    // Clearing a QListWidget resets its model, so each rebuild of the list shows up as one reset.
    const QMetaObject::Connection counting =
        QObject::connect(list->model(), &QAbstractItemModel::modelReset, [&] { ++rebuilds; });
    view.setPixels([](int w, int h) { return topRowPixels(w, h, Qt::yellow, Qt::yellow); });

    panel->SetEditFrameId(2);
    panel->StartPictureTimer();
    // The timer is due at exactly 100 ms: nothing may happen at 99, and the one step more must
    // bring both the capture and the rebuild.
    clock.advance(99);
    EXPECT_EQ(view.captures(), 0);
    EXPECT_EQ(rebuilds, 0);
    clock.advance(1);
    EXPECT_EQ(view.captures(), 1);
    EXPECT_EQ(rebuilds, 1);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->icon().pixmap(128, 128).toImage().pixelColor(3, 3), QColor(Qt::yellow));
    // One shot.
    clock.advance(1000);
    EXPECT_EQ(view.captures(), 1);
    EXPECT_EQ(rebuilds, 1);

    // A restart before it fires moves its time on.
    panel->StartPictureTimer();
    clock.advance(60);
    // Restarted at 60 ms, the timer is due at 160. At 120 the first start would already have
    // fired, at 100, yet the count is still 1; the last 40 ms reach 160 and bring the second
    // capture.
    panel->StartPictureTimer();
    clock.advance(60);
    EXPECT_EQ(view.captures(), 1);
    clock.advance(40);
    EXPECT_EQ(view.captures(), 2);
    // The lambda refers to the local rebuilds, while the list belongs to the panel and outlives
    // this function. A reset during teardown would otherwise write to a variable that is gone.
    QObject::disconnect(counting);
}

} // namespace
