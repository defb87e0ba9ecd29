/*
 * Connects to the robot over USB and runs four tool operations on the adb link. Connecting stays
 * on the interface thread: state checks, a port forward, then the session's Connect. A tool click
 * goes through startClicked, the device checks (except for the adb restart) and startWorker; the
 * worker thread makes the detection calls and posts the result to this dialog's window, where
 * OnConnectResult restores the buttons and may show a text. Both paths share one busy bar. A tool
 * button's caption is the record of whether its operation runs.
 */
#include "app/connect/connect_dialog.h"

#include "app/connect/connect_results.h"
#include "app/frame_components.h"
#include "common/main_frame.h"
#include "platform/message.h"
#include "uibase/file_dialog.h"
#include "uibase/language.h"
#include "uibase/message_box.h"
#include "uibase/resources.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

// The caption of each tool while it is idle. startClicked compares against it, so the names the
// click handlers pass must match this table.
const CConnectDlg::ToolButton CConnectDlg::kToolButtons[4] = {
    {IDC_RESTART_ADB, "IDS_STRING_ADBSTARTSERVER"},
    {IDC_START_SERVICE, "IDS_STRING_ADBSTARTSERVICES"},
    {IDC_INSTALL_APK, "IDS_STRING_ADBINSTALLAPK"},
    {IDC_DETECT_USB, "IDS_STRING_USBDETECTION"},
};

namespace
{
constexpr const char* kStopName = "IDS_STRING_ADBSTOPACTION";
constexpr const char* kApkFilter = "APK Files(*.apk)|*.apk||";
} // namespace

CConnectDlg::CConnectDlg(FrameComponents& frame, QWidget* parent) : QDialog(parent), m_frame(frame)
{
    // Modeless and kept: the frame deletes it at its close.
    setModal(false);
    // An early return leaves a dialog without click handlers or result message, so the methods
    // below test their widgets before use.
    if (!qor::buildFromTemplate(this, kTemplateId)) return;
    auto* bar = qobject_cast<QProgressBar*>(qor::GetDlgItem(this, IDC_PROGRESS));
    if (!bar) return;
    setWindowTitle(text("IDD_DIALOG_DEVLIST"));
    if (QPushButton* b = button(IDC_CONNECT)) b->setText(text("IDS_STRING_CONNECT"));
    for (const ToolButton& t : kToolButtons)
        if (QPushButton* b = button(t.id)) b->setText(text(t.startName));
    connectButton(IDC_CONNECT, &CConnectDlg::OnConnect);
    connectButton(IDC_START_SERVICE, &CConnectDlg::OnStartService);
    connectButton(IDC_INSTALL_APK, &CConnectDlg::OnInstallApk);
    connectButton(IDC_DETECT_USB, &CConnectDlg::OnDetectUsb);
    connectButton(IDC_RESTART_ADB, &CConnectDlg::OnRestartAdb);

    // A busy bar (no range) with its text on a label over it, hidden until an operation runs.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    m_busyLabel = new QLabel(bar);
    m_busyLabel->setAlignment(Qt::AlignCenter);
    m_busyLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette p = m_busyLabel->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    m_busyLabel->setPalette(p);
    m_busyLabel->setGeometry(bar->rect());
    // Set only once the label exists: showBusy tests just m_progress before it uses m_busyLabel.
    m_progress = bar;
    hideBusy();

    setFixedSize(size());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        // Centred on the primary screen: a dialog 400 wide on a screen 1920 wide starts 760 from
        // the screen's left edge.
        move(s.x() + (s.width() - width()) / 2, s.y() + (s.height() - height()) / 2);
    }
    qor::MessageWindow* window = qor::messageWindow(this);
    // Workers post to this window instead of touching widgets, which belong to the interface
    // thread.
    m_hwnd = window->hwnd();
    window->on(WM_MSG_CONNECT_RESULT, [this](WPARAM w, LPARAM l) { return OnConnectResult(w, l); });
}

CConnectDlg::~CConnectDlg()
{
    // Workers lock a member of this dialog, so they must end before the members go. This waits for
    // a running operation and does not cancel it.
    joinWorkers();
}

QString CConnectDlg::text(const char* name) const
{
    return language_loadstringa(name);
}

QPushButton* CConnectDlg::button(int id) const
{
    return qobject_cast<QPushButton*>(qor::GetDlgItem(const_cast<CConnectDlg*>(this), id));
}

void CConnectDlg::connectButton(int id, void (CConnectDlg::*handler)())
{
    if (QPushButton* b = button(id)) connect(b, &QPushButton::clicked, this, handler);
}

QString CConnectDlg::busyText() const
{
    return m_busyLabel ? m_busyLabel->text() : QString();
}

bool CConnectDlg::busyShown() const
{
    // Relative to the dialog, so the answer holds even while the dialog itself is hidden.
    return m_progress && m_progress->isVisibleTo(const_cast<CConnectDlg*>(this));
}

void CConnectDlg::showBusy(const char* textName)
{
    if (!m_progress) return;
    m_busyLabel->setText(text(textName));
    m_progress->setRange(0, 0);
    m_progress->show();
}

void CConnectDlg::hideBusy()
{
    if (!m_progress) return;
    // A bar with a range stands still.
    m_progress->setRange(0, 1);
    m_progress->hide();
}

// Undoes StartConnectingProgress: the Connect button works again and the bar is gone.
void CConnectDlg::StopProgress()
{
    if (QPushButton* b = button(IDC_CONNECT)) b->setEnabled(true);
    hideBusy();
}

void CConnectDlg::StartConnectingProgress()
{
    if (QPushButton* b = button(IDC_CONNECT)) b->setEnabled(false);
    showBusy("IDS_STRING_CONNECTING");
}

// Enabling also restores the idle captions and hides the bar, so each tool can be started again.
// Disabling leaves the captions alone, since they tell which tool is running.
void CConnectDlg::EnableToolButtons(bool enable)
{
    for (const ToolButton& t : kToolButtons) {
        QPushButton* b = button(t.id);
        if (!b) continue;
        b->setEnabled(enable);
        if (enable) b->setText(text(t.startName));
    }
    if (enable) hideBusy();
}

// 1 when the port was freed, -1 when that failed, -2 without a detection object.
int CConnectDlg::FreeAdbPort()
{
    IQORUsbDetection* detection = m_frame.detection();
    if (!detection) return -2;
    return detection->FreeAdbPort() ? 1 : -1;
}

void CConnectDlg::OnConnect()
{
    IQORUsbDetection* detection = m_frame.detection();
    const int state = detection ? detection->GetDeviceState() : 0;
    // This test and the next come before StartConnectingProgress, so their returns have no busy
    // state to undo.
    if (state == kUsbStateAdbPortHeld) {
        qor::MessageBox(this, text("IDS_STRING_ADBPROCERROR"), QString(), MB_OK);
        return;
    }
    if (!m_frame.robotPresent()) {
        qor::MessageBox(this, text("IDS_STRING_USBUNCONNECTTED"), QString(), MB_OK | MB_ICONINFORMATION);
        return;
    }
    StartConnectingProgress();
    m_session = m_frame.ensureSession();
    // A session on a port that was never forwarded would only retry a dead link: a failed
    // forward ends the attempt here.
    const bool forwarded =
        m_session && detection && detection->Forward(kRobotCommandPort, kRobotCommandPort) == kUsbResultOk;
    if (!forwarded) {
        StopProgress();
        qor::MessageBox(this, text("IDS_DEVLISTDLG_USB_USBCONNECT") + text("IDS_TIPS_CONNECTEDFAILED"),
                        QString(), MB_OK);
        return;
    }
    // From here on the Connect button stays disabled and the bar shown until StopProgress is
    // called.
    const QByteArray address = m_frame.loopbackAddress().toLatin1();
    m_session->Connect(address.constData(), kRobotConnectTimeoutSeconds, m_frame.frameWindow(),
                       &m_frame.events());
    m_frame.setLink(kLinkKindUsb, QString());
}

// True only when the click starts an operation. The caption has then already changed to the stop
// text, so a handler that gives up later must call EnableToolButtons(true), or the next click
// would count as a stop.
bool CConnectDlg::startClicked(int id, const char* startName)
{
    QPushButton* b = button(id);
    if (!b) return false;
    if (b->text() != text(startName)) {
        // Running: the stop click cancels; the result message puts the buttons back.
        b->setText(text(startName));
        if (IQORUsbDetection* detection = m_frame.detection()) detection->Cancel();
        return false;
    }
    b->setText(text(kStopName));
    return true;
}

// The running tool stays enabled because its next click is the stop click.
void CConnectDlg::keepOnlyToolButton(int id)
{
    for (const ToolButton& t : kToolButtons)
        if (QPushButton* b = button(t.id)) b->setEnabled(t.id == id);
}

// False means the user declined; the buttons are already reset, so callers just return. Without a
// detection object the state counts as 0, which is neither a held port nor a robot.
bool CConnectDlg::deviceChecks(bool askWithoutRobot)
{
    IQORUsbDetection* detection = m_frame.detection();
    int state = detection ? detection->GetDeviceState() : 0;
    if (state < 0) {
        // A negative state can only come from a detection object, so the pointer needs no test in
        // this block.
        const QString occupier = detection->GetAdbOccupier();
        if (qor::MessageBox(this, occupier + text("IDS_STRING_ADBOCUPPIEDINFO"),
                            text("IDS_STRING_QORWARNING"), MB_YESNO) != IDYES) {
            EnableToolButtons(true);
            return false;
        }
        FreeAdbPort();
        // Read again after the port was to be freed: a state now above 0 marks the robot present
        // and spares the second question.
        state = detection->GetDeviceState();
    }
    if (state > 0) m_frame.setRobotPresent(true);
    if (askWithoutRobot && !m_frame.robotPresent() &&
        qor::MessageBox(this, text("IDS_STRING_NOORVELDEVICE"), text("IDS_STRING_QORWARNING"),
                        MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
        EnableToolButtons(true);
        return false;
    }
    return true;
}

void CConnectDlg::OnStartService()
{
    if (!startClicked(IDC_START_SERVICE, "IDS_STRING_ADBSTARTSERVICES")) return;
    if (!deviceChecks(true)) return;
    keepOnlyToolButton(IDC_START_SERVICE);
    showBusy("IDS_STRING_STARTSERVICESING");
    startWorker(CONNECT_OP_START_SERVICE);
}

void CConnectDlg::OnInstallApk()
{
    if (!startClicked(IDC_INSTALL_APK, "IDS_STRING_ADBINSTALLAPK")) return;
    // Done before the checks, so the other tools are disabled while the questions and the file
    // dialog are open.
    keepOnlyToolButton(IDC_INSTALL_APK);
    if (!deviceChecks(true)) return;
    qor::FileDialogOptions options;
    options.title = text("IDS_STRING_APKFILEDLG");
    options.filter = QLatin1String(kApkFilter);
    options.rememberAs = QStringLiteral("Apk");
    const QString chosen = qor::getOpenFileName(this, options);
    if (chosen.isEmpty()) {
        EnableToolButtons(true);
        return;
    }
    // Opened only to learn whether the file can be read, before a worker starts on it.
    QFile file(chosen);
    if (!file.open(QIODevice::ReadOnly)) {
        EnableToolButtons(true);
        qor::MessageBox(this, chosen + text("IDS_STRING_FILEOCUPPIED"), QString(), MB_OK);
        return;
    }
    // Kept in a member because startWorker copies it for the thread and OnConnectResult puts it
    // before some texts.
    m_apkPath = QFileInfo(file).absoluteFilePath();
    file.close();
    showBusy("IDS_STRING_APKINSTALLING");
    startWorker(CONNECT_OP_INSTALL_APK);
}

void CConnectDlg::OnDetectUsb()
{
    if (!startClicked(IDC_DETECT_USB, "IDS_STRING_USBDETECTION")) return;
    keepOnlyToolButton(IDC_DETECT_USB);
    // With false, a missing robot raises no question; a negative state still does.
    if (!deviceChecks(false)) return;
    startWorker(CONNECT_OP_DETECT_USB);
}

void CConnectDlg::OnRestartAdb()
{
    // No device checks here: the worker itself frees the port when the server check fails.
    if (!startClicked(IDC_RESTART_ADB, "IDS_STRING_ADBSTARTSERVER")) return;
    keepOnlyToolButton(IDC_RESTART_ADB);
    showBusy("IDS_STRING_RESTARTADBING");
    startWorker(CONNECT_OP_RESTART_ADB);
}

void CConnectDlg::startWorker(int operation)
{
    IQORUsbDetection* detection = m_frame.detection();
    // Copied on the interface thread, so the worker uses no member but the lock and a later choice
    // of file cannot change its path.
    const QString apkPath = m_apkPath;
    const HWND target = m_hwnd;
    m_workers.emplace_back([this, detection, operation, apkPath, target] {
        // One operation at a time. After a stop click the same tool can be started again while its
        // old worker still runs; the new worker then waits here.
        std::lock_guard lock(m_workerLock);
        int result = -2; // no detection object: a failure
        if (detection) {
            switch (operation) {
            case CONNECT_OP_RESTART_ADB:
                if (detection->CheckAdbServer() != kUsbResultOk) detection->FreeAdbPort();
                result = detection->RestartAdbServer();
                break;
            case CONNECT_OP_DETECT_USB:
                result = detection->GetDeviceState();
                break;
            case CONNECT_OP_START_SERVICE:
                result = detection->StartRobotService();
                break;
            case CONNECT_OP_INSTALL_APK:
                result = detection->InstallApk(apkPath);
                break;
            default:
                break;
            }
        }
        // Posted rather than sent: the worker must not wait for the interface thread, which may
        // itself be waiting in joinWorkers.
        qor::PostMessage(target, WM_MSG_CONNECT_RESULT, WPARAM(operation), LPARAM(result));
    });
}

void CConnectDlg::joinWorkers()
{
    // Destroying a std::thread that is still joinable ends the program, so the joins come before
    // the clear.
    for (std::thread& t : m_workers)
        if (t.joinable()) t.join();
    m_workers.clear();
}

LRESULT CConnectDlg::OnConnectResult(WPARAM operation, LPARAM result)
{
    // Comes first, so the tools are back before a box opens and also when the outcome has no text.
    EnableToolButtons(true);
    const ConnectResultOutcome outcome = connectResultOutcome(int(operation), int(result));
    // A value of 0 leaves the frame's flag as it was.
    if (outcome.robotPresent > 0) m_frame.setRobotPresent(true);
    if (outcome.robotPresent < 0) m_frame.setRobotPresent(false);
    if (!outcome.textName) return 0;
    const QString shown = outcome.afterApkPath ? m_apkPath + text(outcome.textName) : text(outcome.textName);
    qor::MessageBox(this, shown, QString(), MB_OK);
    return 0;
}
