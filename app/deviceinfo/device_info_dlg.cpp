/*
 * Runs the robot's device page: version queries, firmware sends and fastboot tool commands.
 * Queries and sends go out through m_events, and each sent file also gets a row in the transfer
 * queue. Tool commands run one at a time on a worker thread, which reports back by messages to the
 * page's window, so that the widgets are changed by the window's handlers. Create must come first,
 * since it builds the controls and OnInitDialog connects them; layout starts only after that.
 * Controls are looked up by id each time, and a missing one is skipped.
 */
#include "app/deviceinfo/device_info_dlg.h"

#include "app/toolrunner/tool_commands.h"
#include "app/transferqueue/download_list_dlg.h"
#include "common/robot_records.h"
#include "platform/message.h"
#include "uibase/autolock_res.h"
#include "uibase/file_dialog.h"
#include "uibase/language.h"
#include "uibase/message_box.h"
#include "uibase/resources.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>

#include <algorithm>

namespace
{
struct Caption {
    int id;
    const char* name;
};

// Each id is paired with the name under which its caption is looked up in the language resources,
// so a new translated button needs an entry here.
constexpr Caption kCaptions[] = {
    {CDeviceInfoDlg::IDC_BUTTON_HEAD_VER, "IDC_BUTTON_HEAD_VER"},
    {CDeviceInfoDlg::IDC_BUTTON_UPDATE_HEAD_SOFTS, "IDC_BUTTON_UPDATE_HEAD_SOFTS"},
    {CDeviceInfoDlg::IDC_BUTTON_CHES_VER, "IDC_BUTTON_CHES_VER"},
    {CDeviceInfoDlg::IDC_BUTTON_UPDATE_CHES_SOFTS, "IDC_BUTTON_UPDATE_CHES_SOFTS"},
    {CDeviceInfoDlg::IDC_BUTTON_UPDATE_SYSTEM, "IDC_BUTTON_UPDATE_SYSTEM"},
    {CDeviceInfoDlg::IDC_BUTTON_UPDATE_KERNEL, "IDC_BUTTON_UPDATE_KERNEL"},
    {CDeviceInfoDlg::IDC_BUTTON_UPDATE_RAMDISK, "IDC_BUTTON_UPDATE_RAMDISK"},
    {CDeviceInfoDlg::IDC_BUTTON_FORMAT, "IDC_BUTTON_FORMAT"},
    {CDeviceInfoDlg::IDC_BUTTON_ENTER_FASTBOOT_MODE, "IDC_BUTTON_ENTER_FASTBOOT_MODE"},
    {CDeviceInfoDlg::IDC_BUTTON_RESTART, "IDC_BUTTON_RESTART"},
    {CDeviceInfoDlg::IDC_BTN_OPEN_CHARGE_PLAY, "IDC_BTN_OPEN_CHARGE_PLAY"},
};

// Shown only when a later change of the page offers them.
constexpr int kHiddenAtStart[] = {
    CDeviceInfoDlg::IDC_BUTTON_UPDATE_SYSTEM,       CDeviceInfoDlg::IDC_BUTTON_UPDATE_KERNEL,
    CDeviceInfoDlg::IDC_BUTTON_UPDATE_RAMDISK,      CDeviceInfoDlg::IDC_BUTTON_FORMAT,
    CDeviceInfoDlg::IDC_BUTTON_ENTER_FASTBOOT_MODE, CDeviceInfoDlg::IDC_BUTTON_RESTART,
    CDeviceInfoDlg::IDC_BTN_OPEN_CHARGE_PLAY,
};

// The version and firmware buttons the page lays out.
constexpr int kBoardButtons[] = {
    CDeviceInfoDlg::IDC_BUTTON_HEAD_VER,
    CDeviceInfoDlg::IDC_BUTTON_UPDATE_HEAD_SOFTS,
    CDeviceInfoDlg::IDC_BUTTON_CHES_VER,
    CDeviceInfoDlg::IDC_BUTTON_UPDATE_CHES_SOFTS,
};
// A caption's room beyond its text: the button's frame and a margin on each side.
constexpr int kCaptionRoom = 12;

// The tool buttons a silent enter-fastboot makes usable and restart disables.
constexpr int kFastbootButtons[] = {
    CDeviceInfoDlg::IDC_BUTTON_UPDATE_SYSTEM,  CDeviceInfoDlg::IDC_BUTTON_UPDATE_KERNEL,
    CDeviceInfoDlg::IDC_BUTTON_UPDATE_RAMDISK, CDeviceInfoDlg::IDC_BUTTON_FORMAT,
    CDeviceInfoDlg::IDC_BUTTON_RESTART,
};

// Sent by the tool worker to the page's window.
constexpr UINT kMsgFastbootEntered = WM_USER + 1;
constexpr UINT kMsgToolFinished = WM_USER + 2; // wParam: 1 succeeded

constexpr const char* kFirmwareFilter = "QOR Files(*.bin)|*.bin||";
} // namespace

// The progress window is a child of the page, which is why item has to pass over it when it
// searches the children.
CDeviceInfoDlg::CDeviceInfoDlg(QWidget* parent) : QDialog(parent), m_progress(this) {}

CDeviceInfoDlg::~CDeviceInfoDlg()
{
    // The tool worker uses the page until its end; its closing pause ends at once.
    m_stop.set();
    // The stop flag has to be set first: a worker in its closing pause would otherwise hold up
    // this call for the rest of that pause.
    Stop();
}

void CDeviceInfoDlg::SetTransferQueue(CDownloadListDlg* queue)
{
    m_queue = queue;
}

// Returns false when the window exists already or the template can't be built. The Qt::Widget flag
// turns the dialog into an ordinary child, so it can sit inside a pane.
bool CDeviceInfoDlg::Create(QWidget* parent)
{
    if (hasWindow()) return false;
    setParent(parent, Qt::Widget);
    {
        // The guard's scope covers only the template; it ends before OnInitDialog runs.
        CAutolockRes guard;
        if (!qor::buildFromTemplate(this, kTemplateId)) return false;
    }
    OnInitDialog();
    return hasWindow();
}

QWidget* CDeviceInfoDlg::item(int id) const
{
    // Only direct children are searched, and the first with the id wins. The result is null before
    // Create has built the controls.
    for (QObject* child : children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w && w != &m_progress && qor::GetDlgCtrlID(w) == id) return w;
    }
    return nullptr;
}

// Also null when the id belongs to another kind of control, so callers need just one check for
// both cases.
QPushButton* CDeviceInfoDlg::button(int id) const
{
    return qobject_cast<QPushButton*>(item(id));
}

QCheckBox* CDeviceInfoDlg::chargePlayBox() const
{
    return qobject_cast<QCheckBox*>(item(IDC_BTN_OPEN_CHARGE_PLAY));
}

void CDeviceInfoDlg::OnInitDialog()
{
    if (auto* bar = qobject_cast<QProgressBar*>(item(IDC_PROGRESS))) {
        bar->hide();
        // A range of 0 to 0 makes Qt draw a moving busy bar, as the tools' progress isn't measured
        // here.
        bar->setRange(0, 0);
        bar->setTextVisible(false);
    }
    for (const Caption& c : kCaptions)
        if (auto* b = qobject_cast<QAbstractButton*>(item(c.id))) b->setText(language_loadstringa(c.name));
    for (int id : kHiddenAtStart)
        if (QWidget* w = item(id)) w->hide();
    // The board buttons share one width, widened where a caption needs more than the template's.
    int width = 0;
    // The captions must already be set, because their text is measured. If the template width is
    // 80 and the longest caption needs 95, then 95 + 12 = 107 becomes the width of all four
    // buttons.
    for (int id : kBoardButtons)
        if (QPushButton* b = button(id))
            width =
                std::max({width, b->width(), b->fontMetrics().horizontalAdvance(b->text()) + kCaptionRoom});
    for (int id : kBoardButtons)
        if (QPushButton* b = button(id)) b->resize(width, b->height());
    // Usable once the robot is in fastboot mode.
    setToolButtonsEnabled(false);

    const auto connectButton = [this](int id, void (CDeviceInfoDlg::*handler)()) {
        if (QPushButton* b = button(id)) connect(b, &QPushButton::clicked, this, handler);
    };
    connectButton(IDC_BUTTON_HEAD_VER, &CDeviceInfoDlg::OnBnClickedHeadVer);
    connectButton(IDC_BUTTON_CHES_VER, &CDeviceInfoDlg::OnBnClickedChestVer);
    connectButton(IDC_BUTTON_UPDATE_HEAD_SOFTS, &CDeviceInfoDlg::OnBnClickedUpdateHead);
    connectButton(IDC_BUTTON_UPDATE_CHES_SOFTS, &CDeviceInfoDlg::OnBnClickedUpdateChest);
    connectButton(IDC_BUTTON_ENTER_FASTBOOT_MODE, &CDeviceInfoDlg::OnBnClickedEnterFastbootMode);
    connectButton(IDC_BUTTON_FORMAT, &CDeviceInfoDlg::OnBnClickedFormat);
    connectButton(IDC_BUTTON_RESTART, &CDeviceInfoDlg::OnBnClickedRestart);
    connectButton(IDC_BUTTON_UPDATE_SYSTEM, &CDeviceInfoDlg::OnBnClickedUpdateSystem);
    connectButton(IDC_BUTTON_UPDATE_KERNEL, &CDeviceInfoDlg::OnBnClickedUpdateKernel);
    connectButton(IDC_BUTTON_UPDATE_RAMDISK, &CDeviceInfoDlg::OnBnClickedUpdateRamdisk);
    if (QCheckBox* box = chargePlayBox())
        connect(box, &QCheckBox::clicked, this, &CDeviceInfoDlg::OnBnClickedChargePlay);

    qor::MessageWindow* window = qor::messageWindow(this);
    // The handle is stored so that the worker can send its messages without going through the
    // widgets.
    m_hwnd = window->hwnd();
    window->on(WM_TIMER, [this](WPARAM w, LPARAM l) { return OnTimer(w, l); });
    window->on(kMsgFastbootEntered, [this](WPARAM, LPARAM) {
        setToolButtonsEnabled(true);
        return 0;
    });
    window->on(kMsgToolFinished, [this](WPARAM ok, LPARAM) {
        toolFinished(ok != 0);
        return 0;
    });
    // Laid out from now on; the last one decides.
    m_headUpgrade = button(IDC_BUTTON_UPDATE_HEAD_SOFTS);
}

void CDeviceInfoDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    OnSize(event->size().width(), event->size().height());
}

// Does nothing until OnInitDialog has set m_headUpgrade as its last step, so resizes during
// construction can't place half-prepared buttons. The chest upgrade button's size then serves for
// all four.
void CDeviceInfoDlg::OnSize(int cx, int cy)
{
    if (!m_headUpgrade) return;
    QPushButton* chestUpgrade = button(IDC_BUTTON_UPDATE_CHES_SOFTS);
    if (!chestUpgrade) return;
    const int w = chestUpgrade->width();
    const int h = chestUpgrade->height();
    if (QWidget* group = item(IDC_GROUP)) {
        // The frame starts 6 pixels above the pane and is 6 taller, so its bottom edge still falls
        // at cy.
        group->setGeometry(0, -6, cx, cy + 6);
        group->show();
    }
    struct Place {
        int id;
        int x, y;
    };
    // With buttons of 100 by 25, the columns start at 12 and 122, a gap of 10, and the rows at 15
    // and 55, a gap of 15. Stacked, the rows start at 15, 55, 95 and 135.
    const Place pairs[] = {{IDC_BUTTON_HEAD_VER, 12, 15},
                           {IDC_BUTTON_UPDATE_HEAD_SOFTS, w + 22, 15},
                           {IDC_BUTTON_CHES_VER, 12, h + 30},
                           {IDC_BUTTON_UPDATE_CHES_SOFTS, w + 22, h + 30}};
    // A pane too narrow for two buttons side by side (the docked pane often is) stacks them, so
    // that no button is cut off at its edge.
    const Place stacked[] = {{IDC_BUTTON_HEAD_VER, 12, 15},
                             {IDC_BUTTON_UPDATE_HEAD_SOFTS, 12, h + 30},
                             {IDC_BUTTON_CHES_VER, 12, 2 * h + 45},
                             {IDC_BUTTON_UPDATE_CHES_SOFTS, 12, 3 * h + 60}};
    // For a button width of 100 the pair layout needs 222 pixels plus the side margin. The 22 is
    // the left margin of 12 and the gap of 10.
    const bool sideBySide = cx >= 2 * w + 22 + kSideMargin;
    for (const Place& p : sideBySide ? pairs : stacked) {
        if (QWidget* b = item(p.id)) {
            b->setGeometry(p.x, p.y, w, h);
            b->show();
        }
    }
}

QSize CDeviceInfoDlg::minimumSizeHint() const
{
    // One column of board buttons: the pane is never made narrower than that.
    const QPushButton* chestUpgrade = m_headUpgrade ? button(IDC_BUTTON_UPDATE_CHES_SOFTS) : nullptr;
    if (!chestUpgrade) return QDialog::minimumSizeHint();
    // The height of 0 asks for no minimum, so only the width is held. The sum matches the stacked
    // layout in OnSize and has to change with it.
    return {12 + chestUpgrade->width() + kSideMargin, 0};
}

void CDeviceInfoDlg::OnBnClickedHeadVer()
{
    if (m_events) m_events->QueryHeadVersion();
}

void CDeviceInfoDlg::OnBnClickedChestVer()
{
    if (m_events) m_events->QueryChestVersion();
}

void CDeviceInfoDlg::OnBnClickedUpdateHead()
{
    sendFirmware(true);
}

void CDeviceInfoDlg::OnBnClickedUpdateChest()
{
    sendFirmware(false);
}

// Handles the chosen files one after another: request, queue row, then a progress window for a
// fixed time. The next file waits until that window closes. Cancelling the file dialog gives an
// empty list, and nothing is sent.
void CDeviceInfoDlg::sendFirmware(bool head)
{
    qor::FileDialogOptions options;
    options.title =
        head ? QStringLiteral("Choose a head bin file") : QStringLiteral("Choose a ches bin file");
    options.filter = QString::fromLatin1(kFirmwareFilter);
    options.rememberAs = QStringLiteral("Firmware");
    const QStringList paths = qor::getOpenFileNames(this, options);

    // The progress window runs its own event loop, in which the page can be deleted; the guarded
    // pointer then becomes null.
    const QPointer<CDeviceInfoDlg> alive(this);
    for (const QString& path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue; // skipped without a word
        const QString name = QFileInfo(path).fileName();
        // For "C:/fw/head.bin" the name is "head.bin" and the folder "C:/fw/". The separator
        // stays, so folder and name join without adding one.
        const QString folder = path.left(path.size() - name.size()); // ends with "/"
        const auto size = static_cast<int32_t>(static_cast<uint32_t>(file.size()));
        if (m_events) {
            if (head)
                m_events->RequestSendHeadFirmware(folder, name, size, RMT_SEND_HEAD_FIRMWARE);
            else
                m_events->RequestSendChestFirmware(folder, name, size, RMT_SEND_CHEST_FIRMWARE);
        }
        file.close();
        queueRow(path, size);

        // The robot's answer and the push it starts go on meanwhile; the window ends at the timer.
        qor::SetTimer(qor::windowHandle(this), kTimerProgress, kTimerProgressMs);
        // Blocks until OnTimer rejects the window, which is why the timer is started beforehand.
        m_progress.exec();
        if (!alive) return; // the page went while the window ran
    }
}

void CDeviceInfoDlg::queueRow(const QString& path, int32_t size)
{
    if (!m_queue || !m_queue->hasWindow()) return;
    TransferRow row;
    row.fileName = path;
    row.rateKbps = 0;
    row.bytesDone = 0;
    row.state = 0;
    row.fromRobot = false;
    row.fileSize = size;
    // The path identifies a row: sending the same file again resets its row to zero bytes instead
    // of adding a second one.
    if (m_queue->FindRow(path))
        m_queue->UpdateRow(row);
    else
        m_queue->AddRow(row);
}

LRESULT CDeviceInfoDlg::OnTimer(WPARAM id, LPARAM)
{
    if (id != kTimerProgress) return 0;
    // The timer would fire repeatedly, so it is stopped before the window is closed; the next file
    // starts it anew.
    qor::KillTimer(qor::windowHandle(this), kTimerProgress);
    m_progress.reject();
    return 0;
}

// Connected to clicked, which Qt emits for the user's clicks but not for setChecked. The box has
// already toggled by then, so its state is the wanted setting.
void CDeviceInfoDlg::OnBnClickedChargePlay()
{
    QCheckBox* box = chargePlayBox();
    if (!box || !m_events) return;
    if (box->checkState() == Qt::Checked) {
        m_events->SetChargePlay(true);
        qor::AfxMessageBox(language_loadstringa("IDS_STRING_OPEN_PLAY_CHARGE"), MB_OK | MB_ICONINFORMATION);
    } else {
        m_events->SetChargePlay(false);
        qor::AfxMessageBox(language_loadstringa("IDS_STRING_CLOSE_PLAY_CHARGE"), MB_OK | MB_ICONINFORMATION);
    }
}

void CDeviceInfoDlg::setToolButtonsEnabled(bool enabled)
{
    for (int id : kFastbootButtons)
        if (QPushButton* b = button(id)) b->setEnabled(enabled);
}

QString CDeviceInfoDlg::GetFastbootPath() const
{
    // The leading :: selects the free function; without it the method would call itself.
    return ::GetFastbootPath();
}

int CDeviceInfoDlg::RunConsoleCommand(const ToolCommand& command, QString& output)
{
    return ::RunConsoleCommand(*this, command, output);
}

// The worker's body. It takes its own copy of m_command, which startWorker fills before the thread
// starts.
void CDeviceInfoDlg::Run()
{
    const ToolCommand command = m_command;
    QString output; // failures are shown by the runner
    RunConsoleCommand(command, output);
}

// Leaves the buttons to the window's handler instead of enabling them here, as the other tool
// reports do.
void CDeviceInfoDlg::OnFastbootEntered()
{
    qor::SendMessage(m_hwnd, kMsgFastbootEntered);
}

void CDeviceInfoDlg::OnCommandFinished(bool succeeded)
{
    // The bar stays a moment after the tool ended.
    qor::sleepFor(kToolFinishPauseMs, m_stop);
    qor::SendMessage(m_hwnd, kMsgToolFinished, succeeded ? 1 : 0);
}

void CDeviceInfoDlg::showToolBusy()
{
    if (auto* bar = qobject_cast<QProgressBar*>(item(IDC_PROGRESS))) {
        bar->setRange(0, 0);
        bar->show();
    }
}

// Ends a tool run on the window's side and lets the next one start. After a successful restart the
// fastboot buttons stay disabled until fastboot mode is reported again.
void CDeviceInfoDlg::toolFinished(bool succeeded)
{
    m_toolRunning = false;
    if (m_restarting) {
        m_restarting = false;
        // The robot did not restart: the buttons come back as they were.
        if (!succeeded)
            for (const auto& [id, enabled] : m_enabledBeforeRestart)
                if (QPushButton* b = button(id)) b->setEnabled(enabled);
    }
    if (QWidget* bar = item(IDC_PROGRESS)) bar->hide();
}

// Order matters: the previous thread is ended before m_command is overwritten, because Run reads
// it. The running flag is set before Start, so that a quick finish can't be overwritten by it.
// False means a tool is still running and nothing was changed.
bool CDeviceInfoDlg::startWorker(int operation, const ToolCommand& command)
{
    if (m_toolRunning) return false;
    Stop(); // a worker that has ended still holds its thread
    m_operation = operation;
    m_command = command;
    m_toolRunning = true;
    showToolBusy();
    Start();
    return true;
}

void CDeviceInfoDlg::runOperation(int operation)
{
    if (m_toolRunning) return;
    // ButtonCommand may yield no command, in which case no worker starts and the bar stays hidden.
    if (const std::optional<ToolCommand> command = ButtonCommand(this, operation, GetFastbootPath()))
        startWorker(operation, *command);
}

void CDeviceInfoDlg::OnBnClickedEnterFastbootMode()
{
    runOperation(kOpEnterFastboot);
}

void CDeviceInfoDlg::OnBnClickedFormat()
{
    runOperation(kOpFormat);
}

void CDeviceInfoDlg::OnBnClickedRestart()
{
    if (m_toolRunning) return;
    // The snapshot is taken before the buttons are disabled, or a failed restart would bring them
    // all back disabled. If only Format was usable, toolFinished makes only Format usable again.
    m_enabledBeforeRestart.clear();
    for (int id : kFastbootButtons)
        if (QPushButton* b = button(id)) m_enabledBeforeRestart[id] = b->isEnabled();
    m_restarting = true;
    runOperation(kOpRestart);
    setToolButtonsEnabled(false);
}

// Like the other update buttons, this only names its operation; runOperation ignores the click
// while a tool is running.
void CDeviceInfoDlg::OnBnClickedUpdateSystem()
{
    runOperation(kOpUpdateSystem);
}

void CDeviceInfoDlg::OnBnClickedUpdateKernel()
{
    runOperation(kOpUpdateKernel);
}

void CDeviceInfoDlg::OnBnClickedUpdateRamdisk()
{
    runOperation(kOpUpdateRamdisk);
}
