// The modal system update dialog (template 138): puts the robot into fastboot mode with adb, then
// flashes its system, kernel or ramdisk image, formats it or restarts it with fastboot; it also
// installs app packages with adb. One command runs at a time on the dialog's worker, with a busy
// bar; the dialog starts in the adb stage (enter fastboot, install) and moves to the fastboot
// stage when entering fastboot mode printed nothing.
//
// Rules:
// - Made, shown and destroyed on the user-interface thread; the worker changes the dialog only
//   through sends to that thread.
// - Buttons pressed while a command runs do nothing, and the dialog refuses to close then.
// - Restart disables every button; the dialog closes when restart succeeds. A failed restart
//   gives the buttons back.
// - The destructor waits for a running worker.
#pragma once

#include "app/toolrunner/run_console_command.h"
#include "app/toolrunner/toolrunner_export.h"
#include "common/qor_types.h"
#include "platform/threadkit/qor_thread.h"

#include <QDialog>

#include <atomic>
#include <map>

class QLabel;
class QProgressBar;
class QPushButton;

class QOR_TOOLRUNNER_EXPORT UpdateSystemDlg : public QDialog, public QORThread, private IToolRunOwner
{
    Q_OBJECT

public:
    static constexpr UINT kTemplateId = 138;
    static constexpr int IDC_BUTTON_ENTER_FASTBOOT_MODE = 1012, IDC_BUTTON_UPDATE_RAMDISK = 1015,
                         IDC_BUTTON_UPDATE_SYSTEM = 1016, IDC_BUTTON_RESTART = 1017, IDC_PROGRESS = 1018,
                         IDC_BUTTON_FORMAT = 1019, IDC_BUTTON_UPDATE_KERNEL = 1020,
                         IDC_BUTTON_INSTALL_APK = 1021;

    explicit UpdateSystemDlg(QWidget* parent = nullptr);
    ~UpdateSystemDlg() override;

    void OnBnClickedEnterFastbootMode();
    void OnBnClickedFormat();
    void OnBnClickedRestart();
    void OnBnClickedUpdateSystem();
    void OnBnClickedUpdateKernel();
    void OnBnClickedUpdateRamdisk();
    void OnBnClickedInstallApk();

    // Starts the busy bar with "IDS_STRING_STARTSERVICESING".
    void ShowBusy();
    // On the user-interface thread, after every command.
    void OnCommandFinishedUi(bool succeeded);

    bool isRunning() const { return m_running; }
    QPushButton* button(int id) const;
    QProgressBar* progressBar() const { return m_progress; }
    QString busyText() const;

    // Refused while a command runs.
    void reject() override;

protected:
    void Run() override;

private:
    int RunningOperation() const override { return m_operation.load(); }
    void OnFastbootEntered() override;
    void OnCommandFinished(bool succeeded) override;

    void OnInitDialog();
    // Asks what the button needs and starts its command; nothing while one runs.
    void runOperation(int operation);
    // Stores the command and starts a worker for it; false while one runs.
    bool startWorker(int operation, const ToolCommand& command);
    void enterFastbootStage();

    HWND m_hwnd{}; // the worker's way to the dialog
    QProgressBar* m_progress = nullptr;
    QLabel* m_busyText = nullptr;
    ToolCommand m_command;
    std::atomic<int> m_operation{kOpNone};
    bool m_running = false; // user-interface thread only
    bool m_closeWhenDone = false;
    std::map<int, bool> m_enabledBeforeRestart;
};

// Runs the dialog modally over parent, as the main frame does on its timer.
QOR_TOOLRUNNER_EXPORT int RunUpdateSystemDialog(QWidget* parent);
