/*
 * Runs the pane's window and its file transfers. A robot reply becomes a session in startPush() or
 * StartFetchFile(), and keep() lists it, puts it under the stall watch and makes sure a reaper
 * thread runs to release it when it ends. Row changes from any thread go through putRow() to the
 * message window made in the constructor, whose handlers touch the queue on the user-interface
 * thread. Since the reaper sends such messages while it holds the session lock, teardown and
 * aborts first stop the reaper, then take the lock to release the sessions.
 */
#include "app/infopane/show_orvel_info_impl.h"

#include "app/actionlist/action_list_dialog.h"
#include "app/deviceinfo/device_info_dlg.h"
#include "app/infopane/file_sock_manage_thread.h"
#include "app/infopane/show_orvel_info.h"
#include "app/listctrlex/list_ctrl_ex.h"
#include "app/transferqueue/download_list_dlg.h"
#include "platform/clock.h"
#include "platform/message.h"
#include "platform/paths.h"
#include "uibase/autolock_res.h"
#include "uibase/helpers.h"
#include "uibase/language.h"
#include "uibase/message_box.h"
#include "uibase/resources.h"

#include <QDir>
#include <QFile>
#include <QResizeEvent>
#include <QTabWidget>

#include <algorithm>
#include <limits>
#include <new>

using qor::infopane::AnnouncedFiles;

namespace
{
// The pane's own messages: row changes and the queue's showing, from other threads.
constexpr UINT kMsgRow = WM_APP + 1;       // wParam: add when missing; lParam: const TransferRow*
constexpr UINT kMsgShowQueue = WM_APP + 2; // no parameters
constexpr UINT kMsgNoFiles = WM_APP + 3;   // lParam: QString* action file name (the handler frees it)

QString slashes(QString path)
{
    return path.replace(u'\\', u'/');
}

// Enables or disables w and every descendant that is not a window of its own.
void enableTree(QWidget* w, bool enable)
{
    // Qt leaves a child that was disabled by its own call disabled when its parent is enabled, so
    // the flag is set on each widget in turn.
    w->setEnabled(enable);
    for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow()) enableTree(child, enable);
}
} // namespace

CShowOrvelInfoImpl::SessionFactories CShowOrvelInfoImpl::SessionFactories::real()
{
    return {CreateQORSendFileSocket, CreateQORFileUpLoadSocket};
}

// The message window is made here rather than in Create(), so m_hwnd is valid for every later
// call. The queue comes only with OnInitDialog(), which is why the handlers test m_queue.
CShowOrvelInfoImpl::CShowOrvelInfoImpl(SessionFactories factories) : m_factories(std::move(factories))
{
    qor::MessageWindow* window = qor::messageWindow(this);
    m_hwnd = window->hwnd();
    window->on(kMsgRow, [this](WPARAM add, LPARAM l) {
        // The row belongs to the sender and is valid only while it waits, so this message must be
        // sent, not posted.
        const TransferRow& row = *reinterpret_cast<const TransferRow*>(l);
        if (!m_queue || !m_queue->hasWindow()) return LRESULT(0);
        // Updating is tried first, so a row that is already listed is not added twice. Without the
        // add flag an unknown name changes nothing.
        if (m_queue->UpdateRow(row)) return LRESULT(1);
        return LRESULT(add && m_queue->AddRow(row));
    });
    window->on(kMsgShowQueue, [this](WPARAM, LPARAM) {
        if (m_queue) m_queue->show();
        return LRESULT(1);
    });
    window->on(kMsgNoFiles, [this](WPARAM, LPARAM l) {
        // The message was posted with a string of its own, and this handler is its owner from here
        // on.
        const std::unique_ptr<QString> actionFile(reinterpret_cast<QString*>(l));
        showNoFiles(*actionFile);
        return LRESULT(1);
    });
    // A push that reached no robot: its session stays until an abort or the release.
    window->on(WM_MSG_FILE_SOCKET_STATUS, [](WPARAM, LPARAM) { return LRESULT(1); });
}

CShowOrvelInfoImpl::~CShowOrvelInfoImpl()
{
    // Set before the sessions are released: from now on keep() refuses new sessions and
    // ensureReaper() makes no new reaper.
    m_closing = true;
    stopReaper();
    releaseSessions();
    // The pages hold the events made for them: they go first.
    delete m_tabs;
    m_tabs = nullptr;
    m_actionList = nullptr;
    m_deviceInfo = nullptr;
    // Deleted after the pages, which were given this pointer through SetTransferQueue().
    delete m_queue;
    m_queue = nullptr;
}

// Works once: after a success a second call answers false. When the template cannot be built
// m_created stays false, so GetWnd() answers null.
bool CShowOrvelInfoImpl::Create(QWidget* parent, IShowOrvelInfoEvent* events)
{
    if (m_created) return false;
    m_events = events;
    // Qt::Widget clears the dialog's window flag, so the pane sits inside parent instead of
    // opening as a window of its own.
    setParent(parent, Qt::Widget);
    {
        CAutolockRes guard;
        if (!qor::buildFromTemplate(this, kTemplateId)) return false;
    }
    m_created = true;
    OnInitDialog();
    show();
    return true;
}

void CShowOrvelInfoImpl::OnInitDialog()
{
    // A null sink leaves the pages without events: then none of their commands sends anything.
    if (m_events)
        m_pageEvents = std::make_unique<qor::infopane::AnnouncingEvents>(m_announced, m_events, &m_fileLists);
    // The pages get a plain pointer; m_pageEvents keeps the object until after the destructor's
    // body has deleted them.
    IShowOrvelInfoEvent* pageEvents = m_pageEvents.get();

    m_tabs = qobject_cast<QTabWidget*>(qor::GetDlgItem(this, IDC_TAB));
    // The template's tab control is used when it has one; otherwise one is made under the same
    // identifier.
    if (!m_tabs) {
        m_tabs = new QTabWidget(this);
        qor::SetDlgCtrlID(m_tabs, IDC_TAB);
    }
    m_tabs->setUsesScrollButtons(false);
    m_tabs->setElideMode(Qt::ElideRight);

    {
        CAutolockRes guard;
        m_actionList = new CActionListDialog(m_tabs);
        m_actionList->SetEvents(pageEvents);
        // A child of the pane and not of the tab control: the queue is no tab, and showQueue()
        // brings it up when a transfer needs it.
        m_queue = new CDownloadListDlg(this);
        m_actionList->SetTransferQueue(m_queue);
        m_queue->SetEvents(pageEvents);
        m_deviceInfo = new CDeviceInfoDlg;
        m_deviceInfo->Create(m_tabs);
        m_deviceInfo->SetEvents(pageEvents);
        m_deviceInfo->SetTransferQueue(m_queue);
    }
    int index = 0;
    // The order here is the tab order: the action list gets index 0 and the device page index 1.
    for (const auto& [page, name] : {std::pair<QWidget*, const char*>{m_actionList, "IDS_STRING_ACTIONLIST"},
                                     {m_deviceInfo, "IDS_STRING_DEVINFO"}}) {
        const QString text = language_loadstringa(name);
        m_tabs->insertTab(index, page, text);
        // A narrow tab cuts its title short with an ellipsis, so the tooltip carries the whole
        // text.
        m_tabs->setTabToolTip(index, text);
        ++index;
    }
    m_queue->hide();
    m_tabs->setCurrentIndex(0);
    m_tabs->setGeometry(rect());
    m_actionsFolder = GetFileNameFromExePath(QStringLiteral("Actions/"));
    const DWORD stallMs = qor::infopane::TransferWatch::stallMsFromConfig(qor::configIniPath());
    // The watch is shared with the session starts and the reaper, so it is changed under their
    // lock; the configuration was read before taking it.
    QORAutoLock lock(&m_sessionLock);
    m_watch.setStallMs(stallMs);
}

void CShowOrvelInfoImpl::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // A resize can arrive before OnInitDialog() has made the tab control.
    if (m_tabs) m_tabs->setGeometry(rect());
}

QSize CShowOrvelInfoImpl::minimumSizeHint() const
{
    return m_tabs ? m_tabs->minimumSizeHint() : QDialog::minimumSizeHint();
}

void CShowOrvelInfoImpl::Release()
{
    // The pane must come from new, and the caller's pointer is dead after this call.
    delete this;
}

QWidget* CShowOrvelInfoImpl::GetWnd()
{
    return m_created ? this : nullptr;
}

void CShowOrvelInfoImpl::EnableRobotPanel(bool enable)
{
    // A new login or a lost robot: no answer to an earlier file-list request is coming.
    m_fileLists.clear();
    enableTree(this, enable);
    if (!enable && m_actionList) {
        // An empty list, not a null pointer, so the page is told to show no actions while the
        // robot is away.
        const std::list<QString> none;
        m_actionList->ShowActionList(&none);
    }
}

void CShowOrvelInfoImpl::ShowActionList(const std::list<QString>* names)
{
    if (m_actionList) m_actionList->ShowActionList(names);
}

void CShowOrvelInfoImpl::FetchActionFiles(const std::list<QString>* files)
{
    // One request is taken out for every answer, whatever it holds; skipping it for some would
    // pair each later answer with the wrong action.
    const QString actionFile = m_fileLists.answered();
    if (files && files->empty()) {
        // Robot session's thread: the user hears of it on the user-interface thread, and this
        // thread goes on reading the robot meanwhile.
        auto* name = new QString(actionFile);
        // When the post fails no handler will run, so the string is freed here.
        if (!qor::PostMessage(m_hwnd, kMsgNoFiles, 0, reinterpret_cast<LPARAM>(name))) delete name;
        return;
    }
    if (m_actionList) m_actionList->FetchFiles(files);
}

void CShowOrvelInfoImpl::showNoFiles(const QString& actionFile)
{
    QString action = actionFile;
    // "wave.qor" is shown as "wave"; 4 is the length of ".qor". With no name left, the message
    // that names no action is used.
    if (action.endsWith(QLatin1String(".qor"), Qt::CaseInsensitive)) action.chop(4);
    const QString message = action.isEmpty() ? language_loadstringa("IDS_STRING_EXPORT_NO_FILES_ANY")
                                             : language_loadstringa("IDS_STRING_EXPORT_NO_FILES").arg(action);
    qor::MessageBox(this, message, QString(), MB_OK | MB_ICONINFORMATION);
}

void CShowOrvelInfoImpl::StartSendFile(FileSendTarget* target)
{
    if (target) startPush(*target, false);
}

void CShowOrvelInfoImpl::StartSendFirmware(FileSendTarget* target)
{
    if (target) startPush(*target, true);
}

// Looks up the announcement, checks the file, then starts a session and hands it to keep(). The
// target is only read, not freed, unlike the source in StartFetchFile().
void CShowOrvelInfoImpl::startPush(const FileSendTarget& target, bool firmware)
{
    TransferRow row;
    row.fromRobot = false;
    // Only a file announced for this kind of push is read: the robot names it, it never picks it.
    const QString path =
        m_announced.take(firmware ? AnnouncedFiles::Firmware : AnnouncedFiles::ActionFile, target.filePath);
    if (path.isEmpty() || m_closing) {
        // With no announced path to show, the row is looked up by the robot's own path. It is not
        // added, so a refused path that matches no row leaves the queue as it was.
        row.fileName = QDir::cleanPath(slashes(target.filePath));
        row.state = TRANSFER_FAILED;
        putRow(row, false);
        return;
    }
    row.fileName = path;
    QFile file(path);
    // Opened only to learn that it can be read and how long it is; the session gets the path, not
    // this handle.
    if (!file.open(QIODevice::ReadOnly)) {
        row.state = TRANSFER_FAILED;
        putRow(row, false);
        return;
    }
    // Row sizes are 32-bit: a file of 3221225472 bytes is given as 2147483647 instead of wrapping
    // to a negative number.
    row.fileSize = int32_t(std::min<qint64>(file.size(), std::numeric_limits<int32_t>::max()));
    file.close();
    if (!firmware) showQueue();

    CIQORFileDownloadSession* session = nullptr;
    // An empty std::function throws when called, so it is tested first. After a failed factory
    // call the pointer is reset, so nothing it left there is used.
    if (!m_factories.push || !m_factories.push(&session)) session = nullptr;
    const bool started = session && session->Start(target.address.toLocal8Bit().constData(), target.port,
                                                   kSessionTimeout, this, m_hwnd, path.toUtf8().constData());
    // On false keep() has already released the session, so only the row is left to settle.
    if (!keep(started, session, m_pushSessions, row)) {
        row.state = TRANSFER_FAILED;
        putRow(row, false);
    }
}

void CShowOrvelInfoImpl::StartFetchFile(FileFetchSource* source)
{
    // Takes ownership of source, so every return below frees it.
    const std::unique_ptr<FileFetchSource> owned(source);
    if (!source) return;
    const QString robotPath = slashes(source->filePath);
    TransferRow row;
    row.fromRobot = true;
    row.fileSize = source->fileSize;
    row.fileName = qor::infopane::receivePath(m_actionsFolder, robotPath);
    // A path that leaves the actions folder fails its row; nothing is written.
    const bool allowed = !row.fileName.isEmpty() && !m_closing &&
                         qor::infopane::makeFoldersInside(m_actionsFolder, row.fileName);
    // A refused path still needs a name for its failed row. This one is only displayed, as allowed
    // is already false.
    if (row.fileName.isEmpty()) row.fileName = m_actionsFolder + robotPath;
    showQueue();
    row.state = allowed ? TRANSFER_NOT_CONNECTED : TRANSFER_FAILED;
    // Added before the session starts, because progress reports only update rows that exist.
    putRow(row, true);
    if (!allowed) return;

    CIQORFileUpLoadSession* session = nullptr;
    if (!m_factories.receive || !m_factories.receive(&session)) session = nullptr;
    const bool started =
        session && session->Start(source->address.toLocal8Bit().constData(), source->port, kSessionTimeout,
                                  this, m_hwnd, row.fileName.toUtf8().constData(), source->fileSize);
    if (!keep(started, session, m_receiveSessions, row)) {
        row.state = TRANSFER_FAILED;
        putRow(row, false);
    }
}

void CShowOrvelInfoImpl::ShowWifiList(std::vector<WifiInfo>) {}

void CShowOrvelInfoImpl::AbortTransfers()
{
    // The order matters: a reaper in mid-pass holds the session lock and may be waiting for this
    // thread to handle a row message. Waiting for that lock here first would block both for good.
    stopReaper();
    releaseSessions();
    if (!m_queue || !m_queue->hasWindow()) return;
    ListCtrlEx::CListCtrlEx* list = m_queue->list();
    const QString done = language_loadstringa("IDS_LIBSHOW_DOWNLOADLISTDLG_SUCESS");
    const QString failed = language_loadstringa("IDS_LIBSHOW_DOWNLOADLISTDLG_FAILED");
    // A row that timed out has failed already, and keeps saying why.
    const QString timedOut = CDownloadListDlg::StateText(CDownloadListDlg::kStateTimedOut);
    // Rows are told apart by their displayed text, so the strings compared must be the very ones
    // the queue writes. All rows but the done and timed-out ones become failed.
    for (int r = 0; r < list->GetItemCount(); ++r) {
        const QString state = list->GetItemText(r, CDownloadListDlg::kColState);
        if (state != done && state != timedOut) list->SetItemText(r, CDownloadListDlg::kColState, failed);
    }
    m_queue->hide();
}

void CShowOrvelInfoImpl::OnSendProgress(QString fileName, int bytesDone, float kbps, int fileSize, int state)
{
    // Called on the session's transfer thread, which waits in putRow() until the row is updated.
    // The false in the row marks a push to the robot, where OnReceiveProgress() has true.
    putRow({fileName, kbps, bytesDone, state, false, fileSize}, false);
}

void CShowOrvelInfoImpl::OnReceiveProgress(QString fileName, int bytesDone, float kbps, int fileSize,
                                           int state)
{
    putRow({fileName, kbps, bytesDone, state, true, fileSize}, false);
}

void CShowOrvelInfoImpl::OnTransferText(QString) {}

// Sends and waits, which is what allows passing the address of the caller's row. The reaper calls
// this with the session lock held, so the user-interface thread must not be waiting for that lock
// then.
void CShowOrvelInfoImpl::putRow(const TransferRow& row, bool add)
{
    // Answers 0 without a call once the window is gone.
    qor::SendMessage(m_hwnd, kMsgRow, add ? 1 : 0, reinterpret_cast<LPARAM>(&row));
}

void CShowOrvelInfoImpl::showQueue()
{
    qor::SendMessage(m_hwnd, kMsgShowQueue);
}

void CShowOrvelInfoImpl::failStalled(const TransferRow& row)
{
    TransferRow failed = row;
    // The row is the watch's copy, which may still hold an earlier rate; nothing is moving any
    // more.
    failed.rateKbps = 0.0f;
    failed.state = CDownloadListDlg::kStateTimedOut;
    putRow(failed, false);
}

// Takes over the session in every case: it is either listed or released, and a null one is
// accepted when started is false. The release comes after the lock's scope, because it waits for
// the session's thread.
template <class Session>
bool CShowOrvelInfoImpl::keep(bool started, Session* session, std::list<Session*>& list,
                              const TransferRow& row)
{
    if (started) {
        QORAutoLock lock(&m_sessionLock);
        // Tested under the lock that releaseSessions() also takes. When the pane is closing, a
        // session is either listed in time to be released there or turned away here.
        if (!m_closing) {
            list.push_back(session);
            m_watch.add(session, row, qor::tickCount());
            // With the append, so that an abort meanwhile finds both or neither.
            ensureReaper();
            return true;
        }
    }
    if (session) session->Release();
    return false;
}

// Takes m_reaperMutex inside the session lock, the same order as releaseSessions(). When the
// allocation fails m_reaper stays null, and the next kept session tries again.
void CShowOrvelInfoImpl::ensureReaper()
{
    std::lock_guard lock(m_reaperMutex);
    if (m_reaper || m_closing) return;
    m_reaper = new (std::nothrow) CFileSockManageThread;
    if (m_reaper) m_reaper->Start(this);
}

void CShowOrvelInfoImpl::stopReaper()
{
    CFileSockManageThread* reaper = nullptr;
    {
        std::lock_guard lock(m_reaperMutex);
        // Taken out under the mutex but waited for outside it. Otherwise a start holding the
        // session lock could wait for the mutex, the reaper for the session lock, and this thread
        // for the reaper.
        std::swap(reaper, m_reaper);
    }
    if (!reaper) return;
    reaper->StopReaper();
    delete reaper;
}

void CShowOrvelInfoImpl::releaseSessions()
{
    CFileSockManageThread* late = nullptr;
    {
        QORAutoLock lock(&m_sessionLock);
        // Taken out first: a release dispatches messages while it waits for its thread.
        std::list<CIQORFileDownloadSession*> pushes;
        std::list<CIQORFileUpLoadSession*> receives;
        pushes.swap(m_pushSessions);
        receives.swap(m_receiveSessions);
        for (CIQORFileDownloadSession* s : pushes)
            s->Release();
        for (CIQORFileUpLoadSession* s : receives)
            s->Release();
        // The watch's entries belong to sessions that have just been released.
        m_watch.clear();
        // A start that came after the reaper was stopped made another with its session.
        std::lock_guard reaperLock(m_reaperMutex);
        std::swap(late, m_reaper);
    }
    // This reaper may be waiting for the session lock for its first pass, so it is ended only
    // after the block above has let the lock go.
    if (!late) return;
    late->StopReaper();
    delete late;
}

bool CShowOrvelInfoImpl::hasReaper()
{
    std::lock_guard lock(m_reaperMutex);
    return m_reaper != nullptr;
}

// Waits out a reaper pass in progress, which holds the same lock.
int CShowOrvelInfoImpl::sessionCount()
{
    QORAutoLock lock(&m_sessionLock);
    return int(m_pushSessions.size() + m_receiveSessions.size());
}

bool CreateShowOrvelInfo(IShowOrvelInfo** out)
{
    if (!out) return false;
    // The nothrow form turns a failed allocation into a null pointer; out is then left untouched.
    auto* pane = new (std::nothrow) CShowOrvelInfoImpl();
    if (!pane) return false;
    *out = pane;
    return true;
}
