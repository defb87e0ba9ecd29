/*
 * Shows a list of action names with a check box each and turns the user's commands into calls on
 * m_events. Names come in through ShowActionList, which hands them to the window's thread, where
 * fillRows rebuilds the table. Delete and export work on the checked rows, not the selected ones;
 * a double click plays a row and disables the page until a timer enables it again. The constructor
 * needs its order: template first, then the table that replaces a template control, then the
 * buttons, and the layout last.
 */
#include "app/actionlist/action_list_dialog.h"

#include "app/transferqueue/download_list_dlg.h"
#include "common/robot_records.h"
#include "platform/message.h"
#include "uibase/language.h"
#include "uibase/message_box.h"
#include "uibase/resources.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>

#include <algorithm>

namespace
{
// The page's own message: ShowActionList of another thread, performed on the window's.
constexpr UINT kMsgShowActionList = WM_APP + 1; // lParam: const std::list<QString>*

constexpr int kColumnCheck = 0, kColumnName = 1;
constexpr int kColumnCheckWidth = 20;
constexpr int kIconSize = 24;

struct IconButton {
    int id;
    UINT icon;
    const char* tooltip;
};
constexpr IconButton kButtons[] = {
    {CActionListDialog::IDC_SHOW_TRANSFERS, 10032, "IDS_ACTIONLISTDLG_DOWNLOAD"},
    {CActionListDialog::IDC_DELETE, 10037, "IDS_ACTIONLISGDLG_DELETE"},
    {CActionListDialog::IDC_EXPORT, 10034, "IDS_ACTIONLISGDLG_EXPORT"},
    {CActionListDialog::IDC_REFRESH, 10038, "IDS_ACTIONLISTDLG_REFRESH"},
};
} // namespace

CActionListDialog::CActionListDialog(QWidget* parent) : QDialog(parent)
{
    // A child page of the pane, not a window of its own.
    setWindowFlags(Qt::Widget);
    qor::MessageWindow* window = qor::messageWindow(this);
    m_hwnd = window->hwnd();
    window->on(WM_TIMER, [this](WPARAM id, LPARAM) { return onTimer(id); });
    if (!qor::buildFromTemplate(this, kTemplateId)) return;
    setUpList();
    if (!m_list) return;
    setUpButtons();
    // The clicked signal comes from the user's action, not from setting the state in code.
    if (QCheckBox* all = checkAll()) connect(all, &QCheckBox::clicked, this, &CActionListDialog::OnCheckAll);
    window->on(kMsgShowActionList, [this](WPARAM, LPARAM l) {
        fillRows(*reinterpret_cast<const std::list<QString>*>(l));
        return LRESULT(1);
    });
    // Places the controls for the present size without waiting for a resize event.
    layOut(width(), height());
}

CActionListDialog::~CActionListDialog()
{
    // Stops a play pause that may still be running when the page goes.
    if (m_hwnd) qor::KillTimer(m_hwnd, kTimerPlay);
}

void CActionListDialog::setUpList()
{
    auto* table = new QTableWidget(0, 2, this);
    // m_list is set only after the table has taken the template control's place, so the other
    // methods can take a non-null m_list as a table ready for use.
    if (!qor::replaceDlgItem(this, IDC_LIST, table)) {
        delete table;
        return;
    }
    m_list = table;
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The style's own minimum can be wider than the check column, so it is lowered before that
    // width is set.
    table->horizontalHeader()->setMinimumSectionSize(1);
    table->setColumnWidth(kColumnCheck, kColumnCheckWidth);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->setShowGrid(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setWordWrap(false);
    connect(table, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { OnPlay(row); });
}

void CActionListDialog::setUpButtons()
{
    for (const IconButton& b : kButtons) {
        QToolButton* button = this->button(b.id);
        if (!button) continue;
        button->setAutoRaise(true);
        button->setIcon(qor::loadIcon(b.icon));
        button->setIconSize(QSize(kIconSize, kIconSize));
        button->setToolTip(language_loadstringa(b.tooltip));
        // The template's 14 units are a little lower than the icon: grow to show it whole.
        button->resize(std::max(button->width(), kIconSize + 4), std::max(button->height(), kIconSize + 4));
        // The full width, which a narrow page may give less of.
        button->setMaximumWidth(button->width());
    }
    // A button the template lacks is passed over and the others still get their handlers.
    auto connectButton = [this](int id, void (CActionListDialog::*handler)()) {
        if (QToolButton* b = button(id)) connect(b, &QToolButton::clicked, this, handler);
    };
    connectButton(IDC_SHOW_TRANSFERS, &CActionListDialog::OnShowTransfers);
    connectButton(IDC_DELETE, &CActionListDialog::OnDelete);
    connectButton(IDC_EXPORT, &CActionListDialog::OnExport);
    connectButton(IDC_REFRESH, &CActionListDialog::OnRefresh);
}

QToolButton* CActionListDialog::button(int id) const
{
    return qobject_cast<QToolButton*>(qor::GetDlgItem(const_cast<CActionListDialog*>(this), id));
}

QCheckBox* CActionListDialog::checkAll() const
{
    return qobject_cast<QCheckBox*>(qor::GetDlgItem(const_cast<CActionListDialog*>(this), IDC_CHECK_ALL));
}

QStringList CActionListDialog::checkedNames() const
{
    QStringList names;
    if (!m_list) return names;
    for (int r = 0; r < m_list->rowCount(); ++r) {
        const QTableWidgetItem* check = m_list->item(r, kColumnCheck);
        const QTableWidgetItem* name = m_list->item(r, kColumnName);
        if (check && name && check->checkState() == Qt::Checked) names << name->text();
    }
    return names;
}

// --- layout ---

void CActionListDialog::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    layOut(e->size().width(), e->size().height());
}

void CActionListDialog::layOut(int cx, int cy)
{
    QToolButton* del = button(IDC_DELETE);
    // A resize can arrive before the table and buttons exist; there is nothing to place then.
    if (!m_list || !del) return;
    // The delete button's height and maximum width stand for all four. setUpButtons makes both at
    // least kIconSize + 4, which keeps the lower bound of the clamp below from exceeding its upper
    // one.
    const int h = del->height();
    // In a narrow pane the four buttons close up (never below their icon) so that all stay in view.
    const int w = std::clamp((cx - 30) / 4 - 2, kIconSize + 4, del->maximumWidth());
    // With cy 300 and h 28 the list ends at 268 and the buttons span 270 to 298, two pixels clear
    // on either side. On a page lower than the button row the list gets height 0, not a negative
    // one.
    m_list->setGeometry(0, 0, cx, std::max(cy - h - 4, 0));
    if (QCheckBox* all = checkAll()) all->setGeometry(5, cy - h - 2, 20, h);
    // Each button starts w + 2 after the one before. With cx 200, w is 170 / 4 - 2 = 40 if the
    // maximum allows it, so the buttons start at 30, 72, 114 and 156 and the last ends at 196. At
    // cx 150 w reaches its floor of 28.
    const std::pair<int, int> row[] = {
        {IDC_SHOW_TRANSFERS, 30}, {IDC_DELETE, w + 32}, {IDC_EXPORT, 2 * w + 34}, {IDC_REFRESH, 3 * w + 36}};
    for (const auto& [id, x] : row) {
        if (QToolButton* b = button(id)) b->setGeometry(x, cy - h - 2, w, h);
    }
    fitNameColumn();
}

void CActionListDialog::fitNameColumn()
{
    if (!m_list) return;
    // The room beside the check column, less the vertical scroll bar when the rows need it.
    const int frame = 2 * m_list->frameWidth();
    int room = m_list->width() - frame - kColumnCheckWidth;
    // The header's length is the height of all rows together, so this tells whether they overflow
    // the view.
    if (m_list->verticalHeader()->length() > m_list->height() - frame)
        room -=
            m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_list->verticalScrollBar());
    // A cell's text keeps the view's margin on each side.
    const int margin = m_list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_list) + 1;
    int need = 0;
    const QFontMetrics metrics = m_list->fontMetrics();
    for (int r = 0; r < m_list->rowCount(); ++r)
        if (const QTableWidgetItem* name = m_list->item(r, kColumnName))
            need = std::max(need, metrics.horizontalAdvance(name->text()) + 2 * margin + 1);
    // A table 200 wide with a frame of 2 leaves 178. Names that need 90 still get 178, so the
    // column fills the page; a name that needs 250 gets 250, and the table scrolls sideways.
    m_list->setColumnWidth(kColumnName, std::max(room, need));
}

// --- from the pane, any thread ---

void CActionListDialog::ShowActionList(const std::list<QString>* names)
{
    if (!names || !m_hwnd) return;
    // Only the pointer travels, so the message is sent, not posted: the caller's list has to live
    // until fillRows has read it.
    qor::SendMessage(m_hwnd, kMsgShowActionList, 0, LPARAM(names));
}

void CActionListDialog::fillRows(const std::list<QString>& names)
{
    if (!m_list) return;
    // Going through zero rows drops the old items with their check marks, so each refill starts
    // unchecked.
    m_list->setRowCount(0);
    m_list->setRowCount(int(names.size()));
    int r = 0;
    for (const QString& name : names) {
        auto* check = new QTableWidgetItem(QStringLiteral("1"));
        check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        check->setCheckState(Qt::Unchecked);
        auto* item = new QTableWidgetItem(name);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // The table owns the items from here on and deletes them with their rows.
        m_list->setItem(r, kColumnCheck, check);
        m_list->setItem(r, kColumnName, item);
        ++r;
    }
    // Both the widest name and the need for a scroll bar may have changed with the rows.
    fitNameColumn();
}

// Sends one message per file in list order, with the name as it stands; OnExport, in contrast,
// adds an ending.
void CActionListDialog::FetchFiles(const std::list<QString>* files)
{
    if (!files || !m_events) return;
    for (const QString& file : *files)
        m_events->SendString(file, RMT_FETCH_FILE);
}

// --- commands ---

void CActionListDialog::OnPlay(int row)
{
    // The isEnabled test keeps a second play from starting during the pause after the first.
    if (!m_list || row < 0 || row >= m_list->rowCount() || !isEnabled()) return;
    const QTableWidgetItem* name = m_list->item(row, kColumnName);
    if (!name || !m_events) return;
    m_events->PlayAction(name->text());
    // The whole page is disabled, buttons included, until onTimer gets the tick of kTimerPlay.
    setEnabled(false);
    qor::SetTimer(m_hwnd, kTimerPlay, kPlayPauseMs);
}

LRESULT CActionListDialog::onTimer(WPARAM id)
{
    if (id != kTimerPlay) return 0;
    // A timer set with SetTimer repeats, so it is stopped at its first tick to make the pause a
    // single one.
    qor::KillTimer(m_hwnd, kTimerPlay);
    setEnabled(true);
    return 0;
}

void CActionListDialog::OnShowTransfers()
{
    if (!m_queue) return;
    // Raising and activating bring the window forward when it is already open behind others.
    m_queue->show();
    m_queue->raise();
    m_queue->activateWindow();
}

void CActionListDialog::OnDelete()
{
    // Without events nothing reaches the robot: the rows stay rather than pretend a delete.
    if (!m_list || !m_events) return;
    // r moves on only past rows that stay. With A and B checked above an unchecked C, A goes, B
    // moves up to row 0 and goes, then C is passed and the loop ends.
    int r = 0;
    while (r < m_list->rowCount()) {
        const QTableWidgetItem* check = m_list->item(r, kColumnCheck);
        const QTableWidgetItem* name = m_list->item(r, kColumnName);
        if (!check || !name || check->checkState() != Qt::Checked) {
            ++r;
            continue;
        }
        // The name is copied first, because removeRow deletes the item that holds it.
        const QString action = name->text();
        m_list->removeRow(r); // the next row moves up into r
        m_events->DeleteAction(action);
    }
}

void CActionListDialog::OnExport()
{
    if (!m_events) return;
    // The names are gathered before the question is put, so the export covers what was checked at
    // the click even if the list is refilled while the box is open. With nothing checked, nothing
    // is sent.
    const QStringList names = checkedNames();
    if (names.size() > kExportWithoutQuestion &&
        qor::MessageBox(this, language_loadstringa("ID_TEXT_EXPORT_FILE_TIP"), QString(),
                        MB_YESNO | MB_ICONINFORMATION) != IDYES)
        return;
    // An action listed as "wave" is asked for as "wave.qor".
    for (const QString& name : names)
        m_events->SendString(name + QStringLiteral(".qor"), RMT_ACTION_FILE_LIST);
}

void CActionListDialog::OnRefresh()
{
    // Only asks; the rows stay as they are until ShowActionList brings a new list.
    if (m_events) m_events->RequestActionList();
}

void CActionListDialog::OnCheckAll()
{
    QCheckBox* all = checkAll();
    if (!m_list || !all) return;
    // The box has already changed when clicked arrives, so its state is the one the rows should
    // take.
    const Qt::CheckState state = all->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int r = 0; r < m_list->rowCount(); ++r) {
        if (QTableWidgetItem* check = m_list->item(r, kColumnCheck)) check->setCheckState(state);
    }
}
