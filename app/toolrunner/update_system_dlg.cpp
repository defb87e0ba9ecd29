/*
 * Drives the update dialog from button click to finished command. A click handler gets a
 * ToolCommand, startWorker stores it and starts the thread, and Run hands it to the console
 * runner. The runner's reports arrive on the worker and are sent as window messages, whose
 * handlers then change the buttons and the bar on the user-interface thread. m_running spans the
 * whole trip: startWorker sets it and only OnCommandFinishedUi clears it, so each started command
 * must end in a finish report before another can run or the dialog can close.
 */
#include "app/toolrunner/update_system_dlg.h"

#include "app/toolrunner/busy_text.h"
#include "platform/message.h"
#include "uibase/autolock_res.h"
#include "uibase/language.h"
#include "uibase/resources.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace
{

// Sent by the worker to the dialog's window.
constexpr UINT kMsgFastbootEntered = WM_USER + 1;
constexpr UINT kMsgCommandFinished = WM_USER + 2; // wParam: 1 succeeded

// Pairs a control id with the language key of its text; the key need not match the id's name, as
// the install button shows.
struct Caption {
    int id;
    const char* name;
};

constexpr Caption kCaptions[] = {
    {UpdateSystemDlg::IDC_BUTTON_ENTER_FASTBOOT_MODE, "IDC_BUTTON_ENTER_FASTBOOT_MODE"},
    {UpdateSystemDlg::IDC_BUTTON_UPDATE_SYSTEM, "IDC_BUTTON_UPDATE_SYSTEM"},
    {UpdateSystemDlg::IDC_BUTTON_UPDATE_KERNEL, "IDC_BUTTON_UPDATE_KERNEL"},
    {UpdateSystemDlg::IDC_BUTTON_UPDATE_RAMDISK, "IDC_BUTTON_UPDATE_RAMDISK"},
    {UpdateSystemDlg::IDC_BUTTON_FORMAT, "IDC_BUTTON_FORMAT"},
    {UpdateSystemDlg::IDC_BUTTON_RESTART, "IDC_BUTTON_RESTART"},
    {UpdateSystemDlg::IDC_BUTTON_INSTALL_APK, "IDS_STRING_ADBINSTALLAPK"},
};

// Usable in the adb stage; the others in the fastboot stage.
constexpr int kAdbButtons[] = {UpdateSystemDlg::IDC_BUTTON_ENTER_FASTBOOT_MODE,
                               UpdateSystemDlg::IDC_BUTTON_INSTALL_APK};
// Together with kAdbButtons this must cover every command button: the stage switch and the restart
// snapshot walk only these two lists.
constexpr int kFastbootButtons[] = {UpdateSystemDlg::IDC_BUTTON_UPDATE_SYSTEM,
                                    UpdateSystemDlg::IDC_BUTTON_UPDATE_KERNEL,
                                    UpdateSystemDlg::IDC_BUTTON_UPDATE_RAMDISK,
                                    UpdateSystemDlg::IDC_BUTTON_FORMAT, UpdateSystemDlg::IDC_BUTTON_RESTART};

} // namespace

UpdateSystemDlg::UpdateSystemDlg(QWidget* parent) : QDialog(parent)
{
    bool built = false;
    {
        // The guard covers just the template build and is released before OnInitDialog runs.
        CAutolockRes guard;
        built = qor::buildFromTemplate(this, kTemplateId);
    }
    // If the template could not be built there are no controls to set up, and m_hwnd stays null.
    if (built) OnInitDialog();
}

UpdateSystemDlg::~UpdateSystemDlg()
{
    // The worker uses the dialog until its end.
    Stop();
}

void UpdateSystemDlg::OnInitDialog()
{
    setWindowTitle(language_loadstringa("IDS_STRING_UPDATE_SYSTEM"));
    for (const Caption& c : kCaptions)
        if (QPushButton* b = button(c.id)) b->setText(language_loadstringa(c.name));
    for (int id : kFastbootButtons)
        if (QPushButton* b = button(id)) b->setEnabled(false);

    // The cast gives null when the control is missing or of another type; later uses of the bar
    // test for that, and m_busyText is set only together with it.
    m_progress = qobject_cast<QProgressBar*>(qor::GetDlgItem(this, IDC_PROGRESS));
    if (m_progress) {
        m_progress->hide();
        // In Qt an equal minimum and maximum make the bar show endless motion instead of a
        // percentage.
        m_progress->setRange(0, 0);
        m_progress->setTextVisible(false);
        m_busyText = AddBusyText(m_progress);
    }

    const auto connectButton = [this](int id, void (UpdateSystemDlg::*handler)()) {
        if (QPushButton* b = button(id)) connect(b, &QPushButton::clicked, this, handler);
    };
    connectButton(IDC_BUTTON_ENTER_FASTBOOT_MODE, &UpdateSystemDlg::OnBnClickedEnterFastbootMode);
    connectButton(IDC_BUTTON_FORMAT, &UpdateSystemDlg::OnBnClickedFormat);
    connectButton(IDC_BUTTON_RESTART, &UpdateSystemDlg::OnBnClickedRestart);
    connectButton(IDC_BUTTON_UPDATE_SYSTEM, &UpdateSystemDlg::OnBnClickedUpdateSystem);
    connectButton(IDC_BUTTON_UPDATE_KERNEL, &UpdateSystemDlg::OnBnClickedUpdateKernel);
    connectButton(IDC_BUTTON_UPDATE_RAMDISK, &UpdateSystemDlg::OnBnClickedUpdateRamdisk);
    connectButton(IDC_BUTTON_INSTALL_APK, &UpdateSystemDlg::OnBnClickedInstallApk);

    qor::MessageWindow* window = qor::messageWindow(this);
    // Kept before any worker can start, so the worker needs only this handle and no widget call to
    // reach the dialog.
    m_hwnd = window->hwnd();
    window->on(kMsgFastbootEntered, [this](WPARAM, LPARAM) {
        enterFastbootStage();
        return 0;
    });
    window->on(kMsgCommandFinished, [this](WPARAM ok, LPARAM) {
        OnCommandFinishedUi(ok != 0);
        return 0;
    });
}

// Null when the template has no such button, so callers test the result. The const_cast is there
// because the lookup is given a non-const dialog.
QPushButton* UpdateSystemDlg::button(int id) const
{
    return qobject_cast<QPushButton*>(qor::GetDlgItem(const_cast<UpdateSystemDlg*>(this), id));
}

QString UpdateSystemDlg::busyText() const
{
    return m_busyText ? m_busyText->text() : QString();
}

void UpdateSystemDlg::ShowBusy()
{
    if (!m_progress) return;
    m_progress->setRange(0, 0);
    m_busyText->setText(language_loadstringa("IDS_STRING_STARTSERVICESING"));
    m_progress->show();
}

// The running check is repeated here although runOperation has made it: a file dialog may have
// been open in between, handling events. Stop comes before the stored command is replaced, so an
// old worker cannot still be reading it, and every field is set before Start because the new
// worker reads them.
bool UpdateSystemDlg::startWorker(int operation, const ToolCommand& command)
{
    if (m_running) return false;
    Stop(); // a worker that has ended still holds its thread
    m_operation = operation;
    m_command = command;
    m_running = true;
    ShowBusy();
    Start();
    return true;
}

void UpdateSystemDlg::Run()
{
    const ToolCommand command = m_command;
    QString output; // nothing reads it: failures are shown by the runner
    RunConsoleCommand(*this, command, output);
}

// Called on the worker, so it touches no widget and leaves the stage change to the message
// handler.
void UpdateSystemDlg::OnFastbootEntered()
{
    qor::SendMessage(m_hwnd, kMsgFastbootEntered);
}

void UpdateSystemDlg::OnCommandFinished(bool succeeded)
{
    qor::SendMessage(m_hwnd, kMsgCommandFinished, succeeded ? 1 : 0);
}

// One way for the life of the dialog: nothing here switches back to the adb stage. The newly
// enabled buttons still do nothing until the finish message clears m_running.
void UpdateSystemDlg::enterFastbootStage()
{
    for (int id : kFastbootButtons)
        if (QPushButton* b = button(id)) b->setEnabled(true);
    for (int id : kAdbButtons)
        if (QPushButton* b = button(id)) b->setEnabled(false);
}

void UpdateSystemDlg::OnCommandFinishedUi(bool succeeded)
{
    m_running = false;
    if (m_closeWhenDone) {
        m_closeWhenDone = false;
        if (succeeded) {
            // Calls the base version to close at once, skipping this class's running check. The
            // bar is left showing, since the dialog goes away with it.
            QDialog::reject();
            return;
        }
        // The robot did not restart: the buttons come back as they were.
        for (const auto& [id, enabled] : m_enabledBeforeRestart)
            if (QPushButton* b = button(id)) b->setEnabled(enabled);
    }
    if (m_progress) m_progress->hide();
}

// Qt routes both Escape and the window's close button through reject, so this one test holds the
// dialog open during a command.
void UpdateSystemDlg::reject()
{
    if (m_running) return;
    QDialog::reject();
}

void UpdateSystemDlg::runOperation(int operation)
{
    // Tested before ButtonCommand so that no file dialog opens while a command runs.
    if (m_running) return;
    if (const std::optional<ToolCommand> command = ButtonCommand(this, operation, GetFastbootPath()))
        startWorker(operation, *command);
}

void UpdateSystemDlg::OnBnClickedEnterFastbootMode()
{
    runOperation(kOpEnterFastboot);
}

void UpdateSystemDlg::OnBnClickedFormat()
{
    runOperation(kOpFormat);
}

// The snapshot must be taken before the last loop disables everything, since a failed restart
// restores from it. In the fastboot stage it holds true for five buttons and false for the two adb
// ones, so the failure brings back exactly that stage. m_closeWhenDone is set before the start
// because the finish handler uses it to tell a restart from other commands.
void UpdateSystemDlg::OnBnClickedRestart()
{
    if (m_running) return;
    m_enabledBeforeRestart.clear();
    for (int id : kFastbootButtons)
        if (QPushButton* b = button(id)) m_enabledBeforeRestart[id] = b->isEnabled();
    for (int id : kAdbButtons)
        if (QPushButton* b = button(id)) m_enabledBeforeRestart[id] = b->isEnabled();
    m_closeWhenDone = true;
    runOperation(kOpRestart);
    for (const auto& [id, enabled] : m_enabledBeforeRestart)
        if (QPushButton* b = button(id)) b->setEnabled(false);
}

void UpdateSystemDlg::OnBnClickedUpdateSystem()
{
    runOperation(kOpUpdateSystem);
}

void UpdateSystemDlg::OnBnClickedUpdateKernel()
{
    runOperation(kOpUpdateKernel);
}

void UpdateSystemDlg::OnBnClickedUpdateRamdisk()
{
    runOperation(kOpUpdateRamdisk);
}

void UpdateSystemDlg::OnBnClickedInstallApk()
{
    if (m_running) return;
    // Wakes adb's server (and the robot's link to it) before the package is chosen; the answer
    // itself is not used.
    RunToolProcess(DevicesCommand());
    const QString package = ChoosePackage(this);
    if (package.isEmpty()) return;
    // Goes to startWorker directly, since ButtonCommand would take this operation code for a
    // kernel update.
    startWorker(kOpInstallPackage, InstallPackageCommand(package));
}

// Blocks in exec until the dialog closes. A successful restart closes it through reject, so it
// returns the same QDialog::Rejected as a plain close and the result does not tell them apart.
int RunUpdateSystemDialog(QWidget* parent)
{
    UpdateSystemDlg dialog(parent);
    return dialog.exec();
}
