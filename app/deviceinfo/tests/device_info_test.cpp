// The device information page against a mocked pane event sink and a real transfer queue: its
// controls and layout, the version buttons, the firmware requests with their rows and the 25 s
// progress windows on the steppable clock, the charge-play switch, and the keys that never close
// the page.
#include "app/deviceinfo/device_info_dlg.h"
#include "app/deviceinfo/update_software_progress_dlg.h"
#include "app/transferqueue/download_list_dlg.h"
#include "app/listctrlex/list_ctrl_ex.h"
#include "common/robot_records.h"
#include "common/testing/manual_clock.h"
#include "common/testing/mock_main_program.h"
#include "common/testing/program_folder.h"
#include "platform/message.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace
{

using qor::testing::MockIShowOrvelInfoEvent;
using ::testing::_;
using ::testing::InSequence;
using ::testing::InvokeWithoutArgs;
using ::testing::StrictMock;

// Expected captions are looked up by name at run time, so the tests hold no wording of their own.
// A name that looks up as empty would match an empty caption, so the captions test also checks
// that none is empty.
QString text(const char* name)
{
    return language_loadstringa(name);
}

// What stood when a progress window came up.
struct WindowSeen {
    // The test's look callback fills in the two counts. The driver adds the window's text and bar
    // state afterwards, so a callback may leave those at their defaults.
    int requests = 0;
    int rows = 0;
    QString text;
    bool busyBarShown = false;
};

// Ends every progress window as its timer would: once it is up, records what stood then and
// steps the clock through the page's 25 s, checking that the window stays until the last
// millisecond.
class ProgressWindowDriver
{
public:
    // Set the driver up before pressing an upload button: the click returns only after the last
    // modal progress window has ended, and this poll, running inside the window's event loop, is
    // what ends them. The page and the clock are held by reference and must outlive the driver.
    ProgressWindowDriver(CDeviceInfoDlg& page, qor::testing::ManualClock& clock,
                         std::function<WindowSeen()> look)
    {
        QObject::connect(&m_poll, &QTimer::timeout, [&page, &clock, look, this] {
            CUpdateSoftwareProgressDlg& window = page.progressWindow();
            // Ticks that come before the window is up, or while something else is modal, do
            // nothing. Without this the clock could be stepped before the page's timer had
            // started.
            if (!window.isVisible() || QApplication::activeModalWidget() != &window) return;
            // Taken before the clock moves, so the counts are those from the moment the window
            // came up and not from a later file.
            WindowSeen seen = look();
            seen.text = window.busyText();
            QProgressBar* bar = window.progressBar();
            // A Qt progress bar with its minimum and maximum both 0 shows a busy indicator without
            // a percentage.
            seen.busyBarShown = bar && bar->isVisible() && bar->maximum() == 0;
            seen_.push_back(seen);
            // Two steps pin the exact end: at 24,999 ms the window must still be up, and the 1 ms
            // after it reaches 25,000 and must close it. A single step of 25,000 would also accept
            // a window that closed too early.
            clock.advance(CDeviceInfoDlg::kTimerProgressMs - 1);
            stayedUntilLastMs_.push_back(window.isVisible());
            clock.advance(1);
            endedAtTimer_.push_back(!window.isVisible());
        });
        // This is a Qt timer on real time, so it goes on ticking while the steppable clock stands
        // still.
        m_poll.start(5);
    }

    // The three vectors grow together by one entry per window, so index i means the same window in
    // each and the size is the number of windows that came up.
    std::vector<WindowSeen> seen_;
    std::vector<bool> stayedUntilLastMs_;
    std::vector<bool> endedAtTimer_;

private:
    // Declared last, so it is destroyed first: the lambda that writes to the vectors is
    // disconnected before they go.
    QTimer m_poll;
};

// Members are destroyed in reverse order, so the host goes first and deletes the page while the
// queue, the event sink and the clock it uses still exist. Keep the host declared after those
// three.
class DeviceInfoTest : public qor::testing::UiTest
{
protected:
    // Create() comes before the layout and the clicks, because the page has no controls until
    // then. The host must be shown as well, since a child of a hidden parent reports itself as not
    // visible and the visibility checks would then mean nothing.
    void SetUp() override
    {
        ASSERT_TRUE(queue.hasWindow());
        page = new CDeviceInfoDlg;
        ASSERT_TRUE(page->Create(&host));
        page->SetEvents(&events);
        page->SetTransferQueue(&queue);
        host.resize(300, 420);
        // The host has no layout that would size its child, so the page is given the host's 300 by
        // 420 area by hand.
        page->setGeometry(host.rect());
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // A firmware file of size bytes in a folder of the test's own.
    QString firmware(const QString& name, int size)
    {
        // Makes a file whose length is what matters: the tests compare it with the size in the
        // request and in the row, and the fill byte is never checked. The file is closed when f
        // goes out of scope, so all its bytes are written before the page opens it.
        const QString dir = folder.scratchPath("firmware");
        QDir().mkpath(dir);
        QFile f(dir + "/" + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, '\x5a'));
        return f.fileName();
    }
    // Ends in a slash because the request carries the folder in that form, apart from the bare
    // file name.
    QString firmwareFolder() { return folder.scratchPath("firmware") + "/"; }

    int rows() const { return queue.list()->GetItemCount(); }
    // Checks one row in full: the whole path as its name, the download type, the file's size in
    // bytes as the progress maximum, and the state caption, which is the waiting one unless the
    // test names another.
    void expectRow(int r, const QString& path, int size,
                   const char* stateName = "IDS_LIBSHOW_DOWNLOADLISTDLG_TOBEDOWNLOAD")
    {
        ListCtrlEx::CListCtrlEx* list = queue.list();
        EXPECT_EQ(list->GetItemText(r, CDownloadListDlg::kColName), path);
        EXPECT_EQ(list->GetItemText(r, CDownloadListDlg::kColType),
                  text("IDS_LIBSHOW_DOWNLOADLISTDLG_DOWNLOAD"));
        EXPECT_EQ(list->GetCellInfo(r, CDownloadListDlg::kColProgress).progressMax, DWORD(size));
        EXPECT_EQ(list->GetItemText(r, CDownloadListDlg::kColState), text(stateName));
    }

    // Pairs the caller's request count with the rows standing right now. Tests that do not examine
    // the count pass a constant.
    WindowSeen look(int requests) const { return {requests, rows(), {}}; }

    qor::testing::ManualClock clock;
    // A strict mock fails the test on a call that has no expectation. Tests that set none
    // therefore also prove that the robot was asked for nothing.
    StrictMock<MockIShowOrvelInfoEvent> events;
    CDownloadListDlg queue;
    QWidget host;
    CDeviceInfoDlg* page = nullptr; // the host's child
};

TEST_F(DeviceInfoTest, CaptionsComeFromTheirNamesAndTheToolControlsStartHidden)
{
    const struct {
        int id;
        const char* name;
        bool shown;
    } controls[] = {
        {CDeviceInfoDlg::IDC_BUTTON_HEAD_VER, "IDC_BUTTON_HEAD_VER", true},
        {CDeviceInfoDlg::IDC_BUTTON_UPDATE_HEAD_SOFTS, "IDC_BUTTON_UPDATE_HEAD_SOFTS", true},
        {CDeviceInfoDlg::IDC_BUTTON_CHES_VER, "IDC_BUTTON_CHES_VER", true},
        {CDeviceInfoDlg::IDC_BUTTON_UPDATE_CHES_SOFTS, "IDC_BUTTON_UPDATE_CHES_SOFTS", true},
        {CDeviceInfoDlg::IDC_BUTTON_UPDATE_SYSTEM, "IDC_BUTTON_UPDATE_SYSTEM", false},
        {CDeviceInfoDlg::IDC_BUTTON_UPDATE_KERNEL, "IDC_BUTTON_UPDATE_KERNEL", false},
        {CDeviceInfoDlg::IDC_BUTTON_UPDATE_RAMDISK, "IDC_BUTTON_UPDATE_RAMDISK", false},
        {CDeviceInfoDlg::IDC_BUTTON_FORMAT, "IDC_BUTTON_FORMAT", false},
        {CDeviceInfoDlg::IDC_BUTTON_ENTER_FASTBOOT_MODE, "IDC_BUTTON_ENTER_FASTBOOT_MODE", false},
        {CDeviceInfoDlg::IDC_BUTTON_RESTART, "IDC_BUTTON_RESTART", false},
        {CDeviceInfoDlg::IDC_BTN_OPEN_CHARGE_PLAY, "IDC_BTN_OPEN_CHARGE_PLAY", false},
    };
    // The list covers both kinds of control: the four board buttons must be visible, while the
    // tool buttons and the charge-play switch must exist with their captions but stay hidden.
    for (const auto& c : controls) {
        SCOPED_TRACE(c.name);
        auto* b = qobject_cast<QAbstractButton*>(page->item(c.id));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), text(c.name));
        EXPECT_FALSE(b->text().isEmpty());
        EXPECT_EQ(b->isVisible(), c.shown);
    }
    auto* bar = qobject_cast<QProgressBar*>(page->item(CDeviceInfoDlg::IDC_PROGRESS));
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(bar->maximum(), 0); // a marquee
    EXPECT_TRUE(qobject_cast<QGroupBox*>(page->item(CDeviceInfoDlg::IDC_GROUP))->isVisible());
}

TEST_F(DeviceInfoTest, SizeChangeLaysTheBoardButtonsOutInTheGroupAndLeavesTheHiddenOnesAlone)
{
    QWidget* restart = page->item(CDeviceInfoDlg::IDC_BUTTON_RESTART);
    const QRect restartBefore = restart->geometry();
    // The template's size, wider where a caption needs it; one width for the four.
    const QSize button = page->button(CDeviceInfoDlg::IDC_BUTTON_UPDATE_CHES_SOFTS)->size();
    const QSize templated = qor::dluToPixels(QRect(0, 0, 57, 14)).size();
    // The height is exactly the template's 14 dialog units, but the width is only a lower bound,
    // because a long caption may widen the buttons.
    EXPECT_EQ(button.height(), templated.height());
    EXPECT_GE(button.width(), templated.width());

    page->resize(320, 500);
    const int w = button.width(), h = button.height();
    // The group box starts 6 pixels above the page and ends at its bottom edge: -6 + 506 = 500.
    EXPECT_EQ(page->item(CDeviceInfoDlg::IDC_GROUP)->geometry(), QRect(0, -6, 320, 506));
    // The second column starts at the left margin, one button and a gap of 10: 12 + w + 10 = w +
    // 22. The second row starts at the top offset, one button and a gap of 15: 15 + h + 15 = h +
    // 30.
    const struct {
        int id;
        QPoint at;
    } places[] = {{CDeviceInfoDlg::IDC_BUTTON_HEAD_VER, {12, 15}},
                  {CDeviceInfoDlg::IDC_BUTTON_UPDATE_HEAD_SOFTS, {w + 22, 15}},
                  {CDeviceInfoDlg::IDC_BUTTON_CHES_VER, {12, h + 30}},
                  {CDeviceInfoDlg::IDC_BUTTON_UPDATE_CHES_SOFTS, {w + 22, h + 30}}};
    for (const auto& p : places) {
        SCOPED_TRACE(p.id);
        QPushButton* b = page->button(p.id);
        EXPECT_EQ(b->geometry(), QRect(p.at, button));
        EXPECT_TRUE(b->isVisible());
        // The caption with 6 pixels to spare must fit in the button, or it would be cut off.
        EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()) + 6, b->width()) << qPrintable(b->text());
        // The group box under them takes no clicks.
        EXPECT_EQ(page->childAt(b->geometry().center()), b);
    }
    EXPECT_EQ(restart->geometry(), restartBefore);
    EXPECT_FALSE(restart->isVisible());
}

TEST_F(DeviceInfoTest, MendedAPageTooNarrowForTwoButtonsStacksThemWholeAndSaysHowNarrowItMayGo)
{
    const QSize button = page->button(CDeviceInfoDlg::IDC_BUTTON_UPDATE_CHES_SOFTS)->size();
    // Side by side takes 12 + w + 10 + w + 12 = 2w + 34 pixels, and a single column 12 + w + 12 =
    // w + 24. With w = 100 that is 234 and 124, so the loop tries 233, one pixel short of two
    // columns, and 124, the narrowest page that still holds a whole button.
    const int w = button.width(), h = button.height();
    // Two side by side need both, the gap and a margin on each side.
    for (int cx : {2 * w + 33, w + 24}) {
        SCOPED_TRACE(cx);
        page->resize(cx, 400);
        // Each row lies h + 15 below the one before. With h = 20 the tops are 15, 50, 85 and 120.
        // The head board's two buttons come first, then the chest board's.
        const struct {
            int id;
            QPoint at;
        } places[] = {{CDeviceInfoDlg::IDC_BUTTON_HEAD_VER, {12, 15}},
                      {CDeviceInfoDlg::IDC_BUTTON_UPDATE_HEAD_SOFTS, {12, h + 30}},
                      {CDeviceInfoDlg::IDC_BUTTON_CHES_VER, {12, 2 * h + 45}},
                      {CDeviceInfoDlg::IDC_BUTTON_UPDATE_CHES_SOFTS, {12, 3 * h + 60}}};
        for (const auto& p : places) {
            SCOPED_TRACE(p.id);
            QPushButton* b = page->button(p.id);
            EXPECT_EQ(b->geometry(), QRect(p.at, button));
            EXPECT_TRUE(page->rect().contains(b->geometry()));
            EXPECT_EQ(page->childAt(b->geometry().center()), b);
        }
    }
    // Exactly enough width brings the two columns back, which also shows that stacking is undone
    // when the page grows again.
    page->resize(2 * w + 34, 400);
    EXPECT_EQ(page->button(CDeviceInfoDlg::IDC_BUTTON_UPDATE_HEAD_SOFTS)->pos(), QPoint(w + 22, 15));
    EXPECT_EQ(page->minimumSizeHint().width(), w + 24);
}

TEST_F(DeviceInfoTest, SizeChangeBeforeTheControlsExistChangesNothing)
{
    QWidget parent; // outlives the page it will hold
    // The page is on the stack here. A parent destroyed before it would try to delete it as its
    // child, so the parent has to be declared first.
    CDeviceInfoDlg early;
    // Qt holds back the resize event of a hidden widget until it is shown, so the handler is also
    // called directly to be sure that it runs without controls.
    early.OnSize(400, 300);
    early.resize(400, 300);
    EXPECT_FALSE(early.hasWindow());
    EXPECT_TRUE(early.findChildren<QPushButton*>().isEmpty());

    // Made afterwards, the controls stand where the template puts them until the next change.
    ASSERT_TRUE(early.Create(&parent));
    const QRect templated = qor::dluToPixels(QRect(8, 144, 57, 14));
    const QRect made = early.button(CDeviceInfoDlg::IDC_BUTTON_HEAD_VER)->geometry();
    // Only the position and height are compared, as the width may already have been stretched to
    // fit the captions.
    EXPECT_EQ(made.topLeft(), templated.topLeft());
    EXPECT_EQ(made.height(), templated.height());
    EXPECT_FALSE(early.Create(&parent)); // one window only
}

TEST_F(DeviceInfoTest, VersionButtonsAskTheRobotOnceEach)
{
    EXPECT_CALL(events, QueryHeadVersion()).Times(1);
    EXPECT_CALL(events, QueryChestVersion()).Times(1);
    QTest::mouseClick(page->button(CDeviceInfoDlg::IDC_BUTTON_HEAD_VER), Qt::LeftButton);
    QTest::mouseClick(page->button(CDeviceInfoDlg::IDC_BUTTON_CHES_VER), Qt::LeftButton);
    ::testing::Mock::VerifyAndClearExpectations(&events);

    page->SetEvents(nullptr); // not wired: nothing to ask, nothing breaks
    // The expectations were cleared above, so a call that still reached the strict mock would fail
    // the test.
    QTest::mouseClick(page->button(CDeviceInfoDlg::IDC_BUTTON_HEAD_VER), Qt::LeftButton);
    QTest::mouseClick(page->button(CDeviceInfoDlg::IDC_BUTTON_CHES_VER), Qt::LeftButton);
}

TEST_F(DeviceInfoTest, ThreeHeadFilesAreRequestedQueuedAndWaitedForOneAfterAnother)
{
    // The names are out of alphabetical order, so a page that sorted its files would break the
    // sequence below. One name holds a space, and 70000 is more than a 16-bit size could carry.
    const QStringList paths = {firmware("head_b.bin", 300), firmware("head_a.bin", 70000),
                               firmware("head c.bin", 1)};
    const std::vector<std::pair<QString, int>> files = {
        {"head_b.bin", 300}, {"head_a.bin", 70000}, {"head c.bin", 1}};
    int requests = 0;
    {
        // Expectations made while this object lives must be met in the order they are written. The
        // order still holds after the block ends.
        InSequence order; // the chooser's order, each with its folder ending in "/"
        for (int i = 0; i < 3; ++i) {
            EXPECT_CALL(events, RequestSendHeadFirmware(firmwareFolder(), files[i].first, files[i].second,
                                                        RMT_SEND_HEAD_FIRMWARE))
                .WillOnce(InvokeWithoutArgs([&, i] {
                    ++requests;
                    EXPECT_EQ(rows(), i); // the row follows the request
                }));
        }
    }
    ProgressWindowDriver driver(*page, clock, [&] { return look(requests); });
    // The answer has to be in place before the click, because the chooser, all three requests and
    // all three windows run inside it.
    fileDialogs.answer(paths);
    QTest::mouseClick(page->button(CDeviceInfoDlg::IDC_BUTTON_UPDATE_HEAD_SOFTS), Qt::LeftButton);

    ASSERT_EQ(fileDialogs.dialogs().size(), 1u);
    const qor::testing::RecordedFileDialog& d = fileDialogs.dialogs().at(0);
    EXPECT_TRUE(d.multiple());
    EXPECT_EQ(d.options.title, QString("Choose a head bin file"));
    EXPECT_EQ(d.options.filter, QString("QOR Files(*.bin)|*.bin||"));
    EXPECT_EQ(d.options.rememberAs, QString("Firmware")); // opens where the last firmware was chosen

    // One window per file, each up only after its own request and row, gone at 25 s.
    ASSERT_EQ(driver.seen_.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // For i = 1 this expects two requests and two rows: the second file's own are there, and
        // the third file has not been started.
        EXPECT_EQ(driver.seen_[i].requests, i + 1);
        EXPECT_EQ(driver.seen_[i].rows, i + 1);
        EXPECT_EQ(driver.seen_[i].text, text("IDS_STRING_STARTUPDATE"));
        EXPECT_TRUE(driver.seen_[i].busyBarShown);
        EXPECT_TRUE(driver.stayedUntilLastMs_[i]);
        EXPECT_TRUE(driver.endedAtTimer_[i]);
    }
    ASSERT_EQ(rows(), 3);
    expectRow(0, paths[0], 300);
    expectRow(1, paths[1], 70000);
    expectRow(2, paths[2], 1);
    EXPECT_FALSE(page->progressWindow().isVisible());
}

TEST_F(DeviceInfoTest, ChestButtonRequestsTheChestBoard)
{
    const QString path = firmware("chest.bin", 4096);
    EXPECT_CALL(events, RequestSendChestFirmware(firmwareFolder(), QString("chest.bin"), 4096,
                                                 RMT_SEND_CHEST_FIRMWARE));
    ProgressWindowDriver driver(*page, clock, [&] { return look(1); });
    fileDialogs.answer({path});
    QTest::mouseClick(page->button(CDeviceInfoDlg::IDC_BUTTON_UPDATE_CHES_SOFTS), Qt::LeftButton);

    EXPECT_EQ(fileDialogs.dialogs().at(0).options.title, QString("Choose a ches bin file"));
    EXPECT_EQ(driver.seen_.size(), 1u);
    ASSERT_EQ(rows(), 1);
    expectRow(0, path, 4096);
}

TEST_F(DeviceInfoTest, FileAlreadyQueuedHasItsRowSetWaitingAgain)
{
    const QString path = firmware("head.bin", 2048);
    // Puts a finished row for the same path into the queue: 100 of 100 bytes, in the state shown
    // as done. Checking it first makes sure that the waiting state at the end really is a change.
    TransferRow done;
    done.fileName = path;
    done.bytesDone = 100;
    done.state = 2;
    done.fileSize = 100;
    ASSERT_TRUE(queue.AddRow(done));
    ASSERT_TRUE(queue.UpdateRow(done));
    expectRow(0, path, 100, "IDS_LIBSHOW_DOWNLOADLISTDLG_SUCESS");

    EXPECT_CALL(events, RequestSendHeadFirmware(_, QString("head.bin"), 2048, RMT_SEND_HEAD_FIRMWARE));
    ProgressWindowDriver driver(*page, clock, [&] { return look(1); });
    fileDialogs.answer({path});
    QTest::mouseClick(page->button(CDeviceInfoDlg::IDC_BUTTON_UPDATE_HEAD_SOFTS), Qt::LeftButton);

    // The file is matched to its old row by path, so there is still one row. Its size goes from
    // 100 to 2048 and its progress back to 0.
    ASSERT_EQ(rows(), 1);
    expectRow(0, path, 2048);
    EXPECT_EQ(queue.list()->GetCellInfo(0, CDownloadListDlg::kColProgress).progressPos, 0u);
}

TEST_F(DeviceInfoTest, FileThatCannotBeOpenedIsSkippedWithoutAWordAndTheNextGoesOn)
{
    // The scripted boxes fail the test for any box.
    const QString missing = folder.scratchPath("firmware/gone.bin");
    const QString present = firmware("present.bin", 10);
    EXPECT_CALL(events, RequestSendHeadFirmware(firmwareFolder(), QString("present.bin"), 10,
                                                RMT_SEND_HEAD_FIRMWARE));
    ProgressWindowDriver driver(*page, clock, [&] { return look(1); });
    // The missing file comes first, so the test passes only if the page goes on after a file it
    // cannot open. That file gets no request, no row and no window.
    fileDialogs.answer({missing, present});
    QTest::mouseClick(page->button(CDeviceInfoDlg::IDC_BUTTON_UPDATE_HEAD_SOFTS), Qt::LeftButton);

    EXPECT_EQ(driver.seen_.size(), 1u);
    ASSERT_EQ(rows(), 1);
    expectRow(0, present, 10);
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(DeviceInfoTest, WithoutEventsNothingIsSentButTheRowAndTheWindowStillCome)
{
    page->SetEvents(nullptr);
    const QString path = firmware("head.bin", 5);
    // The strict mock stays in the fixture but is no longer connected, so the row and the window
    // here come from the page alone.
    ProgressWindowDriver driver(*page, clock, [&] { return look(0); });
    fileDialogs.answer({path});
    QTest::mouseClick(page->button(CDeviceInfoDlg::IDC_BUTTON_UPDATE_HEAD_SOFTS), Qt::LeftButton);

    EXPECT_EQ(driver.seen_.size(), 1u);
    ASSERT_EQ(rows(), 1);
    expectRow(0, path, 5);
}

TEST_F(DeviceInfoTest, CancelledChoiceRequestsNothing)
{
    // No driver is set up, because no progress window may appear; one that did would have nothing
    // to step the clock and end it.
    fileDialogs.cancel();
    QTest::mouseClick(page->button(CDeviceInfoDlg::IDC_BUTTON_UPDATE_CHES_SOFTS), Qt::LeftButton);
    EXPECT_EQ(fileDialogs.dialogs().size(), 1u);
    EXPECT_EQ(rows(), 0);
    EXPECT_FALSE(page->progressWindow().isVisible());
}

TEST_F(DeviceInfoTest, OtherTimersOfThePageLeaveTheWindowUp)
{
    const QString path = firmware("head.bin", 5);
    EXPECT_CALL(events, RequestSendHeadFirmware(_, _, 5, RMT_SEND_HEAD_FIRMWARE));
    // Starts false, so the test also fails if the window never comes up and the poll never does
    // its work.
    bool stayed = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        CUpdateSoftwareProgressDlg& window = page->progressWindow();
        if (QApplication::activeModalWidget() != &window) return;
        poll.stop();
        // A neighbouring timer id on the page's own window, due many times within the 1,000 ms
        // step. Only the progress timer's id may end the window, and that one is not due before
        // 25,000 ms.
        qor::SetTimer(qor::windowHandle(page), CDeviceInfoDlg::kTimerProgress + 1, 10);
        clock.advance(1000);
        stayed = window.isVisible();
        qor::KillTimer(qor::windowHandle(page), CDeviceInfoDlg::kTimerProgress + 1);
        // Now the progress timer does fall due. Without this step the click below would never
        // return.
        clock.advance(CDeviceInfoDlg::kTimerProgressMs);
    });
    poll.start(5);
    fileDialogs.answer({path});
    QTest::mouseClick(page->button(CDeviceInfoDlg::IDC_BUTTON_UPDATE_HEAD_SOFTS), Qt::LeftButton);
    EXPECT_TRUE(stayed);
    EXPECT_FALSE(page->progressWindow().isVisible());
}

TEST_F(DeviceInfoTest, PageClosedWhileTheWindowRunsDropsTheRemainingFiles)
{
    const QStringList paths = {firmware("one.bin", 1), firmware("two.bin", 2)};
    EXPECT_CALL(events, RequestSendHeadFirmware(_, QString("one.bin"), 1, RMT_SEND_HEAD_FIRMWARE));
    // Becomes null when the page is deleted. Later code must ask this pointer, as the fixture's
    // page pointer is left dangling.
    QPointer<CDeviceInfoDlg> watched(page);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!watched || QApplication::activeModalWidget() != &watched->progressWindow()) return;
        poll.stop();
        // Deletes the page from inside its own progress window's event loop, while the upload loop
        // still has a second file to send.
        delete watched.data();
    });
    poll.start(5);
    fileDialogs.answer(paths);
    // Called directly instead of through a click, so that no button of the page is in the middle
    // of handling an event when the page is deleted.
    page->OnBnClickedUpdateHead();
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(rows(), 1);
}

TEST_F(DeviceInfoTest, ChargePlaySwitchTellsTheRobotAndSaysSo)
{
    QCheckBox* box = page->chargePlayBox();
    ASSERT_NE(box, nullptr);
    const struct {
        bool checked;
        int32_t on;
        const char* textName;
    } cases[] = {{true, 1, "IDS_STRING_OPEN_PLAY_CHARGE"}, {false, 0, "IDS_STRING_CLOSE_PLAY_CHARGE"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.textName);
        // Set afresh for each turn, with 1 expected after switching on and 0 after switching off.
        // The switch must start unchecked, or the first click would give the wrong value.
        EXPECT_CALL(events, SetChargePlay(c.on));
        boxes.expect(IDOK, text(c.textName));
        box->click(); // toggles, as a user's click does
        EXPECT_EQ(box->isChecked(), c.checked);
        // c refers to the array element itself, so the pointer difference is its index: one box
        // after the first turn, two after the second.
        ASSERT_EQ(boxes.count(), size_t(&c - cases + 1));
        EXPECT_EQ(boxes.boxes().back().icon, MB_ICONINFORMATION);
        ::testing::Mock::VerifyAndClearExpectations(&events);
    }
}

TEST_F(DeviceInfoTest, EnterAndEscapeNeverCloseThePage)
{
    QPushButton* head = page->button(CDeviceInfoDlg::IDC_BUTTON_HEAD_VER);
    head->setFocus();
    QTest::keyClick(page, Qt::Key_Escape);
    EXPECT_TRUE(page->isVisible());
    // Expected only from here on, so an Escape that pressed the button would already have failed
    // the test.
    EXPECT_CALL(events, QueryHeadVersion()); // Enter on a focused button clicks it
    QTest::keyClick(head, Qt::Key_Return);
    EXPECT_TRUE(page->isVisible());
    // accept() in QDialog would have set the result to 1. A rejected dialog also reads 0, so it is
    // the visibility checks that rule out reject().
    EXPECT_EQ(page->result(), 0);
}

} // namespace
