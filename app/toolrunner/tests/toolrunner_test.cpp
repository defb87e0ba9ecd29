// The tool runner and the system update dialog against recording adb and fastboot scripts in a
// test's own program folder (each records its arguments and prints canned output), and against
// Debian's adb where no device is needed.
#include "app/toolrunner/run_console_command.h"
#include "app/toolrunner/tool_commands.h"
#include "app/toolrunner/update_system_dlg.h"
#include "common/testing/fake_android_tool.h"
#include "common/testing/loopback_ports.h"
#include "common/testing/program_folder.h"
#include "platform/ini.h"

#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <map>
#include <optional>
#include <vector>

namespace
{

using qor::testing::FakeAndroidTool;

QString text(const char* name)
{
    return language_loadstringa(name);
}

// The buttons usable before fastboot mode is entered. This list and the next also define what
// enabledButtons looks at: a button missing from both is left out of each comparison of stages.
const std::vector<int> kAdbStage = {UpdateSystemDlg::IDC_BUTTON_ENTER_FASTBOOT_MODE,
                                    UpdateSystemDlg::IDC_BUTTON_INSTALL_APK};
const std::vector<int> kFastbootStage = {
    UpdateSystemDlg::IDC_BUTTON_UPDATE_SYSTEM, UpdateSystemDlg::IDC_BUTTON_UPDATE_KERNEL,
    UpdateSystemDlg::IDC_BUTTON_UPDATE_RAMDISK, UpdateSystemDlg::IDC_BUTTON_FORMAT,
    UpdateSystemDlg::IDC_BUTTON_RESTART};

// Records what the runner tells its window, on the thread that ran the command.
class RecordingOwner : public IToolRunOwner
{
public:
    explicit RecordingOwner(int operation) : m_operation(operation) {}
    int RunningOperation() const override { return m_operation; }
    void OnFastbootEntered() override { ++fastbootEntered; }
    void OnCommandFinished(bool succeeded) override { finished.push_back(succeeded); }

    int fastbootEntered = 0;
    // One entry for each OnCommandFinished, so comparing with {true} or {false} checks the result
    // and that it was told exactly once. Needs no lock: the tests call RunConsoleCommand on their
    // own thread, and it returns after the entry is made.
    std::vector<bool> finished;

private:
    int m_operation;
};

// Each test gets a shown dialog and two recording scripts in its own program folder. A test sets
// the answers, clicks, waits with waitIdle, then compares the scripts' calls, the boxes and the
// enabled buttons; folder, boxes and fileDialogs are inherited.
class ToolRunnerTest : public qor::testing::UiTest
{
protected:
    void SetUp() override
    {
        dialog = std::make_unique<UpdateSystemDlg>();
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    void TearDown() override
    {
        // The releases come first because the dialog's destructor waits for its worker: a test
        // that stops at a failed assertion while a script is held would otherwise leave that wait
        // without an end.
        adb.release();
        fastboot.release();
        dialog.reset();
    }

    QPushButton* button(int id) const { return dialog->button(id); }
    void click(int id) { button(id)->click(); }
    // Processes events while it waits, which the worker needs, since it changes the window by
    // sending to this thread. Returns true at once when nothing is running, and false after 60
    // seconds.
    bool waitIdle()
    {
        return QTest::qWaitFor([&] { return !dialog->isRunning(); }, 60000);
    }

    // The enabled state of every button, by id.
    std::map<int, bool> enabledButtons() const
    {
        std::map<int, bool> out;
        for (const auto* ids : {&kAdbStage, &kFastbootStage})
            for (int id : *ids)
                out[id] = button(id)->isEnabled();
        return out;
    }
    // The states expected in one stage: stage(false) has the two adb buttons on and the five
    // fastboot buttons off, stage(true) the reverse. The state during a restart, with everything
    // off, matches neither.
    static std::map<int, bool> stage(bool fastbootStage)
    {
        std::map<int, bool> out;
        for (int id : kAdbStage)
            out[id] = !fastbootStage;
        for (int id : kFastbootStage)
            out[id] = fastbootStage;
        return out;
    }

    // Enters fastboot mode with an adb that prints nothing.
    void enterFastbootStage()
    {
        // Silence with exit code 0 is what makes RunConsoleCommand call OnFastbootEntered. Only
        // adb runs here, so fastboot's record is still empty when a test goes on to its own steps.
        adb.answer({"reboot", "fastboot"}, QString());
        click(UpdateSystemDlg::IDC_BUTTON_ENTER_FASTBOOT_MODE);
        ASSERT_TRUE(waitIdle());
        ASSERT_EQ(enabledButtons(), stage(true));
    }

    FakeAndroidTool adb{folder.path(), "adb"};
    FakeAndroidTool fastboot{folder.path(), "fastboot"};
    std::unique_ptr<UpdateSystemDlg> dialog;
};

TEST_F(ToolRunnerTest, DialogStartsInTheAdbStageWithItsCaptionsAndNoBusyBar)
{
    EXPECT_EQ(dialog->windowTitle(), text("IDS_STRING_UPDATE_SYSTEM"));
    const std::map<int, const char*> captions = {
        {UpdateSystemDlg::IDC_BUTTON_ENTER_FASTBOOT_MODE, "IDC_BUTTON_ENTER_FASTBOOT_MODE"},
        {UpdateSystemDlg::IDC_BUTTON_UPDATE_SYSTEM, "IDC_BUTTON_UPDATE_SYSTEM"},
        {UpdateSystemDlg::IDC_BUTTON_UPDATE_KERNEL, "IDC_BUTTON_UPDATE_KERNEL"},
        {UpdateSystemDlg::IDC_BUTTON_UPDATE_RAMDISK, "IDC_BUTTON_UPDATE_RAMDISK"},
        {UpdateSystemDlg::IDC_BUTTON_FORMAT, "IDC_BUTTON_FORMAT"},
        {UpdateSystemDlg::IDC_BUTTON_RESTART, "IDC_BUTTON_RESTART"},
        {UpdateSystemDlg::IDC_BUTTON_INSTALL_APK, "IDS_STRING_ADBINSTALLAPK"}};
    for (const auto& [id, name] : captions) {
        EXPECT_EQ(button(id)->text(), text(name)) << id;
        EXPECT_FALSE(button(id)->text().isEmpty()) << id;
    }
    EXPECT_EQ(enabledButtons(), stage(false));
    ASSERT_NE(dialog->progressBar(), nullptr);
    EXPECT_FALSE(dialog->progressBar()->isVisible());
    EXPECT_EQ(dialog->progressBar()->maximum(), 0);
}

TEST_F(ToolRunnerTest, ToolsAreTheProgramFoldersAndAdbTalksToTheProgramsServer)
{
    EXPECT_EQ(GetAdbPath(), folder.path("fastbootfile/adb"));
    EXPECT_EQ(GetFastbootPath(), folder.path("fastbootfile/fastboot"));
    // The port is read when a command is built: DevicesCommand picks up 15123 with nothing
    // restarted, and EnterFastbootCommand, after the 0, falls back to 5037. The port words come
    // before adb's own command.
    qor::WritePrivateProfileString("Adb", "ServerPort", "15123", folder.path("Robot/Config.ini"));
    EXPECT_EQ(DevicesCommand().args, QStringList({"-P", "15123", "devices"}));
    qor::WritePrivateProfileString("Adb", "ServerPort", "0", folder.path("Robot/Config.ini"));
    EXPECT_EQ(EnterFastbootCommand().args, QStringList({"-P", "5037", "reboot", "fastboot"}));
}

TEST_F(ToolRunnerTest, EnterFastbootSwitchesToTheFastbootStageOnlyWhenAdbPrintsNothing)
{
    // The outcome depends on the text left after the server notices are removed, and on where
    // "error:" stands in it. At the start it gives one box, about the missing connection, although
    // the exit code of 1 alone would lead to the failure box; "rebooting..." with exit code 0
    // neither switches the stage nor raises a box.
    const struct {
        const char* name;
        QString output;
        int exitCode;
        bool switches;
        const char* box; // text name, or null for none
    } cases[] = {
        {"silent", "", 0, true, nullptr},
        {"server started first",
         "* daemon not running; starting now at tcp:5037\n* daemon started successfully\n", 0, true, nullptr},
        {"no device", "error: no devices/emulators found\n", 1, false, "IDS_STRING_USBUNCONNECTTED"},
        {"no device after the server start",
         "* daemon not running; starting now at tcp:5037\n* daemon started successfully\nerror: no "
         "devices/emulators found\n",
         1, false, "IDS_STRING_USBUNCONNECTTED"},
        {"other output", "rebooting...\n", 0, false, nullptr},
        {"error later in the text", "note: error: something\n", 0, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A switch to the fastboot stage would last into the next case, so each case gets a new
        // dialog, and a new script whose record starts empty.
        dialog = std::make_unique<UpdateSystemDlg>();
        FakeAndroidTool freshAdb(folder.path(), "adb");
        freshAdb.answer({"reboot", "fastboot"}, c.output, c.exitCode);
        const size_t boxesBefore = boxes.count();
        if (c.box) boxes.expect(IDOK, text(c.box));

        click(UpdateSystemDlg::IDC_BUTTON_ENTER_FASTBOOT_MODE);
        // The click marks the run before it returns, and no events are processed before these
        // checks, so even an adb that ends at once cannot have cleared the busy state yet.
        EXPECT_TRUE(dialog->isRunning());
        // This dialog is not shown, so isVisible would be false; isVisibleTo asks whether the bar
        // would show if the dialog did.
        EXPECT_TRUE(dialog->progressBar()->isVisibleTo(dialog.get()));
        EXPECT_EQ(dialog->busyText(), text("IDS_STRING_STARTSERVICESING"));
        ASSERT_TRUE(waitIdle());

        EXPECT_EQ(boxes.count(), boxesBefore + (c.box ? 1 : 0));
        EXPECT_EQ(enabledButtons(), stage(c.switches));
        EXPECT_FALSE(dialog->progressBar()->isVisibleTo(dialog.get()));
        ASSERT_EQ(freshAdb.calls().size(), 1);
        EXPECT_EQ(freshAdb.calls()[0].args, QStringList({"-P", "5037", "reboot", "fastboot"}));
    }
}

TEST_F(ToolRunnerTest, OutputLongerThanOneReadArrivesWholeOverSeveralChunks)
{
    // Digits 0 to 9 over and over, 10000 in all. A lost 4096-byte chunk would break the sequence
    // as well as the length, because 4096 is not a multiple of 10.
    QString printed;
    for (int i = 0; printed.size() < 10000; ++i)
        printed += QString::number(i % 10);
    ASSERT_EQ(printed.size(), 10000);
    fastboot.answer({"-w"}, printed);

    std::vector<qsizetype> chunkSizes;
    qsizetype before = 0;
    const ToolProcessResult run =
        RunToolProcess(FormatCommand(GetFastbootPath()), [&](const QByteArray& soFar) {
            // soFar holds everything read up to now, so a chunk is the growth since the last call:
            // with full reads, 4096, 4096 and 1808.
            chunkSizes.push_back(soFar.size() - before);
            before = soFar.size();
            return true;
        });
    EXPECT_TRUE(run.succeeded());
    EXPECT_EQ(run.output, printed.toLatin1());
    EXPECT_EQ(run.chunks, int(chunkSizes.size()));
    // Two reads give at most 8192 bytes, so 10000 need three or more; the pipe may deliver less at
    // a time, hence no exact count.
    EXPECT_GE(chunkSizes.size(), 3u);
    for (qsizetype n : chunkSizes) {
        EXPECT_GT(n, 0);
        EXPECT_LE(n, kToolReadChunk);
    }

    // The same through the runner for a window.
    RecordingOwner owner(kOpFormat);
    QString output;
    EXPECT_EQ(RunConsoleCommand(owner, FormatCommand(GetFastbootPath()), output), 0);
    EXPECT_EQ(output, printed);
    EXPECT_EQ(owner.finished, std::vector<bool>{true});
    EXPECT_EQ(owner.fastbootEntered, 0);
}

TEST_F(ToolRunnerTest, ImagesMustCarryTheirNameAndPackagesTheirExtension)
{
    // The check is case-sensitive and looks for the name anywhere in the path, so system.img.bak
    // passes, and so does other.img inside a folder called system.img, while System.img is
    // refused. The name must be complete: ramdisk.im is one letter short.
    const struct {
        int buttonId;
        QString path;
        QStringList runs;    // fastboot's arguments, or empty for nothing run
        const char* refusal; // the message in the English program, or null
    } cases[] = {
        {UpdateSystemDlg::IDC_BUTTON_UPDATE_SYSTEM,
         "/t/img/system.img",
         {"flash", "system", "/t/img/system.img"},
         nullptr},
        {UpdateSystemDlg::IDC_BUTTON_UPDATE_SYSTEM,
         "/t/img/System.img",
         {},
         "The update file should be named system.img"},
        {UpdateSystemDlg::IDC_BUTTON_UPDATE_SYSTEM,
         "/t/img/system.img.bak",
         {"flash", "system", "/t/img/system.img.bak"},
         nullptr},
        {UpdateSystemDlg::IDC_BUTTON_UPDATE_SYSTEM,
         "/t/system.img/other.img",
         {"flash", "system", "/t/system.img/other.img"},
         nullptr},
        {UpdateSystemDlg::IDC_BUTTON_UPDATE_KERNEL,
         "/t/img/zImage",
         {"flash", "kernel", "/t/img/zImage"},
         nullptr},
        {UpdateSystemDlg::IDC_BUTTON_UPDATE_KERNEL,
         "/t/img/zimage",
         {},
         "The update file should be named zImage"},
        {UpdateSystemDlg::IDC_BUTTON_UPDATE_KERNEL,
         "/t/img/zImage-4.4.bin",
         {"flash", "kernel", "/t/img/zImage-4.4.bin"},
         nullptr},
        {UpdateSystemDlg::IDC_BUTTON_UPDATE_RAMDISK,
         "/t/img/ramdisk.img",
         {"flash", "ramdisk", "/t/img/ramdisk.img"},
         nullptr},
        {UpdateSystemDlg::IDC_BUTTON_UPDATE_RAMDISK,
         "/t/img/Ramdisk.img",
         {},
         "The update file should be named ramdisk.img"},
        {UpdateSystemDlg::IDC_BUTTON_UPDATE_RAMDISK,
         "/t/img/ramdisk.im",
         {},
         "The update file should be named ramdisk.img"},
    };
    // The title and filter each button must give the file dialog, compared exactly: the ramdisk
    // title ends in a space, and the kernel filter admits names without .img, such as zImage.
    const std::map<int, std::pair<QString, QString>> dialogs = {
        {UpdateSystemDlg::IDC_BUTTON_UPDATE_SYSTEM, {"Choose a img file", "IMG Files(*.img)|*.img||"}},
        {UpdateSystemDlg::IDC_BUTTON_UPDATE_KERNEL, {"Choose a img file", "IMG Files(*.*)|*.*||"}},
        {UpdateSystemDlg::IDC_BUTTON_UPDATE_RAMDISK, {"Choose a img file ", "IMG Files(*.img)|*.img||"}},
    };
    enterFastbootStage();
    // Counts over the whole loop, as the script's record does: of the ten cases six run fastboot
    // and four are refused, so a refusal must leave the count where it was.
    int fastbootRuns = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const size_t boxesBefore = boxes.count();
        if (c.refusal) boxes.expect(IDOK, QString::fromUtf8(c.refusal));
        fileDialogs.answer({c.path});
        click(c.buttonId);
        ASSERT_TRUE(waitIdle());
        const qor::testing::RecordedFileDialog& d = fileDialogs.dialogs().back();
        EXPECT_EQ(d.kind, qor::FileDialogKind::Open);
        EXPECT_EQ(d.options.title, dialogs.at(c.buttonId).first);
        EXPECT_EQ(d.options.filter, dialogs.at(c.buttonId).second);
        EXPECT_EQ(d.options.rememberAs, QStringLiteral("SystemImage"));
        EXPECT_EQ(boxes.count(), boxesBefore + (c.refusal ? 1 : 0));
        if (!c.runs.isEmpty()) ++fastbootRuns;
        ASSERT_EQ(fastboot.calls().size(), fastbootRuns);
        if (!c.runs.isEmpty()) {
            EXPECT_EQ(fastboot.calls().back().args, c.runs);
        }
        EXPECT_EQ(enabledButtons(), stage(true)); // flashing switches nothing
    }

    // A cancelled choice runs nothing.
    fileDialogs.cancel();
    click(UpdateSystemDlg::IDC_BUTTON_UPDATE_SYSTEM);
    EXPECT_FALSE(dialog->isRunning());
    EXPECT_EQ(fastboot.calls().size(), fastbootRuns);
}

TEST_F(ToolRunnerTest, MendedTheImageNameRefusalSpeaksTheProgramsLanguage)
{
    const struct {
        int language;
        const char* refusal;
    } cases[] = {{qor::kLanguageChinese, "升级文件名应该为system.img"},
                 {qor::kLanguageEnglish, "The update file should be named system.img"}};
    enterFastbootStage();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        // The dialog stays open through the change, so the refusal's language must be picked when
        // the box is raised, not when the dialog is built.
        folder.useLanguage(c.language);
        const size_t boxesBefore = boxes.count();
        boxes.expect(IDOK, QString::fromUtf8(c.refusal));
        fileDialogs.answer({QStringLiteral("/t/img/System.img")});
        click(UpdateSystemDlg::IDC_BUTTON_UPDATE_SYSTEM);
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(boxes.count(), boxesBefore + 1);
        EXPECT_EQ(fastboot.calls().size(), 0);
    }
}

TEST_F(ToolRunnerTest, InstallTakesOnlyAPackagePathAndRunsAdbDevicesFirst)
{
    // ".apk" may stand anywhere in the path, so a file in a folder called apps.apk is installed. A
    // zip is turned down without a box, and the empty path stands for a cancelled dialog.
    const struct {
        QString path;
        bool installs;
    } cases[] = {
        {"/t/apps/robot.apk", true}, {"/t/apps/robot.zip", false}, {"/t/apps.apk/robot", true}, {"", false}};
    int adbCalls = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        if (c.path.isEmpty())
            fileDialogs.cancel();
        else
            fileDialogs.answer({c.path});
        click(UpdateSystemDlg::IDC_BUTTON_INSTALL_APK);
        ASSERT_TRUE(waitIdle());
        const qor::testing::RecordedFileDialog& d = fileDialogs.dialogs().back();
        EXPECT_EQ(d.options.title, "Choose a apk file");
        EXPECT_EQ(d.options.filter, "APK Files(*.apk)|*.apk||");
        EXPECT_EQ(d.options.rememberAs, "Apk");
        // "adb devices" runs before the package is chosen, so a refusal or a cancel still costs
        // one call and an install makes two. The totals after each case are 2, 3, 5 and 6.
        adbCalls += c.installs ? 2 : 1;
        const QList<FakeAndroidTool::Call> calls = adb.calls();
        ASSERT_EQ(calls.size(), adbCalls);
        // Index of this case's devices call: in the third case 5 - 2 = 3, with the install at 4.
        const int devices = adbCalls - (c.installs ? 2 : 1);
        EXPECT_EQ(calls[devices].args, QStringList({"-P", "5037", "devices"}));
        if (c.installs) {
            EXPECT_EQ(calls[devices + 1].args, QStringList({"-P", "5037", "install", "-r", c.path}));
        }
    }
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_EQ(enabledButtons(), stage(false));
}

TEST_F(ToolRunnerTest, PathWithShellCharactersReachesTheToolAsOneArgumentAndRunsNothingElse)
{
    // A shell that interpreted one of these paths would create the marker file. Each path contains
    // system.img, so the name check lets it through to fastboot.
    const QString marker = folder.scratchPath("x");
    const QString paths[] = {
        "/t/a b/$(touch " + marker + ");system.img",
        "/t/a b/`touch " + marker + "`system.img",
        "/t/\"quoted\" 'single'; touch " + marker + " | system.img & echo",
    };
    enterFastbootStage();
    int runs = 0;
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        fileDialogs.answer({path});
        click(UpdateSystemDlg::IDC_BUTTON_UPDATE_SYSTEM);
        ASSERT_TRUE(waitIdle());
        ASSERT_EQ(fastboot.calls().size(), ++runs);
        EXPECT_EQ(fastboot.calls().back().args, QStringList({"flash", "system", path}));
        EXPECT_FALSE(QFile::exists(marker));
    }
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(ToolRunnerTest, FailingFastbootIsReportedWithItsOutputAndSwitchesNothing)
{
    enterFastbootStage();
    const QString failure = "target reported max download size of 536870912 bytes\n"
                            "sending 'system' (1024 KB)...\nOKAY [  0.051s]\nwriting 'system'...\n"
                            "FAILED (remote: partition table doesn't exist)\nfinished. total time: 0.061s\n";
    fastboot.answer({"flash", "system"}, failure, 1);
    boxes.answerOthersWith(IDOK);
    fileDialogs.answer({"/t/system.img"});
    click(UpdateSystemDlg::IDC_BUTTON_UPDATE_SYSTEM);
    ASSERT_TRUE(waitIdle());

    ASSERT_EQ(boxes.count(), 1u);
    const qor::testing::RecordedBox box = boxes.boxes()[0];
    // "%1" becomes the program's file name and its arguments, without the folder; an argument
    // holding a space would be in quotes, but this path has none.
    EXPECT_TRUE(box.text.startsWith(
        text("IDS_STRING_TOOL_FAILED").replace("%1", "fastboot flash system /t/system.img")))
        << box.text.toStdString();
    EXPECT_TRUE(box.text.contains("FAILED (remote: partition table doesn't exist)"));
    EXPECT_TRUE(box.text.contains("sending 'system' (1024 KB)..."));
    EXPECT_EQ(box.icon, MB_ICONERROR);
    EXPECT_NE(box.raisedOn, box.shownOn); // raised by the worker, shown by the window's thread
    EXPECT_EQ(enabledButtons(), stage(true));
    EXPECT_FALSE(dialog->progressBar()->isVisibleTo(dialog.get()));

    // Killed by a signal: a failure too.
    RecordingOwner owner(kOpFormat);
    QString output;
    // The return value is 0 because the shell did start; the kill shows in the false given to the
    // owner and in the second box. This call runs on the test's own thread, with no dialog
    // involved.
    EXPECT_EQ(RunConsoleCommand(owner, {"/bin/sh", {"-c", "kill -9 $$"}}, output), 0);
    EXPECT_EQ(owner.finished, std::vector<bool>{false});
    EXPECT_EQ(boxes.count(), 2u);
}

TEST_F(ToolRunnerTest, RestartDisablesEveryButtonRefusesToCloseAndClosesWhenFastbootEnds)
{
    enterFastbootStage();
    fastboot.answer({"reboot"}, "rebooting...\n", 0, 0, FakeAndroidTool::HoldUntilReleased);
    fastboot.answer({"-w"}, QString());
    click(UpdateSystemDlg::IDC_BUTTON_RESTART);
    ASSERT_TRUE(fastboot.waitForCalls(1));
    EXPECT_EQ(fastboot.calls()[0].args, QStringList({"reboot"}));

    std::map<int, bool> allOff;
    for (const auto& [id, on] : stage(true))
        allOff[id] = false;
    EXPECT_EQ(enabledButtons(), allOff);
    EXPECT_TRUE(dialog->progressBar()->isVisible());

    // While fastboot runs: no close, no second command.
    dialog->close();
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    // Called directly because a disabled button ignores click(): the handler itself has to turn
    // down a second command. With the "-w" answer above, one that did start would run and be
    // recorded.
    dialog->OnBnClickedFormat();
    QTest::qWait(50);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isRunning());
    EXPECT_EQ(fastboot.calls().size(), 1);

    fastboot.release();
    // Waits for the window to go, since a restart that succeeds closes the dialog by itself. The
    // result is Rejected all the same, as with a plain close.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, 60000));
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog->isRunning());
    EXPECT_EQ(fastboot.calls().size(), 1);
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(ToolRunnerTest, FailedRestartKeepsTheDialogAndGivesTheButtonsBack)
{
    enterFastbootStage();
    fastboot.answer({"reboot"}, "FAILED (remote: unknown command)\n", 1);
    boxes.answerOthersWith(IDOK);
    click(UpdateSystemDlg::IDC_BUTTON_RESTART);
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_TRUE(boxes.boxes()[0].text.contains("FAILED (remote: unknown command)"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(enabledButtons(), stage(true));
}

TEST_F(ToolRunnerTest, MissingToolIsReportedAndLeavesTheDialogIdleAndUsable)
{
    enterFastbootStage();
    // Removed after fastboot mode is entered, and from the path the command uses, so the start
    // itself fails and the box comes from reportNotStarted.
    ASSERT_TRUE(QFile::remove(fastboot.path()));
    boxes.answerOthersWith(IDOK);
    click(UpdateSystemDlg::IDC_BUTTON_FORMAT);
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(boxes.count(), 1u);
    // The system's own error takes the place of "%2" and may differ, so the comparison ends just
    // before it.
    const QString expected = text("IDS_STRING_TOOL_NOT_STARTED").replace("%1", fastboot.path());
    EXPECT_TRUE(boxes.boxes()[0].text.startsWith(expected.left(expected.indexOf("%2"))))
        << boxes.boxes()[0].text.toStdString();
    EXPECT_EQ(boxes.boxes()[0].icon, MB_ICONERROR);
    EXPECT_FALSE(dialog->progressBar()->isVisibleTo(dialog.get()));
    EXPECT_EQ(enabledButtons(), stage(true));

    // The worker is free again: the next command runs.
    FakeAndroidTool back(folder.path(), "fastboot");
    click(UpdateSystemDlg::IDC_BUTTON_FORMAT);
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(back.calls().size(), 1);
    EXPECT_EQ(back.calls()[0].args, QStringList({"-w"}));
    EXPECT_EQ(boxes.count(), 1u);
    dialog->reject();
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(ToolRunnerTest, DialogDestroyedDuringARunWaitsForItsWorker)
{
    fastboot.answer({"-w"}, "erasing...\n", 0, 0, FakeAndroidTool::HoldUntilReleased);
    enterFastbootStage();
    click(UpdateSystemDlg::IDC_BUTTON_FORMAT);
    ASSERT_TRUE(fastboot.waitForCalls(1));
    // Released from a timer that runs while the destructor waits.
    QTimer::singleShot(50, [&] { fastboot.release(); });
    // The release can come only if the destructor processes events while it waits, because the
    // timer belongs to this thread. A wait that blocked the thread would not end: fastboot holds
    // until it is released.
    dialog.reset();
    EXPECT_EQ(fastboot.calls().size(), 1);
}

// Debian's adb from the program folder's link, with its server on a free port of this test.
class RealAdbTest : public qor::testing::UiTest
{
protected:
    void SetUp() override
    {
        // Empty when the program folder has no adb or its link leads nowhere; the test is then
        // skipped before a port is chosen.
        const QString real =
            QFileInfo(folder.realProgramDir() + QStringLiteral("/fastbootfile/adb")).canonicalFilePath();
        if (real.isEmpty()) GTEST_SKIP() << "no adb in the program folder";
        QDir().mkpath(folder.path("fastbootfile"));
        ASSERT_TRUE(QFile::link(real, folder.path("fastbootfile/adb")));
        // A port of its own keeps the test away from an adb server already running on the machine,
        // which kill-server could otherwise end.
        port = qor::testing::freeLoopbackPort();
        ASSERT_NE(port, 0);
        qor::WritePrivateProfileString("Adb", "ServerPort", QString::number(port),
                                       folder.path("Robot/Config.ini"));
    }
    void TearDown() override
    {
        // gtest runs TearDown after a skip too; port is then still 0 and there is no server to
        // stop. Otherwise the server started by the test's commands would outlive it, since it
        // runs in the background.
        if (port) RunToolProcess(AdbCommand({QStringLiteral("kill-server")}));
    }
    int port = 0;
};

TEST_F(RealAdbTest, InstallRunsAdbDevicesFirstThenReportsAdbsRefusal)
{
    UpdateSystemDlg dialog;
    bool serverUpWhenAsked = false;
    // The package is asked for only after "adb devices" ran: its server answers by then.
    qor::setFileDialogHandlerForTesting([&](const qor::FileDialogRequest& r) {
        serverUpWhenAsked = qor::testing::loopbackPortAccepts(port);
        EXPECT_EQ(r.options.title, "Choose a apk file");
        return QStringList{folder.scratchPath("robot.apk")};
    });
    boxes.answerOthersWith(IDOK);
    dialog.button(UpdateSystemDlg::IDC_BUTTON_INSTALL_APK)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isRunning(); }, 60000));
    // The handler holds references to this test's variables and has to be gone before they are.
    qor::setFileDialogHandlerForTesting({});
    EXPECT_TRUE(serverUpWhenAsked);

    // No robot on this machine: adb's own words in the box, nothing looks installed.
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_TRUE(boxes.boxes()[0].text.contains("no devices/emulators found"))
        << boxes.boxes()[0].text.toStdString();
    EXPECT_EQ(boxes.boxes()[0].icon, MB_ICONERROR);
}

TEST_F(RealAdbTest, EnterFastbootWithoutARobotSaysSoAndStaysInTheAdbStage)
{
    UpdateSystemDlg dialog;
    boxes.expect(IDOK, text("IDS_STRING_USBUNCONNECTTED")); // adb's "error:" comes on its error output
    dialog.button(UpdateSystemDlg::IDC_BUTTON_ENTER_FASTBOOT_MODE)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isRunning(); }, 60000));
    // One box: the "error:" answer is handled before the exit code is looked at, so reportFailure
    // does not add another.
    EXPECT_EQ(boxes.count(), 1u);
    EXPECT_TRUE(dialog.button(UpdateSystemDlg::IDC_BUTTON_ENTER_FASTBOOT_MODE)->isEnabled());
    EXPECT_FALSE(dialog.button(UpdateSystemDlg::IDC_BUTTON_UPDATE_SYSTEM)->isEnabled());
}

} // namespace
