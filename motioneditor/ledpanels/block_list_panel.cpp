/*
 * Keeps two lists and a block editor in step with the layer's groups. Create builds the window and
 * wires the lists; SetData fills the group list and picks a row. From there SelectGroupRow fills
 * the block list, an appended row goes through SelectBlockRow, and that hands the block to the
 * derived panel's ShowBlock. Clicks enter the same path at the group or the block step. The marked
 * rows, m_nGroupRow and m_nBlockRow, are the shared state, and a group row doubles as the group's
 * index in the data.
 */
#include "motioneditor/ledpanels/block_list_panel.h"

#include "common/resource_guard.h"
#include "motioneditor/ledpanels/headed_list.h"
#include "uibase/language.h"
#include "uibase/resources.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QPixmap>
#include <QResizeEvent>

#include <algorithm>
#include <cstdint>

namespace qor::motion
{

namespace
{

constexpr int kMarkerSize = 16;
constexpr int kImageRole = Qt::UserRole + 1; // a row's image: 0 the marker, -1 none

} // namespace

// Gives each list a quarter of the width and the editor about half while that half is wide enough.
// At cx 1200 and editorWidth 500 the editor gets 594 and the split stands. At cx 800 it would get
// 394, so the lists shrink to (800 - 500 - 6) / 2 = 147 each and the editor starts at 299 with
// exactly 500.
BlockListPanelLayout blockListPanelLayout(int cx, int cy, int editorWidth)
{
    BlockListPanelLayout l;
    l.groupList = {0, 0, cx / 4, cy};
    l.blockList = {cx / 4 + 3, 0, cx / 4, cy};
    l.editor = {cx / 2 + 5, 0, cx / 2 - 6, cy};
    if (l.editor.width() >= editorWidth) return l;
    // The editor's controls stand where its template put them: a narrower editor cuts them off.
    const int list = std::max(kMinBlockListWidth, (cx - editorWidth - 6) / 2);
    l.groupList = {0, 0, list, cy};
    l.blockList = {list + 3, 0, list, cy};
    const int x = 2 * list + 5;
    // Once the lists are at their minimum the editor takes the shortage: cx 400 with editorWidth
    // 500 gives two lists of 80 and an editor at 165 that is 234 wide. The max keeps the width
    // from going negative in a very narrow window.
    l.editor = {x, 0, std::max(0, cx - x - 1), cy};
    return l;
}

CBlockListPanel::CBlockListPanel(const Traits& traits) : m_traits(traits) {}

CBlockListPanel::~CBlockListPanel()
{
    // After Release, or when the parent has destroyed the window, the QPointer reads null and this
    // deletes nothing a second time.
    delete m_window.data();
}

bool CBlockListPanel::Create(QWidget* parent, ILayerOptionHandler_Event* events)
{
    if (m_window) return false;
    CQORDllAutolockRes guard; // this library first; the templates are the resource library's
    auto* window = new QWidget(parent);
    if (!qor::buildFromTemplate(window, m_traits.templateId)) {
        delete window;
        return false;
    }
    // Kept only once the template is built, so a failed Create leaves no window behind and can be
    // tried again.
    m_window = window;
    m_pEvents = events;

    m_marker = qor::loadIcon(IDI_MARKER);
    // A transparent icon of the marker's size keeps the text of unmarked rows aligned with that of
    // the marked one.
    QPixmap blank(kMarkerSize, kMarkerSize);
    blank.fill(Qt::transparent);
    m_noMarker = QIcon(blank);

    if (QWidget* editor = CreateEditor(window)) {
        m_editor = editor;
        // Read before the placeholder geometry below replaces it: OnSize would otherwise take 50
        // as the width the editor needs.
        m_editorWidth = editor->width();
        editor->setGeometry(0, 0, 50, 22);
        editor->show();
    }
    m_groupList = MakeList(IDC_LIST_GROUP, m_traits.groupHeader);
    m_blockList = MakeList(m_traits.blockListId, m_traits.blockHeader);
    if (m_groupList) {
        connect(m_groupList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
            OnGroupListClick(m_groupList->visualItemRect(item).center());
        });
        connect(m_groupList, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& pos) { OnGroupListRightClick(pos); });
    }
    if (m_blockList) {
        connect(m_blockList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
            OnBlockListClick(m_blockList->visualItemRect(item).center());
        });
        connect(m_blockList, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& pos) { OnBlockListRightClick(pos); });
    }
    window->installEventFilter(this);
    OnSize(window->width(), window->height());
    return true;
}

CHeadedListWidget* CBlockListPanel::MakeList(int id, const char* header)
{
    auto* list = new CHeadedListWidget;
    if (!qor::replaceDlgItem(m_window, id, list)) {
        // The list was made without a parent, so when the swap fails nothing else would free it.
        // The panel then carries on with a null list, which its methods check for.
        delete list;
        return nullptr;
    }
    list->setHeaderText(language_loadstringa(header));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setIconSize(QSize(kMarkerSize, kMarkerSize));
    list->setFrameShape(QFrame::Box);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    // Hovering a row selects it, as the lists track the pointer; a held Ctrl or Shift keeps a
    // selection of several rows that the user is building.
    list->setMouseTracking(true);
    list->viewport()->setMouseTracking(true);
    connect(list, &QAbstractItemView::entered, list, [list](const QModelIndex& index) {
        if (QApplication::keyboardModifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) return;
        if (QApplication::mouseButtons() != Qt::NoButton) return;
        // This moves the list's own selection; the marker and the editor stay as they are until a
        // click.
        list->setCurrentRow(index.row(), QItemSelectionModel::ClearAndSelect);
    });
    return list;
}

void CBlockListPanel::Release()
{
    // ReleaseEditor is virtual and belongs to the derived panel, so it has to run here, while that
    // object is whole, and not from the base destructor. Nothing may touch the panel after this
    // method.
    ReleaseEditor();
    delete m_window.data();
    delete this;
}

QWidget* CBlockListPanel::GetCWnd()
{
    return m_window.data();
}

BOOL CBlockListPanel::EnableWindow(BOOL enable)
{
    if (!m_window) return FALSE;
    const BOOL wasDisabled = !m_window->isEnabled();
    m_window->setEnabled(enable != FALSE);
    return wasDisabled;
}

CHeadedListWidget* CBlockListPanel::GroupList() const
{
    return m_groupList.data();
}

CHeadedListWidget* CBlockListPanel::BlockList() const
{
    return m_blockList.data();
}

// --- layout ---

bool CBlockListPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Resize) {
        const QSize size = static_cast<QResizeEvent*>(event)->size();
        OnSize(size.width(), size.height());
    }
    return QObject::eventFilter(watched, event);
}

void CBlockListPanel::OnSize(int cx, int cy)
{
    // Without an editor the lists are neither placed nor shown here.
    if (!m_editor) return;
    const BlockListPanelLayout l = blockListPanelLayout(cx, cy, m_editorWidth);
    if (m_groupList) {
        m_groupList->setGeometry(l.groupList);
        m_groupList->show();
    }
    if (m_blockList) {
        m_blockList->setGeometry(l.blockList);
        m_blockList->show();
    }
    m_editor->setGeometry(l.editor);
    m_editor->update();
}

// --- the layer's hand-over ---

void CBlockListPanel::SetData(CActionBlockDataManager* data, int groupId)
{
    if (groupId == m_nGroupId) return;
    m_nGroupId = groupId;
    m_pData = data;
    FillGroupList();
    if (groupId == -1) {
        // The refill left the group rows unmarked, so the row numbers just need resetting. The
        // group list still shows the groups of the data.
        m_nGroupRow = -1;
        m_nBlockRow = -1;
        if (m_blockList) m_blockList->clear();
        return;
    }
    if (m_groupList)
        for (int r = 0; r < m_groupList->count(); ++r)
            if (m_groupList->item(r)->data(Qt::UserRole).toInt() == groupId) {
                SelectGroupRow(r);
                return;
            }
    // The group is not listed: the row held before, while it still exists.
    if (m_groupList && m_nGroupRow >= 0 && m_nGroupRow < m_groupList->count()) SelectGroupRow(m_nGroupRow);
}

void CBlockListPanel::FillGroupList()
{
    if (!m_groupList) return;
    const bool updates = m_groupList->updatesEnabled();
    if (m_traits.groupListRedrawOff) m_groupList->setUpdatesEnabled(false);
    m_groupList->clear();
    if (m_pData)
        for (int i = 0; i < m_pData->GroupCount(); ++i) {
            // One row per group, in data order: SelectedGroup relies on a row number being the
            // group's index.
            const CActionBlockGroupManager* group = m_pData->GroupAt(i);
            auto* item = new QListWidgetItem(m_noMarker, group->name().left(kBlockNameUnits));
            item->setData(Qt::UserRole, group->id);
            item->setData(kImageRole, -1);
            m_groupList->addItem(item);
        }
    m_groupList->setUpdatesEnabled(updates);
}

void CBlockListPanel::SelectGroupRow(int row)
{
    if (m_nGroupRow != -1) SetRowImage(m_groupList, m_nGroupRow, -1);
    if (row == -1) {
        m_nGroupRow = -1;
        FillBlockList(nullptr);
        return;
    }
    SetRowImage(m_groupList, row, 0);
    // Set before the block list is filled, since SelectBlockRow returns at once while this is -1
    // and finds its block through it.
    m_nGroupRow = row;
    CActionBlockGroupManager* group =
        m_pData && row < m_pData->GroupCount() ? m_pData->GroupAt(row) : nullptr;
    if (group) m_nGroupId = group->id;
    // A row without a group lists nothing rather than another group's blocks.
    FillBlockList(group);
}

void CBlockListPanel::FillBlockList(const CActionBlockGroupManager* group)
{
    if (!m_blockList) return;
    const bool updates = m_blockList->updatesEnabled();
    m_blockList->setUpdatesEnabled(false);
    m_blockList->clear();
    // An empty group must end with no block row, and no append would then correct a number left
    // from the cleared rows.
    m_nBlockRow = -1;
    if (group)
        for (int i = 0; i < group->BlockCount(); ++i) {
            const CActionBlockData* block = group->BlockAt(i);
            QString text = block->name().left(kBlockNameUnits);
            if (text.isEmpty() && m_traits.emptyNameAsBlockName) text = QStringLiteral("BlockName");
            AppendBlockRow(text, block->id);
        }
    m_blockList->setUpdatesEnabled(updates);
}

void CBlockListPanel::AppendBlockRow(const QString& text, int blockId)
{
    if (!m_blockList) return;
    auto* item = new QListWidgetItem(m_noMarker, text);
    item->setData(Qt::UserRole, blockId);
    item->setData(kImageRole, -1);
    m_blockList->addItem(item);
    SelectBlockRow(m_blockList->count() - 1);
}

void CBlockListPanel::SelectBlockRow(int row)
{
    if (m_nGroupRow == -1 || !m_blockList) return;
    if (m_nBlockRow != -1) SetRowImage(m_blockList, m_nBlockRow, -1);
    SetRowImage(m_blockList, row, 0);
    m_nBlockRow = row;
    const QListWidgetItem* item = row >= 0 ? m_blockList->item(row) : nullptr;
    const CActionBlockGroupManager* group = SelectedGroup();
    // The marker and m_nBlockRow have changed by now, so for a row without an item or block the
    // editor keeps its former content.
    if (!item || !group) return;
    if (const CActionBlockData* block = group->FindBlock(item->data(Qt::UserRole).toInt())) ShowBlock(*block);
}

CActionBlockGroupManager* CBlockListPanel::SelectedGroup() const
{
    if (!m_pData || m_nGroupRow < 0 || m_nGroupRow >= m_pData->GroupCount()) return nullptr;
    return m_pData->GroupAt(m_nGroupRow);
}

int CBlockListPanel::SelectedGroupId() const
{
    const CActionBlockGroupManager* group = SelectedGroup();
    return group ? group->id : -1;
}

void CBlockListPanel::SetRowImage(QListWidget* list, int row, int image)
{
    QListWidgetItem* item = list && row >= 0 ? list->item(row) : nullptr;
    if (!item) return;
    item->setData(kImageRole, image);
    item->setIcon(image == 0 ? m_marker : m_noMarker);
}

int CBlockListPanel::RowImage(const QListWidget* list, int row)
{
    const QListWidgetItem* item = list && row >= 0 ? list->item(row) : nullptr;
    return item ? item->data(kImageRole).toInt() : -1;
}

// --- deleting ---

void CBlockListPanel::DeleteSelectedBlocks()
{
    CActionBlockGroupManager* group = SelectedGroup();
    if (m_nBlockRow == -1 || !group || !m_blockList) return;
    // Kept as a number because the report below may change the data; the group is then looked up
    // afresh instead of through the old pointer.
    const int groupId = group->id;
    int64_t total = 0; // stored times near the int limits add up past an int
    int remembered = -1;
    // Deleting from the group leaves the list's rows alone until the refill, so the row numbers
    // stay valid during the loop.
    for (int r = 0; r < m_blockList->count(); ++r) {
        const QListWidgetItem* item = m_blockList->item(r);
        if (!item->isSelected()) continue;
        const int blockId = item->data(Qt::UserRole).toInt();
        const CActionBlockData* block = group->FindBlock(blockId);
        if (!block) continue;
        // Added up before DeleteBlock, while the block can still be read. Two blocks with run and
        // stop times of 300 + 200 and 100 + 0 are reported as -600.
        total += int64_t(block->runTime) + block->stopTime;
        group->DeleteBlock(blockId);
        remembered = r;
    }
    if (m_pEvents) m_pEvents->OnGroupTimeChanged(groupId, records::heldInInt(-total));
    FillBlockList(m_pData ? m_pData->FindGroup(groupId) : nullptr);
    if (m_blockList->count() == 0) {
        m_nBlockRow = -1;
    } else if (remembered != -1 && ReselectAfterDelete()) {
        SelectBlockRow(std::min(remembered, m_blockList->count() - 1));
    }
}

// --- user input ---

void CBlockListPanel::OnGroupListClick(const QPoint& pos)
{
    const QListWidgetItem* item = m_groupList ? m_groupList->itemAt(pos) : nullptr;
    if (!item) return;
    // Runs before the report because it updates m_nGroupId to the clicked row's group.
    SelectGroupRow(m_groupList->row(item));
    if (m_pEvents) m_pEvents->SelectGroup(m_nGroupId);
}

void CBlockListPanel::OnBlockListClick(const QPoint& pos)
{
    const QListWidgetItem* item = m_blockList ? m_blockList->itemAt(pos) : nullptr;
    if (item) SelectBlockRow(m_blockList->row(item));
}

void CBlockListPanel::OnGroupListRightClick(const QPoint& pos)
{
    if (!m_traits.groupMenu) return;
    // A click that hits no row changes nothing here, and the menu still opens for the group marked
    // before.
    OnGroupListClick(pos);
    TrackMenu(IDR_MENU_GROUP, ID_MENU_GROUP_DELETE, "ID_MENU_GROUP_DELETE");
}

void CBlockListPanel::OnBlockListRightClick(const QPoint& pos)
{
    // The marker moves to the row under the pointer, but the delete command acts on the rows that
    // are selected.
    OnBlockListClick(pos);
    TrackMenu(IDR_MENU_BLOCK, ID_MENU_BLOCK_DELETE, "ID_MENU_SWITCH_DELETE");
}

void CBlockListPanel::TrackMenu(UINT menuId, UINT commandId, const char* caption)
{
    HMENU menu = language_loadmenu(menuId);
    if (!menu) return;
    UINT chosen = 0;
    if (QMenu* popup = qor::GetSubMenu(menu, 0)) {
        if (QAction* action = qor::findMenuCommand(popup, commandId)) {
            const QString text = language_loadstringa(caption);
            if (!text.isEmpty()) action->setText(text);
        }
        chosen = qor::menuCommandId(popup->exec(QCursor::pos()));
    }
    // The choice is reduced to a number before the menu is destroyed, and the command runs
    // afterwards, so it does not depend on the menu.
    qor::DestroyMenu(menu);
    if (chosen) OnCommand(chosen);
}

void CBlockListPanel::OnCommand(UINT id)
{
    if (id == ID_MENU_BLOCK_DELETE) {
        DeleteSelectedBlocks();
    } else if (id == ID_MENU_GROUP_DELETE && m_traits.groupMenu && m_pEvents) {
        m_pEvents->DeleteSelectedGroups();
    }
}

} // namespace qor::motion
