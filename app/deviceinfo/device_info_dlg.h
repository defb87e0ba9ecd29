// The device information page of the online-info pane (template 104): asks the robot for the
// versions of its head and chest boards, and requests firmware uploads to them, one chosen file
// at a time, each with a row in the transfer queue and the progress window shown for 25 s while
// the request is out. The system tool buttons and the charge-play switch start hidden; the tool
// buttons run the Android tools on the page's worker as the system update dialog does, with the
// page's own busy bar (no text), their own fastboot set and a 500 ms pause before the bar stops.
//
// Rules:
// - User-interface thread only.
// - The events and the transfer queue are the pane's: not owned, either may be null (then
//   nothing is requested, or no row is written).
// - The page has no window until Create(); before that a size change does nothing.
// - Enter and Esc never close the page.
// - The page may be destroyed while a progress window runs: the remaining files are dropped.
// - Tool buttons pressed while a command runs do nothing; the destructor waits for the worker.
#pragma once

#include "app/deviceinfo/update_software_progress_dlg.h"
#include "app/toolrunner/run_console_command.h"
#include "common/main_frame.h"
#include "common/qor_types.h"
#include "platform/threadkit/qor_thread.h"
#include "platform/clock.h"

#include <QDialog>
#include <QPointer>
#include <QPushButton>

#include <atomic>
#include <map>

class CDownloadListDlg;
class QCheckBox;
class QGroupBox;

class CDeviceInfoDlg : public QDialog, public QORThread, private IToolRunOwner
{
    Q_OBJECT

public:
    static constexpr UINT kTemplateId = 104;
    static constexpr int IDC_BUTTON_HEAD_VER = 10030, IDC_BUTTON_UPDATE_HEAD_SOFTS = 10090,
                         IDC_BUTTON_CHES_VER = 10079, IDC_BUTTON_UPDATE_CHES_SOFTS = 10016,
                         IDC_BUTTON_UPDATE_SYSTEM = 10101, IDC_BUTTON_UPDATE_KERNEL = 10080,
                         IDC_BUTTON_UPDATE_RAMDISK = 10081, IDC_BUTTON_FORMAT = 10082,
                         IDC_BUTTON_ENTER_FASTBOOT_MODE = 10083, IDC_BUTTON_RESTART = 10084,
                         IDC_BTN_OPEN_CHARGE_PLAY = 10209, IDC_PROGRESS = 10093, IDC_GROUP = -1;
    // The page's timer that ends the progress window.
    static constexpr UINT_PTR kTimerProgress = 150;
    static constexpr UINT kTimerProgressMs = 25000;
    // How long the busy bar stays after a tool command ended.
    static constexpr DWORD kToolFinishPauseMs = 500;
    // Room kept right of the board buttons, as on their left.
    static constexpr int kSideMargin = 12;

    explicit CDeviceInfoDlg(QWidget* parent = nullptr);
    ~CDeviceInfoDlg() override;

    // Makes the page's window as a child of parent from its template; false when the template
    // cannot be read (the page stays without controls).
    bool Create(QWidget* parent);
    bool hasWindow() const { return m_headUpgrade != nullptr; }

    void SetEvents(IShowOrvelInfoEvent* events) { m_events = events; }
    void SetTransferQueue(CDownloadListDlg* queue);

    // Lays the group box and the four board buttons out for a client size of cx by cy: two by
    // two where two fit side by side, else one above the other.
    void OnSize(int cx, int cy);
    // As wide as one column of board buttons.
    QSize minimumSizeHint() const override;

    void OnBnClickedHeadVer();
    void OnBnClickedChestVer();
    void OnBnClickedUpdateHead();
    void OnBnClickedUpdateChest();
    void OnBnClickedChargePlay();

    // The hidden tool buttons.
    void OnBnClickedEnterFastbootMode();
    void OnBnClickedFormat();
    void OnBnClickedRestart();
    void OnBnClickedUpdateSystem();
    void OnBnClickedUpdateKernel();
    void OnBnClickedUpdateRamdisk();
    bool isToolRunning() const { return m_toolRunning; }

    // The page's copy of the runner and of the fastboot path.
    virtual int RunConsoleCommand(const ToolCommand& command, QString& output);
    virtual QString GetFastbootPath() const;

    // Enter and Esc: nothing.
    void accept() override {}
    void reject() override {}

    CUpdateSoftwareProgressDlg& progressWindow() { return m_progress; }
    // The page's own control id (not one of the progress window's, which is a child too).
    QWidget* item(int id) const;
    QPushButton* button(int id) const;
    QCheckBox* chargePlayBox() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void Run() override;

private:
    void OnInitDialog();
    // Requests each chosen firmware file for the head (true) or chest board in turn.
    void sendFirmware(bool head);
    void queueRow(const QString& path, int32_t size);
    LRESULT OnTimer(WPARAM id, LPARAM);

    int RunningOperation() const override { return m_operation.load(); }
    void OnFastbootEntered() override;
    void OnCommandFinished(bool succeeded) override;
    void runOperation(int operation);
    bool startWorker(int operation, const ToolCommand& command);
    void showToolBusy();
    void toolFinished(bool succeeded);
    void setToolButtonsEnabled(bool enabled);

    IShowOrvelInfoEvent* m_events = nullptr;
    QPointer<CDownloadListDlg> m_queue;
    QPointer<QPushButton> m_headUpgrade;
    CUpdateSoftwareProgressDlg m_progress;

    HWND m_hwnd{}; // the worker's way to the page
    ToolCommand m_command;
    std::atomic<int> m_operation{kOpNone};
    bool m_toolRunning = false; // user-interface thread only
    bool m_restarting = false;
    std::map<int, bool> m_enabledBeforeRestart;
    qor::StopFlag m_stop; // ends the worker's pause when the page goes
};
