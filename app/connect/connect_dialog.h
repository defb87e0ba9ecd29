// The connect dialog (template 8928), modeless: Connect forwards the robot's port over ADB and
// opens the robot session on the frame's loopback address; four toggle buttons run a detection
// operation on a worker (start the robot's service, install an app package, detect the USB
// device, restart the ADB server), and a second click on a running one cancels it.
//
// Rules:
// - User-interface thread, except the workers, which only call the detection object and post
//   WM_MSG_CONNECT_RESULT to this dialog. One worker runs a detection operation at a time
//   (the worker lock); a worker started after a stop click waits for the first.
// - The frame (FrameComponents) outlives the dialog. Before the frame releases the detection
//   object it cancels the running operation and deletes the dialog, whose destructor joins
//   every worker: no worker outlives the dialog.
// - Boxes go through the message-box service, the package choice through the file-dialog
//   service.
#pragma once

#include "common/qor_types.h"

#include <QDialog>
#include <QString>

#include <mutex>
#include <thread>
#include <vector>

class CIQORSocketSession;
class FrameComponents;
class QLabel;
class QProgressBar;
class QPushButton;

class CConnectDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr UINT kTemplateId = 8928;
    static constexpr int IDC_CONNECT = 1022, IDC_START_SERVICE = 1023, IDC_DETECT_USB = 1024,
                         IDC_INSTALL_APK = 1025, IDC_PROGRESS = 1027, IDC_RESTART_ADB = 1028;

    // Builds the dialog from its template under the caller's resource guard, centred on the
    // screen; the caller shows it.
    CConnectDlg(FrameComponents& frame, QWidget* parent);
    ~CConnectDlg() override;
    bool isBuilt() const { return m_progress != nullptr; }

    // The end of connecting: 1022 enabled, the busy bar stopped and hidden.
    void StopProgress();
    // 1022 disabled, the busy bar shown with "IDS_STRING_CONNECTING".
    void StartConnectingProgress();
    // Enables or disables the four tool buttons; true also puts back their start captions and
    // stops the busy bar (1022 stays as it is).
    void EnableToolButtons(bool enable);
    // Frees the ADB port through the frame's detection object: 1 freed, -1 not, -2 no object.
    int FreeAdbPort();

    void OnConnect();
    void OnStartService();
    void OnInstallApk();
    void OnDetectUsb();
    void OnRestartAdb();
    LRESULT OnConnectResult(WPARAM operation, LPARAM result);

    // Waits until every worker has ended (after the frame cancelled the running operation).
    void joinWorkers();

    QPushButton* button(int id) const;
    // The busy bar's text, and whether the bar shows.
    QString busyText() const;
    bool busyShown() const;
    QString apkPath() const { return m_apkPath; }
    CIQORSocketSession* session() const { return m_session; }

private:
    struct ToolButton {
        int id;
        const char* startName;
    };
    static const ToolButton kToolButtons[4];

    QString text(const char* name) const;
    void connectButton(int id, void (CConnectDlg::*handler)());
    // The toggle: false when the click stopped a running operation.
    bool startClicked(int id, const char* startName);
    // Only `id` of the four tool buttons stays usable.
    void keepOnlyToolButton(int id);
    // The device checks of 1023, 1025 and 1024; false stops the start (buttons idle again).
    bool deviceChecks(bool askWithoutRobot);
    void showBusy(const char* textName);
    void hideBusy();
    void startWorker(int operation);

    FrameComponents& m_frame;
    CIQORSocketSession* m_session = nullptr; // the frame's, copied at connect time
    QString m_apkPath;
    QProgressBar* m_progress = nullptr;
    QLabel* m_busyLabel = nullptr;
    HWND m_hwnd = nullptr;
    std::mutex m_workerLock; // held by a worker for its whole operation
    std::vector<std::thread> m_workers;
};
