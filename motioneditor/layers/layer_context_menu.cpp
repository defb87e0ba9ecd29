// The context menu and its commands: copy, cut and paste a group through the clipboard, delete,
// insert a cell, preview the group alone, and save it as an action through the editor's host.
#include "motioneditor/layers/layer_context_menu.h"

#include "common/flowchart.h"
#include "motioneditor/blockdialogs/block_dialogs.h"
#include "motioneditor/layers/layer_common_impl.h"
#include "motioneditor/play/group_data_play.h"
#include "platform/message.h"
#include "uibase/clipboard.h"
#include "uibase/language.h"
#include "uibase/resources.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QPointer>

#include <climits>
#include <string>

namespace qor::motion
{

bool LayerMenuStates::enabled(UINT id) const
{
    switch (id) {
    case ID_MENU_COPY_BLOCK:
        return copy;
    case ID_MENU_PASTE_BLOCK:
        return paste;
    case ID_MENU_CUT_BLOCK:
        return cut;
    case ID_MENU_DELETE_BLOCK:
        return remove;
    case ID_MENU_PLAY:
        return preview;
    case ID_MENU_INSERT:
        return insert;
    case ID_MENU_CANCEL_PLAY:
        return cancelPreview;
    case ID_MENU_SAVE_ACTION:
        return save;
    // An id without a state of its own counts as disabled.
    default:
        return false;
    }
}

// Paste is offered only when no group is selected, which matches PasteGroupAt refusing a covered
// cell. Cancelling depends on the preview flag alone, so it stays available while the other items
// are off.
LayerMenuStates layerMenuStates(bool groupSelected, bool playing, bool previewing)
{
    LayerMenuStates s;
    if (groupSelected && !playing) {
        s.copy = s.cut = s.remove = s.preview = s.insert = s.save = true;
    } else {
        s.paste = !playing;
    }
    s.cancelPreview = previewing;
    return s;
}

// The type goes in front, lowest byte first, so the bytes do not depend on the machine: 258 is
// stored as 2, 1, 0, 0. readLayerClipboardBlock must keep to the same layout.
QByteArray makeLayerClipboardBlock(int layerType, const QByteArray& groupRecord)
{
    QByteArray block(4, '\0');
    const uint32_t type = uint32_t(layerType);
    for (int i = 0; i < 4; ++i)
        block[i] = char((type >> (8 * i)) & 0xFF);
    return block + groupRecord;
}

// Returns a group the caller owns, or null for a block that is too short, belongs to another layer
// type or is refused by the group reader.
std::unique_ptr<CActionBlockGroupManager> readLayerClipboardBlock(const QByteArray& block, int layerType)
{
    if (block.size() < 8) return nullptr;
    uint32_t type = 0;
    // The cast to uint8_t matters where char is signed: a byte of 0x80 or more would otherwise be
    // sign-extended and set all the higher bits.
    for (int i = 0; i < 4; ++i)
        type |= uint32_t(uint8_t(block[i])) << (8 * i);
    if (type != uint32_t(layerType)) return nullptr;
    auto group = std::make_unique<CActionBlockGroupManager>();
    if (!group->SetData(block.constData() + 4, int(block.size() - 4))) return nullptr;
    return group;
}

// --- the layer's side ---

LayerMenuStates CUILayerCommonImpl::MenuStates()
{
    // Looks the id up instead of testing for an empty selection, because a selected id may no
    // longer have a group.
    const bool selected = m_data && m_data->FindGroup(SelectedGroupId()) != nullptr;
    return layerMenuStates(selected, m_playing != 0, m_previewing != 0);
}

void CUILayerCommonImpl::OnRButtonDown(int cell)
{
    if (GetType() == LAYER_TIME_RULER) return; // the ruler has no menu
    HMENU menu = language_loadmenu(IDR_MENU_LAYER);
    QMenu* popup = menu ? qor::GetSubMenu(menu, 0) : nullptr;
    if (popup)
        for (const LayerMenuItem& item : kLayerMenuItems) {
            const QString text = language_loadstringa(item.textName);
            if (text.isEmpty()) continue; // the built-in caption stays
            if (QAction* action = qor::findMenuCommand(popup, item.id)) action->setText(text);
        }

    // The click moves the selection before MenuStates runs, so the items are enabled for the group
    // under the pointer and not for the one selected earlier.
    m_selection.clear();
    SelectGroupAtCell(cell);
    if (m_manager) m_manager->SetOptionData(m_data.get(), SelectedGroupId());

    UINT chosen = 0;
    if (popup) {
        const LayerMenuStates states = MenuStates();
        for (const LayerMenuItem& item : kLayerMenuItems)
            if (QAction* action = qor::findMenuCommand(popup, item.id))
                action->setEnabled(states.enabled(item.id));
        // The menu's loop runs the events: the layer may be released meanwhile.
        const QPointer<QObject> alive(m_messages.get());
        QAction* picked = popup->exec(QCursor::pos());
        // The id is read while the menu still exists, as the action goes with it; 0 means that the
        // menu was dismissed.
        chosen = picked ? qor::menuCommandId(picked) : 0;
        // m_messages dies with the layer, so a null pointer means that only locals may be used
        // from here on. After a mere Release it is still set, and the commands then find no
        // m_data.
        if (!alive) {
            qor::DestroyMenu(menu);
            return;
        }
    }
    if (menu) qor::DestroyMenu(menu);
    if (chosen) OnMenuCommand(chosen, cell);
}

// Delete and insert are guarded here because their methods do not test m_playing themselves. Cut,
// paste and preview make that test on their own, and copy and save do not change the groups.
void CUILayerCommonImpl::OnMenuCommand(UINT id, int cell)
{
    switch (id) {
    case ID_MENU_COPY_BLOCK:
        CopySelectedGroup();
        break;
    case ID_MENU_PASTE_BLOCK:
        PasteGroupAt(cell);
        break;
    case ID_MENU_CUT_BLOCK:
        CutSelectedGroup();
        break;
    case ID_MENU_DELETE_BLOCK:
        if (!m_playing) DeleteSelectedGroups();
        break;
    case ID_MENU_PLAY:
        PreviewSelectedGroup();
        break;
    case ID_MENU_INSERT:
        if (!m_playing) InsertCellBeforeSelection();
        break;
    case ID_MENU_CANCEL_PLAY:
        StopPlay();
        break;
    case ID_MENU_SAVE_ACTION:
        SaveSelectedGroupAsAction();
        break;
    default:
        break; // the menu's other ids do nothing
    }
}

bool CUILayerCommonImpl::PutOnClipboard(const QByteArray& block)
{
    return qor::setClipboardData(QString::fromLatin1(kLayerClipboardFormat), block);
}

std::optional<QByteArray> CUILayerCommonImpl::GetFromClipboard()
{
    return qor::getClipboardData(QString::fromLatin1(kLayerClipboardFormat));
}

IGroupDataPlay* CUILayerCommonImpl::MakePreviewPlayer(int layerType)
{
    return MakeGroupDataPlay(layerType);
}

// GetData hands over an array that the caller must delete[], so the bytes are copied into record
// and the array is freed before anything else can return.
bool CUILayerCommonImpl::CopySelectedGroup()
{
    const CActionBlockGroupManager* g = m_data ? m_data->FindGroup(SelectedGroupId()) : nullptr;
    if (!g) return false;
    char* data = nullptr;
    int len = 0;
    if (!g->GetData(&data, &len) || !data) return false;
    const QByteArray record(data, len > 0 ? len : 0);
    delete[] data;
    if (record.isEmpty()) return false;
    return PutOnClipboard(makeLayerClipboardBlock(GetType(), record));
}

bool CUILayerCommonImpl::CutSelectedGroup()
{
    if (m_playing) return false;
    // Only a group that is on the clipboard is taken away.
    if (!CopySelectedGroup()) return false;
    DeleteSelectedGroups();
    return true;
}

// Works like DropGroup, except that the group keeps its stored name. A stored group from 20 to 26
// pasted at cell 4 becomes 3 to 9, and the later groups move by 6.
bool CUILayerCommonImpl::PasteGroupAt(int cell)
{
    if (m_playing || m_previewing || !m_data || cell < 1 || CellInGroup(cell)) return false;
    const std::optional<QByteArray> block = GetFromClipboard();
    if (!block) return false;
    std::unique_ptr<CActionBlockGroupManager> group = readLayerClipboardBlock(*block, GetType());
    if (!group) return false;
    // As for a dropped template: no group that ends before it starts, none past the timeline's
    // largest length.
    const int64_t length = int64_t(group->endTime) - group->startTime;
    const int64_t lastEnd = m_data->GroupCount() > 0 ? m_data->GroupAt(m_data->GroupCount() - 1)->endTime : 0;
    if (length < 0 || std::max<int64_t>(cell - 1, lastEnd) + length + kTrailingCells > kMaxCellCount)
        return false;
    group->startTime = cell - 1;
    group->endTime = int(cell - 1 + length);
    // The stored id may already be in use in this layer, so a new one is taken before the group
    // joins the list.
    group->id = m_data->NewGroupId(); // the name stays
    const int id = group->id;
    m_data->AddGroup(group.release());
    m_selection.assign(1, id);
    MoveGroupsAfter(id, length);
    if (m_manager) m_manager->SetOptionData(m_data.get(), id);
    return true;
}

// Once started, the player reports back to this layer, which keeps it until another preview or
// FreeOwned releases it. True means that Start was called, not that the preview is still running.
bool CUILayerCommonImpl::PreviewSelectedGroup()
{
    if (m_playing || m_previewing) return false;
    CActionBlockGroupManager* g = m_data ? m_data->FindGroup(SelectedGroupId()) : nullptr;
    if (!g) return false;
    ReleasePreviewPlayer();
    IGroupDataPlay* player = MakePreviewPlayer(GetType());
    if (!player) return false;
    player->Init(g, true, GetMsPerCell(), this);
    void* target = nullptr;
    // The target travels as void*, so the player must cast it back to exactly the type put in: the
    // robot view for a motion layer, ILayerOptionHandler for the others.
    if (GetType() == LAYER_MOTION)
        target = m_manager ? m_manager->GetRobot3dView() : nullptr;
    else
        target = static_cast<ILayerOptionHandler*>(m_panel); // the panel a right click shows
    // The flags are up before the start: a group with nothing to play ends inside Start.
    BeginPreview(player);
    player->Start(g->endTime, target);
    return true;
}

void CUILayerCommonImpl::SaveSelectedGroupAsAction()
{
    CQORActionSaveBoxDlg dialog(m_manager ? m_manager->GetCWnd() : nullptr);
    const QPointer<QObject> alive(m_messages.get());
    // exec must come first in this condition: its event loop can destroy the layer, and alive is
    // only meaningful after it returns.
    if (dialog.exec() != QDialog::Accepted || !alive) return;
    SaveSelectedGroupAs(dialog.name());
}

// Group and host are checked before GetData allocates the record, so those refusals leave nothing
// to free.
bool CUILayerCommonImpl::SaveSelectedGroupAs(const QString& name)
{
    if (!m_manager || !m_data) return false;
    const CActionBlockGroupManager* g = m_data->FindGroup(SelectedGroupId());
    IFlowChartHost* host = m_manager->GetHost();
    if (!g || !host) return false;
    char* data = nullptr;
    int len = 0;
    if (!g->GetData(&data, &len) || !data) return false;
    // Held in a local because the pointer from c_str has to stay valid throughout SaveAction.
    const std::u16string wide = name.toStdU16String();
    host->SaveAction(data, len, wide.c_str(), GetType()); // the host delete[]s the record
    return true;
}

void CUILayerCommonImpl::AddBlankCells()
{
    QORAddBlankBlockDlg dialog(m_manager ? m_manager->GetCWnd() : nullptr);
    dialog.setCount(0);
    const QPointer<QObject> alive(m_messages.get());
    // As with the save dialog, the layer may be gone once exec returns, so alive is tested before
    // any member is used.
    if (dialog.exec() != QDialog::Accepted || !alive) return;
    GrowCellCount(dialog.count());
}

void CUILayerCommonImpl::GrowCellCount(int cells)
{
    if (!m_manager) return;
    // Never shorter than the groups need, never past the largest count (which wins over groups
    // stored past it).
    const int64_t least = int64_t(m_manager->GetTotalLength(0)) + kTrailingCells;
    // With 45 cells and a total length of 40, adding 20 gives 65, while -30 would give 15 and is
    // raised to 45. The sum is 64 bits wide, so a huge request is capped and does not overflow.
    const int64_t count = std::min<int64_t>(
        std::max<int64_t>(int64_t(m_manager->GetCellCount()) + cells, least), kMaxCellCount);
    m_manager->SetCellCount(int(count));
    Repaint();
    m_manager->UpdateLayout();
}

} // namespace qor::motion
