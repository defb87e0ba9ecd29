/*
 * Shows the transfer queue as a list with one row per file, looked up by name through a RowIndex
 * over the list's model. Row operations called from other threads travel as blocking window
 * messages to handlers set in the constructor, which do the work on the window's thread. Choosing
 * files takes a direct path on that thread: each file's row is written first, then its send
 * request goes to the event receiver, if one is set. The list and index pointers stay null when
 * the window could not be built, and the row methods test for that before they touch a cell.
 */
#include "app/transferqueue/download_list_dlg.h"

#include "app/listctrlex/list_ctrl_ex.h"
#include "app/side_folder.h"
#include "app/transferqueue/row_index.h"
#include "common/robot_records.h"
#include "platform/message.h"
#include "uibase/file_dialog.h"
#include "uibase/language.h"
#include "uibase/resources.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

#include <algorithm>
#include <limits>

using namespace ListCtrlEx;

namespace
{
// The queue's own messages: the row operations of other threads, performed on the window's.
constexpr UINT kMsgAddRow = WM_APP + 1;    // lParam: const TransferRow*
constexpr UINT kMsgFindRow = WM_APP + 2;   // lParam: const QString*
constexpr UINT kMsgUpdateRow = WM_APP + 3; // lParam: const TransferRow*

// Description and pattern are separated by a bar and the list ends with two, the form of Windows
// file-dialog filters.
constexpr const char* kAddFileFilter = "QOR Files(*.qor)|*.qor||";
constexpr const char* kAddFileTitle = "Choose a qor file";
// StateText writes this text and OnClearChosen compares with it, so both must load it by the same
// name.
constexpr const char* kTransferringName = "IDS_LIBSHOW_DOWNLOADLISTDLG_TRANSFERING";

struct Caption {
    int id;
    const char* name;
};
// Walked by setCaptions, which passes over an id that has no button in the template.
constexpr Caption kCaptions[] = {
    {CDownloadListDlg::IDC_CHECK_ALL, "IDS_STRING_CHECK_ALL"},
    {CDownloadListDlg::IDC_ADD_FILE, "IDC_BUTTON_ADDFILE"},
    {CDownloadListDlg::IDC_START_CHOSEN, "IDC_BUTTON_STARTDOWNLOAD"},
    {CDownloadListDlg::IDC_STOP_CHOSEN, "IDC_BUTTON_STOP_CHOSEN_LIST"},
    {CDownloadListDlg::IDC_CLEAR_CHOSEN, "IDC_BUTTON_CLEARLIST"},
    {CDownloadListDlg::IDC_CLOSE, "IDCANCEL"},
};

// The table below is indexed by the Column enum, so its order must follow kColType to kColState.
// The five shares add up to 1.
struct ColumnSpec {
    const char* name;
    int format;
    double share; // of the list's client width
    int kind;
};
constexpr ColumnSpec kColumns[CDownloadListDlg::kColumnCount] = {
    {"IDS_LIBSHOW_DOWNLOADLISTDLG_LISTCTRLTYPE", LVCFMT_CENTER, 0.1, kCellCheckBox},
    {"IDS_LIBSHOW_DOWNLOADLISTDLG_LISTCTRLHEADER", LVCFMT_LEFT, 0.5, kCellText},
    {"IDS_LIBSHOW_DOWNLOADLISTDLG_LISTCTRLPROGRESS", LVCFMT_CENTER, 0.2, kCellProgress},
    {"IDS_LIBSHOW_DOWNLOADLISTDLG_LISTCTRLSPEED", LVCFMT_CENTER, 0.1, kCellText},
    {"IDS_LIBSHOW_DOWNLOADLISTDLG_LISTCTRLSTATUS", LVCFMT_CENTER, 0.1, kCellText},
};

// A row from the robot takes the UPLOAD text and a row to the robot the DOWNLOAD text: the
// resource names read from the robot's side, so they must not be swapped.
QString directionText(bool fromRobot)
{
    return language_loadstringa(fromRobot ? "IDS_LIBSHOW_DOWNLOADLISTDLG_UPLOAD"
                                          : "IDS_LIBSHOW_DOWNLOADLISTDLG_DOWNLOAD");
}

// Without the floor at zero a negative value would wrap: -1 would become 4294967295 in a DWORD.
DWORD nonNegative(int32_t value)
{
    return DWORD(std::max<int32_t>(value, 0));
}

// Sizes past the row's 32-bit field are shown as the largest it holds, not as a negative one.
int32_t sizeOf(const QFile& file)
{
    // The minimum is taken in 64 bits, before the cast: 3000000000 bytes give 2147483647, where
    // casting first would give -1294967296.
    return int32_t(std::min<qint64>(file.size(), std::numeric_limits<int32_t>::max()));
}
} // namespace

// The steps build on each other: window handle, template, list, columns, index, then the row
// handlers, which need both the list and the index. Each early return leaves m_list and m_rows
// null, and hasWindow() then answers false.
CDownloadListDlg::CDownloadListDlg(QWidget* parent) : QDialog(parent)
{
    setModal(false);
    qor::MessageWindow* window = qor::messageWindow(this);
    m_hwnd = window->hwnd();
    // Set before the template is built, so this message is answered with 1 even when the rest
    // fails.
    window->on(WM_MSG_TRANSFER_QUEUE_IGNORED, [](WPARAM, LPARAM) { return LRESULT(1); });
    if (!qor::buildFromTemplate(this, kTemplateId)) return;
    auto* list = new CListCtrlEx(this);
    // The list must take over the template's control before it is kept in m_list; on failure it is
    // deleted here, since nothing else would use it.
    if (!list->SubclassDlgItem(IDC_LIST, this)) {
        delete list;
        return;
    }
    m_list = list;
    setCaptions();
    createColumns();
    m_rows = new RowIndex(m_list->GetListModel(), kColName, this);
    if (QPushButton* start = button(IDC_START_CHOSEN)) start->setEnabled(false);
    if (QPushButton* add = button(IDC_ADD_FILE))
        connect(add, &QPushButton::clicked, this, &CDownloadListDlg::OnAddFile);
    if (QPushButton* clear = button(IDC_CLEAR_CHOSEN))
        connect(clear, &QPushButton::clicked, this, &CDownloadListDlg::OnClearChosen);
    // QDialog::reject hides the dialog without deleting it, so the rows are still there when it is
    // shown again.
    if (QPushButton* close = button(IDC_CLOSE)) connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // The clicked signal comes from the user or click(), not from setChecked(): code that sets the
    // box must call OnCheckAll itself.
    if (QCheckBox* all = checkAll()) connect(all, &QCheckBox::clicked, this, &CDownloadListDlg::OnCheckAll);
    // The column widths were worked out once from the list's present width, and a fixed size keeps
    // them fitting.
    setFixedSize(size());

    window->on(kMsgAddRow, [this](WPARAM, LPARAM l) {
        return LRESULT(addRowHere(*reinterpret_cast<const TransferRow*>(l)));
    });
    window->on(kMsgFindRow, [this](WPARAM, LPARAM l) {
        return LRESULT(findRow(*reinterpret_cast<const QString*>(l)) >= 0);
    });
    window->on(kMsgUpdateRow, [this](WPARAM, LPARAM l) {
        return LRESULT(updateRowHere(*reinterpret_cast<const TransferRow*>(l)));
    });
}

CDownloadListDlg::~CDownloadListDlg() = default;

QPushButton* CDownloadListDlg::button(int id) const
{
    // A missing control, or one of another class, gives null here, so callers test the result.
    return qobject_cast<QPushButton*>(qor::GetDlgItem(const_cast<CDownloadListDlg*>(this), id));
}

QCheckBox* CDownloadListDlg::checkAll() const
{
    return qobject_cast<QCheckBox*>(qor::GetDlgItem(const_cast<CDownloadListDlg*>(this), IDC_CHECK_ALL));
}

void CDownloadListDlg::setCaptions()
{
    setWindowTitle(language_loadstringa("IDS_DLGSTRING_DOWNLOADDLG"));
    for (const Caption& c : kCaptions) {
        if (auto* b = qobject_cast<QAbstractButton*>(qor::GetDlgItem(this, c.id)))
            b->setText(language_loadstringa(c.name));
    }
    // The box is as narrow as the template's "全选": let a longer text use the room up to the
    // first button.
    QCheckBox* all = checkAll();
    // The wanted width is held between the present width and the room: 40 wide, wanting 90 with
    // room for 70, the box becomes 70. The inner maximum keeps the upper bound from falling below
    // the lower one, which std::clamp does not allow.
    QPushButton* add = button(IDC_ADD_FILE);
    if (all && add) {
        const int room = add->x() - all->x() - 4;
        all->resize(std::clamp(all->sizeHint().width(), all->width(), std::max(room, all->width())),
                    all->height());
    }
}

void CDownloadListDlg::createColumns()
{
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The frame is taken off both sides. Each column's width is cut to a whole number: 503 gives
    // 50, 251, 100, 50 and 50, which leaves 2 pixels over.
    const int width = m_list->width() - 2 * m_list->frameWidth();
    for (int c = 0; c < kColumnCount; ++c) {
        const ColumnSpec& spec = kColumns[c];
        m_list->InsertColumn(c, language_loadstringa(spec.name), spec.format, int(width * spec.share));
        m_list->SetColumnKind(c, spec.kind);
        m_list->SortSettings()[c] = SortInfo{0, 0};
    }
    m_list->SetOptions(kOptionShowPercent | kOptionSortOnHeaderClick);
}

QString CDownloadListDlg::RateText(float rateKbps)
{
    // An eighth of the rate, bits to bytes: 100 gives "12.50kB/s".
    return QString::asprintf("%0.2fkB/s", double(rateKbps * 0.125f));
}

QString CDownloadListDlg::StateText(int32_t state)
{
    switch (state) {
    case 0:
        return language_loadstringa("IDS_LIBSHOW_DOWNLOADLISTDLG_TOBEDOWNLOAD");
    case 1:
        return language_loadstringa(kTransferringName);
    case 2:
        return language_loadstringa("IDS_LIBSHOW_DOWNLOADLISTDLG_SUCESS");
    case -1:
        return language_loadstringa("IDS_LIBSHOW_DOWNLOADLISTDLG_FAILED");
    case kStateTimedOut:
        return language_loadstringa("IDS_TRANSFER_TIMED_OUT");
    // Other states, 3 for one, blank the cell. OnClearChosen then counts such a row as not
    // transferring and removes it when checked.
    default:
        return QString();
    }
}

// --- rows, from any thread ---

bool CDownloadListDlg::AddRow(TransferRow row)
{
    // The message carries the address of this call's own copy, which stays valid because the send
    // returns after the handler has run. A posted message would read it too late.
    if (row.fileName.isEmpty() || !m_hwnd) return false;
    return qor::SendMessage(m_hwnd, kMsgAddRow, 0, LPARAM(&row)) != 0;
}

// Finding and then adding are two separate sends, so two threads can both find nothing and both
// add a row for one file.
bool CDownloadListDlg::FindRow(const QString& fileName)
{
    if (!m_hwnd) return false;
    return qor::SendMessage(m_hwnd, kMsgFindRow, 0, LPARAM(&fileName)) != 0;
}

bool CDownloadListDlg::UpdateRow(TransferRow row)
{
    if (!m_hwnd) return false;
    return qor::SendMessage(m_hwnd, kMsgUpdateRow, 0, LPARAM(&row)) != 0;
}

// --- rows, on the window's thread ---

int CDownloadListDlg::findRow(const QString& fileName) const
{
    // Without a window there is no index, and -1 makes updateRowHere return before it uses the
    // null list.
    return m_rows ? m_rows->find(fileName) : -1;
}

bool CDownloadListDlg::addRowHere(const TransferRow& row)
{
    // The name is tested again because queueFile comes here directly, not through AddRow.
    if (!m_list || row.fileName.isEmpty()) return false;
    // Inserting at the row count puts the row last, the one insertion RowIndex can follow without
    // a rebuild. The row's bytes done and rate are not read here; they show from the first update
    // on.
    const int r = m_list->InsertItem(m_list->GetItemCount(), directionText(row.fromRobot));
    if (r < 0) return false;
    m_list->SetItemText(r, kColName, row.fileName);
    m_list->SetProgressMax(r, kColProgress, nonNegative(row.fileSize));
    // Every row's rate in one form, from the first.
    m_list->SetItemText(r, kColRate, RateText(0.0f));
    m_list->SetItemText(r, kColState, StateText(row.state));
    return true;
}

bool CDownloadListDlg::updateRowHere(const TransferRow& row)
{
    const int r = findRow(row.fileName);
    if (r < 0) return false;
    m_list->SetProgressMax(r, kColProgress, nonNegative(row.fileSize));
    m_list->SetProgressPos(r, nonNegative(row.bytesDone));
    m_list->SetItemText(r, kColRate, RateText(row.rateKbps));
    m_list->SetItemText(r, kColState, StateText(row.state));
    return true;
}

// --- commands ---

void CDownloadListDlg::OnAddFile()
{
    qor::FileDialogOptions options;
    options.title = QString::fromLatin1(kAddFileTitle);
    options.filter = QString::fromLatin1(kAddFileFilter);
    options.rememberAs = QStringLiteral("ActionsToSend");
    const QStringList paths = qor::getOpenFileNames(nullptr, options);
    for (const QString& path : paths) {
        queueFile(path, RMT_SEND_ACTION_FILE);
        const QString side = SideFolderOf(path);
        if (!side.isEmpty()) SendSideFolderFiles(side);
    }
}

// A folder that is empty or does not exist gives no names, so nothing is queued.
void CDownloadListDlg::SendSideFolderFiles(const QString& sideFolder)
{
    // Files only, in name order; sub-folders are neither sent nor entered.
    const QDir dir(sideFolder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names)
        queueFile(dir.filePath(name), RMT_SEND_ATTACHED_FILE);
}

// The file is opened to prove it readable and to take its size; its contents are not read here.
// The absolute path is the row's key, so later reports must spell it the same way. Choosing a file
// again reuses its row with fresh progress.
void CDownloadListDlg::queueFile(const QString& path, int32_t messageType)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return; // not readable: skipped without a word
    const QFileInfo info(path);
    TransferRow row;
    row.fileName = info.absoluteFilePath();
    row.fileSize = sizeOf(file);
    // The row is in place before the request goes out, so a report that the request brings about
    // finds it.
    if (!updateRowHere(row)) addRowHere(row);
    if (m_events) {
        QString folder = info.absolutePath();
        // The folder is passed with a closing slash. A root such as "/" already has one and must
        // not get a second.
        if (!folder.endsWith(u'/')) folder += u'/';
        m_events->RequestSendFile(folder, info.fileName(), row.fileSize, messageType);
    }
}

void CDownloadListDlg::OnClearChosen()
{
    if (!m_list) return;
    const QString transferring = language_loadstringa(kTransferringName);
    m_list->SetRedraw(FALSE);
    // From the bottom up, because deleting row r shifts just the rows below it, and those have
    // been looked at already.
    for (int r = m_list->GetItemCount() - 1; r >= 0; --r) {
        if (m_list->GetCellInfo(r, kColType).checked() && m_list->GetItemText(r, kColState) != transferring)
            m_list->DeleteRow(r);
    }
    m_list->ReindexCells();
    m_list->SetRedraw(TRUE);
}

void CDownloadListDlg::OnCheckAll()
{
    QCheckBox* all = checkAll();
    if (!m_list || !all) return;
    const BOOL checked = all->isChecked() ? TRUE : FALSE;
    for (int r = 0; r < m_list->GetItemCount(); ++r)
        m_list->SetCellCheck(r, kColType, checked);
}
