// The online-info pane (template 101): a tab control with the robot's action list (tab 0) and
// the device information page (tab 1), the transfer queue as a pop-up of its own, and the file
// sessions that push files to the robot and receive files from it, with the reaper that
// releases the finished ones.
//
// Rules:
// - Create, EnableRobotPanel, AbortTransfers and Release run on the user-interface thread; the
//   robot's replies (ShowActionList to StartFetchFile) arrive on the robot session's thread and
//   progress on each session's transfer thread: they reach the controls by sends to the pane's
//   window, which answer nothing once the window is gone.
// - A push reads only a file its pages or the queue announced (folder and name) and that the
//   robot's reply names; a receive writes only inside the actions folder "Actions/".
// - One lock guards both session lists. The reaper holds it for each whole pass; starts hold it
//   only to append (and make the reaper); AbortTransfers and Release stop the reaper before they
//   take it, and stop any reaper a start made meanwhile after they leave it.
// - A transfer that makes no progress for the stall time ([Transfer] StallSeconds of
//   Robot/Config.ini, 30 s) is ended by the reaper and its row shows "timed out".
// - Release and the destructor stop the reaper and release every session before any window of
//   the pane goes, so no transfer thread reports into a destroyed widget.
#pragma once

#include "app/infopane/announced_files.h"
#include "app/infopane/transfer_watch.h"
#include "common/main_frame.h"
#include "common/robot_file_transfer.h"
#include "platform/threadkit/qor_lock.h"

#include <QDialog>
#include <QString>

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>

class CActionListDialog;
class CDeviceInfoDlg;
class CDownloadListDlg;
class CFileSockManageThread;
class QTabWidget;

class CShowOrvelInfoImpl : public QDialog, public IShowOrvelInfo, public IQORFileTransferEvent
{
    Q_OBJECT

public:
    static constexpr UINT kTemplateId = 101;
    static constexpr int IDC_TAB = 10019;
    // The time-out argument of every session start.
    static constexpr int kSessionTimeout = 10;

    // Where the file sessions come from (the robot link's factories unless a test gives others).
    struct SessionFactories {
        std::function<bool(CIQORFileDownloadSession**)> push;
        std::function<bool(CIQORFileUpLoadSession**)> receive;
        static SessionFactories real();
    };

    explicit CShowOrvelInfoImpl(SessionFactories factories = SessionFactories::real());
    ~CShowOrvelInfoImpl() override;

    // IShowOrvelInfo
    bool Create(QWidget* parent, IShowOrvelInfoEvent* events) override;
    void Release() override;
    QWidget* GetWnd() override;
    void EnableRobotPanel(bool enable) override;
    void ShowActionList(const std::list<QString>* names) override;
    void FetchActionFiles(const std::list<QString>* files) override;
    void StartSendFile(FileSendTarget* target) override;
    void StartSendFirmware(FileSendTarget* target) override;
    void StartFetchFile(FileFetchSource* source) override;
    void ShowWifiList(std::vector<WifiInfo> list) override;
    void AbortTransfers() override;

    // IQORFileTransferEvent
    void OnSendProgress(QString fileName, int bytesDone, float kbps, int fileSize, int state) override;
    void OnReceiveProgress(QString fileName, int bytesDone, float kbps, int fileSize, int state) override;
    void OnTransferText(QString text) override;

    // Enter and Esc do nothing in the pane.
    void accept() override {}
    void reject() override {}

    // The reaper's view of the pane.
    QORCritSec& sessionLock() { return m_sessionLock; }
    std::list<CIQORFileDownloadSession*>& pushSessions() { return m_pushSessions; }
    std::list<CIQORFileUpLoadSession*>& receiveSessions() { return m_receiveSessions; }
    IShowOrvelInfoEvent* frameEvents() const { return m_events; }
    // When each listed session last made progress (under the session lock).
    qor::infopane::TransferWatch& transferWatch() { return m_watch; }
    // The reaper's word on a session it ended because it made no progress for the stall time
    // (under the session lock): its row fails as timed out.
    void failStalled(const TransferRow& row);

    QTabWidget* tabs() const { return m_tabs; }
    CActionListDialog* actionList() const { return m_actionList; }
    CDeviceInfoDlg* deviceInfo() const { return m_deviceInfo; }
    CDownloadListDlg* transferQueue() const { return m_queue; }
    QString actionsFolder() const { return m_actionsFolder; }
    bool hasReaper();
    // Sessions in the two lists now.
    int sessionCount();
    // The tab control's: a docked pane is never narrower than its pages' controls.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnInitDialog();
    void startPush(const FileSendTarget& target, bool firmware);
    // A started session joins its list (and the reaper is made); otherwise, or while closing, it
    // is released. False when it was not kept.
    template <class Session>
    bool keep(bool started, Session* session, std::list<Session*>& list, const TransferRow& row);
    // Under the session lock, with the session it is made for.
    void ensureReaper();
    void stopReaper();
    // Releases every session, and a reaper made meanwhile.
    void releaseSessions();
    // A row change, from any thread: the row with that name is updated, or (add) added when
    // there is none.
    void putRow(const TransferRow& row, bool add);
    void showQueue();
    // The robot answered an export with no files: the user is told (user-interface thread).
    void showNoFiles(const QString& actionFile);

    SessionFactories m_factories;
    IShowOrvelInfoEvent* m_events = nullptr;
    qor::infopane::AnnouncedFiles m_announced;
    qor::infopane::FileListRequests m_fileLists;
    std::unique_ptr<qor::infopane::AnnouncingEvents> m_pageEvents;
    QTabWidget* m_tabs = nullptr;
    CActionListDialog* m_actionList = nullptr;
    CDeviceInfoDlg* m_deviceInfo = nullptr;
    CDownloadListDlg* m_queue = nullptr;
    HWND m_hwnd = nullptr;
    bool m_created = false;
    QString m_actionsFolder;

    QORCritSec m_sessionLock;
    std::list<CIQORFileDownloadSession*> m_pushSessions;
    std::list<CIQORFileUpLoadSession*> m_receiveSessions;
    qor::infopane::TransferWatch m_watch;
    std::mutex m_reaperMutex; // guards m_reaper and m_closing's effect on it
    CFileSockManageThread* m_reaper = nullptr;
    std::atomic<bool> m_closing{false};
};
