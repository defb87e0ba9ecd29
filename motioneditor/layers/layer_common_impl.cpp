/*
 * Keeps a layer's block groups on a timeline counted in cells and edits them for the panel, the
 * menu and drops. An edit changes one group in m_data, then MoveGroupsAfter shifts the groups
 * behind it, renews the manager's cell count and repaints, which relies on the list being in time
 * order. A group covers the cells after its startTime up to and including its endTime, so
 * neighbours may share a number. Init creates the data, and without a manager the cell sizes and
 * counts read as 0. Calls from a play thread return to the layer's own thread through m_messages.
 */
#include "motioneditor/layers/layer_common_impl.h"

#include "motioneditor/layers/option_panel_factory.h"
#include "platform/message.h"

#include <QThread>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace qor::motion
{

namespace
{

// Private messages of the layer's own message window.
constexpr UINT kMsgSimulationFinished = WM_USER + 1;
constexpr UINT kMsgSetPlaying = WM_USER + 2; // wParam: the flag

// A name the layer gives a group: at most 29 units, so the field always ends with a zero.
void setGroupName(CActionBlockGroupManager* group, const QString& name)
{
    // The whole field is cleared first, because DropGroup renames a group read from a record,
    // whose old name may be longer than the new one.
    std::fill(std::begin(group->description), std::end(group->description), u'\0');
    records::setFixedText(group->description, records::kRecordNameUnits - 1, name);
}

// A tick moved by delta, held within int: only stored times near the int limits get there, and
// an edit must not overflow on them.
int movedTick(int tick, int64_t delta)
{
    return records::heldInInt(int64_t(tick) + delta);
}

// The pixels of cells columns of pitch pixels, held within int.
int columnsToPixels(int64_t cells, int pitch)
{
    // The product is formed in 64 bits: 300,000,000 cells at a pitch of 9 would be 2,700,000,000
    // and are held at 2,147,483,647.
    return int(
        std::clamp<int64_t>(cells * pitch, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

// Both handlers call the public method again, now on the thread that made the window, where its
// IsOwnThread test passes and the work is done. They capture this, so the window must not outlive
// the layer.
CUILayerCommonImpl::CUILayerCommonImpl() : m_messages(std::make_unique<qor::MessageWindow>())
{
    m_messages->on(kMsgSimulationFinished, [this](WPARAM, LPARAM) {
        OnSimulationFinished();
        return LRESULT(0);
    });
    m_messages->on(kMsgSetPlaying, [this](WPARAM playing, LPARAM) {
        SetPlaying(int(playing));
        return LRESULT(0);
    });
}

CUILayerCommonImpl::~CUILayerCommonImpl()
{
    FreeOwned();
}

// GetType and CreateOptionHandler are virtual, so this work cannot move into the constructor,
// where the overrides of a derived kind are not yet in effect.
bool CUILayerCommonImpl::Init(QWidget* parentWnd)
{
    m_data = std::make_unique<CActionBlockDataManager>(records::LayerType(GetType()));
    m_data->Init();
    m_parent = parentWnd;
    CreateOptionHandler();
    return true;
}

bool CUILayerCommonImpl::Release()
{
    FreeOwned();
    return true;
}

// The preview player goes first, since it was handed a group of m_data and possibly the panel.
// Each pointer is cleared after its release, so the destructor may run this again after Release.
void CUILayerCommonImpl::FreeOwned()
{
    ReleasePreviewPlayer();
    if (m_data) {
        m_data->Release();
        m_data.reset();
    }
    if (m_panel) {
        m_panel->Release();
        m_panel = nullptr;
    }
    m_selection.clear();
}

void CUILayerCommonImpl::OnLButtonDown(int cell)
{
    // SelectGroupAtCell appends, so the old selection has to go first. A click beside the groups
    // leaves it empty, and the manager is then told -1.
    m_selection.clear();
    SelectGroupAtCell(cell);
    if (m_manager) m_manager->SetOptionData(m_data.get(), SelectedGroupId());
}

bool CUILayerCommonImpl::GetData(char** data, int* len)
{
    // A layer without data answers true and leaves both outputs as they were.
    if (!m_data) return true;
    return m_data->GetData(data, len);
}

bool CUILayerCommonImpl::SetData(const char* data, int len)
{
    if (!m_data) return true;
    return m_data->SetData(data, len);
}

void CUILayerCommonImpl::SetPosition(int x, int y)
{
    m_x = x;
    m_y = y;
}

void CUILayerCommonImpl::GetPosition(int* x, int* y)
{
    if (x) *x = m_x;
    if (y) *y = m_y;
}

void CUILayerCommonImpl::SetScrollOffset(int cell)
{
    m_scrollOffset = columnsToPixels(cell, Pitch());
}

void CUILayerCommonImpl::SetMsPerCell(int ms)
{
    if (m_manager) m_manager->SetMsPerCell(ms);
}

int CUILayerCommonImpl::GetMsPerCell()
{
    return m_manager ? m_manager->GetMsPerCell() : 0;
}

void CUILayerCommonImpl::GetTotalWidth(int* width)
{
    if (width) *width = columnsToPixels(GetCellCount(), Pitch());
}

int CUILayerCommonImpl::GetCellCount()
{
    return m_manager ? m_manager->GetCellCount() : 0;
}

void CUILayerCommonImpl::SetCellWidth(int width)
{
    if (m_manager) m_manager->SetCellWidth(width);
}

int CUILayerCommonImpl::GetCellWidth()
{
    return m_manager ? m_manager->GetCellWidth() : 0;
}

void CUILayerCommonImpl::SetLineWidth(int width)
{
    if (m_manager) m_manager->SetLineWidth(width);
}

int CUILayerCommonImpl::GetLineWidth()
{
    return m_manager ? m_manager->GetLineWidth() : 0;
}

int CUILayerCommonImpl::Pitch()
{
    return GetCellWidth() + GetLineWidth();
}

void CUILayerCommonImpl::CreateOptionHandler()
{
    m_panel = nullptr; // the common view has no panel
}

void CUILayerCommonImpl::MakeKindOptionPanel()
{
    if (m_panel) {
        m_panel->Release();
        m_panel = nullptr;
    }
    m_panel = MakeOptionPanel(GetType());
    if (m_panel) m_panel->Create(nullptr, this);
}

// The last group ends latest because groups do not overlap. SortGroups may reorder the list, so an
// index found before this call must not be used after it.
int CUILayerCommonImpl::GetEndTime()
{
    if (!m_data || m_data->GroupCount() == 0) return 0;
    m_data->SortGroups();
    return m_data->GroupAt(m_data->GroupCount() - 1)->endTime;
}

bool CUILayerCommonImpl::IsOwnThread() const
{
    return QThread::currentThread() == m_messages->thread();
}

void CUILayerCommonImpl::EnablePanel(BOOL enable)
{
    if (m_panel) m_panel->EnableWindow(enable);
}

// May be called from a play thread. It then only posts, and the handler calls it again on the
// layer's thread, where flags and panel may be touched.
void CUILayerCommonImpl::OnSimulationFinished()
{
    if (!IsOwnThread()) {
        qor::PostMessage(m_messages->hwnd(), kMsgSimulationFinished, 0, 0);
        return;
    }
    // m_playing is left alone here; until SetPlaying(0) or StopPlay clears it,
    // PreviewSelectedGroup goes on refusing.
    m_previewing = 0;
    EnablePanel(TRUE);
}

void CUILayerCommonImpl::SetPlaying(int playing)
{
    if (!IsOwnThread()) {
        qor::PostMessage(m_messages->hwnd(), kMsgSetPlaying, WPARAM(playing != 0), 0);
        return;
    }
    m_playing = playing;
}

void CUILayerCommonImpl::StopPlay()
{
    // Without a preview player the flags stay as they are, so a play that this layer did not start
    // is not marked as ended.
    if (!m_preview) return;
    m_preview->Stop();
    m_playing = 0;
    m_previewing = 0;
    EnablePanel(TRUE);
}

// Passing the player already held keeps it alive; only a different one is released before the
// pointer is replaced.
void CUILayerCommonImpl::BeginPreview(IGroupDataPlay* player)
{
    if (player != m_preview) ReleasePreviewPlayer();
    m_preview = player;
    EnablePanel(FALSE);
    m_playing = 1;
    m_previewing = 1;
}

void CUILayerCommonImpl::ReleasePreviewPlayer()
{
    if (m_preview) {
        m_preview->Release();
        m_preview = nullptr;
    }
}

int CUILayerCommonImpl::GetLastVisibleCell()
{
    const int width = m_parent ? m_parent->width() : 0;
    const int pitch = Pitch();
    // A width of 905 at a pitch of 9 gives 100, so with first cell 20 the result is 120. A pitch
    // of 0, as without a manager, gives the first cell itself. The sum is 64 bits wide and is
    // capped before it becomes an int.
    const int64_t last = int64_t(pitch > 0 ? width / pitch : 0) + m_firstVisibleCell;
    return int(std::min<int64_t>(last, std::numeric_limits<int>::max()));
}

void CUILayerCommonImpl::Repaint()
{
    if (m_manager)
        if (QWidget* window = m_manager->GetCWnd()) window->update();
}

void CUILayerCommonImpl::SelectGroupAtCell(int cell)
{
    if (!m_data) return;
    for (int i = 0; i < m_data->GroupCount(); ++i) {
        const CActionBlockGroupManager* g = m_data->GroupAt(i);
        // A group from 3 to 6 holds the cells 4, 5 and 6, and one that starts at 6 begins with
        // cell 7. A group of no length holds no cell.
        if (g->startTime < cell && cell <= g->endTime) {
            m_selection.push_back(g->id);
            return;
        }
    }
}

// Reads m_data without a test, so callers must check it first, as the order of the conditions in
// DropGroup and PasteGroupAt does.
bool CUILayerCommonImpl::CellInGroup(int cell) const
{
    for (int i = 0; i < m_data->GroupCount(); ++i) {
        const CActionBlockGroupManager* g = m_data->GroupAt(i);
        if (g->startTime < cell && cell <= g->endTime) return true;
    }
    return false;
}

// With groups 0 to 4 and 4 to 9, cell 3 moves to 5 and then to 10. Passes repeat until nothing
// moves, so the result does not depend on the list's order. It is 64 bits wide because one past
// the largest end may not fit an int.
int64_t CUILayerCommonImpl::FirstFreeCell(int cell) const
{
    int64_t free = std::max(cell, 1);
    // Each pass can only move the cell later, up to one past the latest end.
    for (bool moved = true; moved;) {
        moved = false;
        for (int i = 0; i < m_data->GroupCount(); ++i) {
            const CActionBlockGroupManager* g = m_data->GroupAt(i);
            if (g->startTime < free && free <= g->endTime) {
                free = int64_t(g->endTime) + 1;
                moved = true;
            }
        }
    }
    return free;
}

// An index of -1 checks the whole list. With a latest end of 199,999,990, a delta of 5 just
// reaches kMaxCellCount and fits, while 6 does not.
bool CUILayerCommonImpl::FitsLater(int index, int64_t delta) const
{
    if (delta <= 0 || !m_data) return true;
    int64_t latest = 0;
    for (int i = std::max(index, 0); i < m_data->GroupCount(); ++i)
        latest = std::max<int64_t>(latest, m_data->GroupAt(i)->endTime);
    return latest + delta + kTrailingCells <= kMaxCellCount;
}

void CUILayerCommonImpl::SetCellCountFrom(int lastEnd)
{
    if (!m_manager) return;
    const int64_t count = int64_t(m_manager->GetTotalLength(lastEnd)) + kTrailingCells;
    m_manager->SetCellCount(int(std::min<int64_t>(count, kMaxCellCount)));
}

// Moves only the groups behind the named one; the caller has already changed that one itself. An
// id that is not in the list moves nothing, but the cell count and the view are still renewed.
void CUILayerCommonImpl::MoveGroupsAfter(int groupId, int64_t delta)
{
    if (!m_data) return;
    const int count = m_data->GroupCount();
    const int index = m_data->FindGroupIndex(groupId);
    if (index >= 0)
        for (int i = index + 1; i < count; ++i) {
            CActionBlockGroupManager* g = m_data->GroupAt(i);
            g->startTime = movedTick(g->startTime, delta);
            g->endTime = movedTick(g->endTime, delta);
        }
    // Takes the last group's end as the layer's latest, which holds only while the list is in time
    // order.
    SetCellCountFrom(count > 0 ? m_data->GroupAt(count - 1)->endTime : 0);
    Repaint();
    if (m_manager) m_manager->UpdateLayout();
}

// Makes every refusal before the first change to the layer, so a refused block leaves the groups
// as they were. A new group starts with no length and then grows like an existing one: at free
// cell 5, a block of 8 + 2 ticks gives a group from 4 to 14, and the later groups move by 10.
void CUILayerCommonImpl::AddBlock(int groupId, CActionBlockData* block)
{
    if (!block) return;
    // The layer owns the block from here on: a block it cannot place is freed.
    std::unique_ptr<CActionBlockData> owned(block);
    if (!m_data) return;
    std::unique_ptr<CActionBlockGroupManager> made;
    CActionBlockGroupManager* group = nullptr;
    const int64_t delta = int64_t(owned->runTime) + owned->stopTime;
    if (groupId == -1) {
        // At the current cell, or the first free cell after it: groups never overlap.
        const int64_t start = FirstFreeCell(m_manager ? m_manager->GetCurrentCell() : 1) - 1;
        // Neither the new group nor the groups it moves may end past the timeline's largest length.
        if (start + std::max<int64_t>(delta, 0) + kTrailingCells > kMaxCellCount || !FitsLater(0, delta))
            return;
        made = std::make_unique<CActionBlockGroupManager>();
        made->id = m_data->NewGroupId();
        QString name;
        m_data->MakeGroupName(&name);
        setGroupName(made.get(), name);
        made->startTime = int(start);
        made->endTime = int(start);
        group = made.get();
    } else {
        group = m_data->FindGroup(groupId);
        if (!group || !FitsLater(m_data->FindGroupIndex(groupId), delta)) return;
    }
    // An id of -1 asks for a new one, which must be settled before the test for a duplicate.
    if (owned->id == -1) owned->id = group->NewBlockId();
    // A block whose id the group has already would be refused after the group grew.
    if (group->HasBlock(owned->id)) return;
    // Until here made owns the new group, so the return above frees it. Afterwards m_data owns it
    // and group still points to it.
    if (made) m_data->AddGroup(made.release());
    group->endTime = movedTick(group->endTime, delta);
    group->AddBlock(owned.release());
    MoveGroupsAfter(group->id, delta);
    if (groupId == -1) {
        m_selection.push_back(group->id);
        if (m_manager) m_manager->SetOptionData(m_data.get(), group->id);
    }
    Repaint();
}

void CUILayerCommonImpl::SelectGroup(int groupId)
{
    m_selection.assign(1, groupId);
    Repaint();
}

// delta is the change in the block's length that has already happened. It shifts the group's end
// and all later groups, while the block itself is not touched.
void CUILayerCommonImpl::OnBlockTimeChanged(int groupId, int blockId, int delta)
{
    CActionBlockGroupManager* g = m_data ? m_data->FindGroup(groupId) : nullptr;
    if (!g || !g->HasBlock(blockId)) return;
    g->endTime = movedTick(g->endTime, delta);
    MoveGroupsAfter(groupId, delta);
    Repaint();
}

void CUILayerCommonImpl::OnGroupTimeChanged(int groupId, int delta)
{
    CActionBlockGroupManager* g = m_data ? m_data->FindGroup(groupId) : nullptr;
    if (!g) return;
    // The group's own end is recalculated, and delta serves only the later groups. The two must
    // agree, or a gap or an overlap opens behind the group.
    g->RecalcEndTime();
    if (m_manager) {
        MoveGroupsAfter(groupId, delta);
        m_manager->SetOptionData(m_data.get(), groupId);
    }
}

void CUILayerCommonImpl::DeleteSelectedGroups()
{
    if (m_data) {
        // Works on a copy, because SetOptionData calls out of the layer inside the loop, and a
        // call back into SelectGroup or ClearSelection would change m_selection during the walk.
        const std::vector<int> ids = m_selection;
        for (int id : ids) {
            CActionBlockGroupManager* g = m_data->FindGroup(id);
            if (!g) continue;
            // Length and neighbour are read before DeleteGroup, after which g must not be used.
            // Deleting 4 to 10 gives a length of 6, and a next group from 10 to 12 becomes 4 to 6.
            const int64_t length = int64_t(g->endTime) - g->startTime;
            const int index = m_data->FindGroupIndex(id);
            CActionBlockGroupManager* next =
                index + 1 < m_data->GroupCount() ? m_data->GroupAt(index + 1) : nullptr;
            m_data->DeleteGroup(id);
            if (next) {
                // The gap closes: the next group and every later one move back by the length.
                next->startTime = movedTick(next->startTime, -length);
                next->endTime = movedTick(next->endTime, -length);
                // MoveGroupsAfter leaves the group it is given in place, which is why next was
                // moved by hand just before.
                MoveGroupsAfter(next->id, -length);
            } else if (index > 0) {
                // The deleted group was the last, so nothing moves here; the call only renews the
                // cell count and the view.
                MoveGroupsAfter(m_data->GroupAt(index - 1)->id, -length);
            } else {
                SetCellCountFrom(0);
                Repaint();
            }
            if (m_manager) m_manager->SetOptionData(m_data.get(), -1);
        }
    }
    m_selection.clear();
    if (m_manager) m_manager->UpdateLayout();
}

void CUILayerCommonImpl::InsertCellBeforeSelection()
{
    CActionBlockGroupManager* g = m_data ? m_data->FindGroup(SelectedGroupId()) : nullptr;
    if (!g || !FitsLater(m_data->FindGroupIndex(g->id), 1)) return;
    // The group is moved by hand and the later ones follow: 4 to 10 becomes 5 to 11, which leaves
    // one blank cell in front.
    g->startTime = movedTick(g->startTime, 1);
    g->endTime = movedTick(g->endTime, 1);
    MoveGroupsAfter(g->id, 1);
}

void CUILayerCommonImpl::DropGroup(const char* data, int len, const QString& name, int cell)
{
    if (m_playing || m_previewing || !m_data || cell < 1 || CellInGroup(cell)) return;
    auto group = std::make_unique<CActionBlockGroupManager>();
    // A record the group reader refuses is no template: nothing is placed.
    if (!group->SetData(data, len)) return;
    // A group that ends before it starts cannot be placed without overlapping later groups, and
    // one that would push the timeline past its largest length cannot be placed at all.
    const int64_t length = int64_t(group->endTime) - group->startTime;
    const int64_t lastEnd = m_data->GroupCount() > 0 ? m_data->GroupAt(m_data->GroupCount() - 1)->endTime : 0;
    // The later groups move by the full length even where a gap would have held the new one.
    // Dropping 5 cells at cell 11 before a last end of 40 therefore needs 40 + 5 + 5 = 50 cells.
    if (length < 0 || std::max<int64_t>(cell - 1, lastEnd) + length + kTrailingCells > kMaxCellCount) return;
    group->id = m_data->NewGroupId();
    setGroupName(group.get(), name);
    // Only the length of the stored times is kept. The start is one less than the cell because a
    // group's first cell is startTime + 1.
    group->startTime = cell - 1;
    group->endTime = int(cell - 1 + length);
    const int id = group->id;
    m_data->AddGroup(group.release());
    // The group must be in the list already, since the later groups are found from its position.
    MoveGroupsAfter(id, length);
    m_selection.assign(1, id);
    if (m_manager) m_manager->SetOptionData(m_data.get(), id);
}

} // namespace qor::motion
