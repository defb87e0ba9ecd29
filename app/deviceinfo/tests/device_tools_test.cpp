// The device information page's hidden tool buttons against recording adb and fastboot scripts in
// the test's program folder: its own fastboot set, its busy bar that stays 500 ms of the steppable
// clock after a command, restart keeping the page, and its overridable runner and fastboot path.
#include "app/deviceinfo/device_info_dlg.h"
#include "common/testing/fake_android_tool.h"
#include "common/testing/manual_clock.h"
#include "common/testing/program_folder.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <map>

namespace
{

using qor::testing::FakeAndroidTool;

// The buttons the page switches together as fastboot mode comes and goes. The enter button is left
// out because it stays enabled throughout.
constexpr int kFastbootSet[] = {CDeviceInfoDlg::IDC_BUTTON_UPDATE_SYSTEM,
                                CDeviceInfoDlg::IDC_BUTTON_UPDATE_KERNEL,
                                CDeviceInfoDlg::IDC_BUTTON_UPDATE_RAMDISK, CDeviceInfoDlg::IDC_BUTTON_FORMAT,
                                CDeviceInfoDlg::IDC_BUTTON_RESTART};

// A page whose fastboot may be another program, as a page of another kind may choose.
class PageWithOwnFastboot : public CDeviceInfoDlg
{
public:
    QString fastboot; // empty: the program folder's
    int runs = 0;
    QString GetFastbootPath() const override
    {
        return fastboot.isEmpty() ? CDeviceInfoDlg::GetFastbootPath() : fastboot;
    }
    // Counts the run and then does the real work, which shows that commands go through the
    // overridable runner. The count is a plain int, so read it only after the run has ended.
    int RunConsoleCommand(const ToolCommand& command, QString& output) override
    {
        ++runs;
        return CDeviceInfoDlg::RunConsoleCommand(command, output);
    }
};

class DeviceToolsTest : public qor::testing::UiTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(page->Create(&host));
        host.resize(300, 420);
        page->setGeometry(host.rect());
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    void TearDown() override
    {
        // Released first, so that a fastboot script still being held can end; the page's
        // destructor waits for its worker and would otherwise wait on that script.
        fastboot.release();
        delete page;
    }

    std::map<int, bool> fastbootSetEnabled() const
    {
        // A snapshot of the whole set, so that one comparison covers every button in it. Hidden
        // buttons have an enabled state too.
        std::map<int, bool> out;
        for (int id : kFastbootSet)
            out[id] = page->button(id)->isEnabled();
        return out;
    }
    static std::map<int, bool> all(bool on)
    {
        std::map<int, bool> out;
        for (int id : kFastbootSet)
            out[id] = on;
        return out;
    }
    QProgressBar* bar() const
    {
        return qobject_cast<QProgressBar*>(page->item(CDeviceInfoDlg::IDC_PROGRESS));
    }
    // The command's end: the worker pauses 500 ms of the clock with the bar up, then the bar goes.
    void finishCommand()
    {
        // Waits until the worker is in its pause. Stepping the clock sooner would spend the 500 ms
        // before the pause had begun, and the worker would then sleep on.
        ASSERT_TRUE(clock.waitForSleepers(1));
        EXPECT_TRUE(page->isToolRunning());
        EXPECT_TRUE(bar()->isVisible());
        // 499 ms must leave the bar up, and 1 ms more completes the pause.
        clock.advance(CDeviceInfoDlg::kToolFinishPauseMs - 1);
        EXPECT_TRUE(bar()->isVisible());
        clock.advance(1);
        // The worker's end reaches the page through the event loop, which this wait keeps running.
        // Its limit of 60,000 ms is real time, not the steppable clock's.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page->isToolRunning(); }, 60000));
        EXPECT_FALSE(bar()->isVisible());
    }

    qor::testing::ManualClock clock;
    // The scripts stand in the program folder under the tools' own names, where the page's default
    // paths find them.
    FakeAndroidTool adb{folder.path(), "adb"};
    FakeAndroidTool fastboot{folder.path(), "fastboot"};
    QWidget host;
    PageWithOwnFastboot* page = new PageWithOwnFastboot;
};

TEST_F(DeviceToolsTest, SilentEnterFastbootEnablesThePagesSetAndRestartDisablesItWhileThePageStays)
{
    EXPECT_EQ(fastbootSetEnabled(), all(false));
    const QPushButton* enter = page->button(CDeviceInfoDlg::IDC_BUTTON_ENTER_FASTBOOT_MODE);
    EXPECT_TRUE(enter->isEnabled());

    page->button(CDeviceInfoDlg::IDC_BUTTON_ENTER_FASTBOOT_MODE)->click();
    // A failed assertion inside the helper only leaves the helper, so each caller has to stop the
    // test itself.
    ASSERT_NO_FATAL_FAILURE(finishCommand());
    EXPECT_EQ(fastbootSetEnabled(), all(true));
    EXPECT_TRUE(enter->isEnabled()); // the page leaves its enter button alone
    ASSERT_EQ(adb.calls().size(), 1);
    EXPECT_EQ(adb.calls()[0].args, QStringList({"-P", "5037", "reboot", "fastboot"}));

    page->button(CDeviceInfoDlg::IDC_BUTTON_RESTART)->click();
    // Checked straight after the click, before the command is waited for: the set goes off when
    // the restart begins. It stays off after success, as the robot has then left fastboot mode.
    EXPECT_EQ(fastbootSetEnabled(), all(false));
    ASSERT_NO_FATAL_FAILURE(finishCommand());
    EXPECT_EQ(fastbootSetEnabled(), all(false));
    EXPECT_TRUE(page->isVisible());
    ASSERT_EQ(fastboot.calls().size(), 1);
    EXPECT_EQ(fastboot.calls()[0].args, QStringList({"reboot"}));
    EXPECT_EQ(page->runs, 2);
    EXPECT_EQ(boxes.count(), 0u);
    // Nothing of the tools shows itself.
    EXPECT_FALSE(page->item(CDeviceInfoDlg::IDC_BUTTON_RESTART)->isVisible());
}

TEST_F(DeviceToolsTest, EnterFastbootWithOutputSwitchesNothingAndAdbsErrorSaysNoRobot)
{
    // Here adb prints an error and exits with 1. The pause and the busy bar are the same as after
    // a success, so the same helper fits.
    adb.answer({"reboot", "fastboot"}, "error: no devices/emulators found\n", 1);
    boxes.expect(IDOK, language_loadstringa("IDS_STRING_USBUNCONNECTTED"));
    page->OnBnClickedEnterFastbootMode();
    ASSERT_NO_FATAL_FAILURE(finishCommand());
    EXPECT_EQ(boxes.count(), 1u);
    EXPECT_EQ(fastbootSetEnabled(), all(false));
}

TEST_F(DeviceToolsTest, FlashingUsesThePagesFastbootAndTheImageRules)
{
    // The flash buttons are disabled until fastboot mode is entered, and click() on a disabled
    // button does nothing.
    page->OnBnClickedEnterFastbootMode();
    ASSERT_NO_FATAL_FAILURE(finishCommand());

    // The name check is case-sensitive: System.img is refused with a box, and no command starts.
    fileDialogs.answer({"/t/img/System.img"});
    boxes.expect(IDOK, QStringLiteral("The update file should be named system.img"));
    page->button(CDeviceInfoDlg::IDC_BUTTON_UPDATE_SYSTEM)->click();
    EXPECT_FALSE(page->isToolRunning());

    fileDialogs.answer({"/t/a b/kernel-zImage"});
    page->button(CDeviceInfoDlg::IDC_BUTTON_UPDATE_KERNEL)->click();
    ASSERT_NO_FATAL_FAILURE(finishCommand());
    EXPECT_EQ(fileDialogs.dialogs().back().options.title, "Choose a img file");
    EXPECT_EQ(fileDialogs.dialogs().back().options.filter, "IMG Files(*.*)|*.*||");
    ASSERT_EQ(fastboot.calls().size(), 1);
    // The path with a space must arrive as one argument, not split in two.
    EXPECT_EQ(fastboot.calls()[0].args, QStringList({"flash", "kernel", "/t/a b/kernel-zImage"}));

    // Another fastboot for this page: the page's path decides.
    FakeAndroidTool other(folder.scratchPath("tools"), "fastboot");
    // Changed between runs, while no worker is reading it. The first fastboot's count must then
    // stay at 1.
    page->fastboot = other.path();
    page->button(CDeviceInfoDlg::IDC_BUTTON_FORMAT)->click();
    ASSERT_NO_FATAL_FAILURE(finishCommand());
    ASSERT_EQ(other.calls().size(), 1);
    EXPECT_EQ(other.calls()[0].args, QStringList({"-w"}));
    EXPECT_EQ(fastboot.calls().size(), 1);
}

TEST_F(DeviceToolsTest, FailedRestartIsReportedAndGivesTheButtonsBack)
{
    page->OnBnClickedEnterFastbootMode();
    ASSERT_NO_FATAL_FAILURE(finishCommand());
    fastboot.answer({"reboot"}, "FAILED (remote: unknown command)\n", 1);
    // The box may hold more than the tool's output, so it is accepted whatever it says and only
    // searched for the error line.
    boxes.answerOthersWith(IDOK);
    page->OnBnClickedRestart();
    ASSERT_NO_FATAL_FAILURE(finishCommand());
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_TRUE(boxes.boxes()[0].text.contains("FAILED (remote: unknown command)"));
    // A failed restart puts back the states from before it, which here means all enabled.
    EXPECT_EQ(fastbootSetEnabled(), all(true));
}

TEST_F(DeviceToolsTest, ButtonsDuringARunStartNothingAndThePageWaitsForItsWorker)
{
    // A plain page, because the destructor that waits is the base class's: by then a subclass's
    // members and overrides would be gone while the worker still ran.
    auto* plain = new CDeviceInfoDlg;
    ASSERT_TRUE(plain->Create(&host));
    plain->OnBnClickedEnterFastbootMode();
    // finishCommand() watches the fixture's own page, so its steps are repeated here for this one.
    ASSERT_TRUE(clock.waitForSleepers(1));
    clock.advance(CDeviceInfoDlg::kToolFinishPauseMs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !plain->isToolRunning(); }, 60000));

    fastboot.answer({"-w"}, QString(), 0, 0, FakeAndroidTool::HoldUntilReleased);
    plain->OnBnClickedFormat();
    // The held script has now recorded its call, so the presses below surely fall within a run.
    ASSERT_TRUE(fastboot.waitForCalls(1));
    plain->OnBnClickedFormat();
    plain->OnBnClickedRestart();
    for (int id : kFastbootSet)
        EXPECT_TRUE(plain->button(id)->isEnabled()) << id; // the refused restart
    // Gives a second process, wrongly started, real time to record its call before the count is
    // checked.
    QTest::qWait(50);
    EXPECT_EQ(fastboot.calls().size(), 1);

    // Going while fastboot runs: the page waits for it, and its closing pause ends at once.
    QTimer::singleShot(50, [&] { fastboot.release(); });
    // The release is a timer on this thread, so the page's wait must let timers run. The clock is
    // not stepped again, so only the page's stop flag can end the closing pause.
    delete plain;
    EXPECT_EQ(fastboot.calls().size(), 1);
    EXPECT_EQ(qor::sleepingThreadsForTesting(), 0);
}

} // namespace
