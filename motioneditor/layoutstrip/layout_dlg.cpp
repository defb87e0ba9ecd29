/*
 * Shows a horizontal strip of named spans and turns mouse and menu actions on it into calls to an
 * IUIlayoutNotify. The host gives positions in range units; entries hold the result of toPixels,
 * and pixel values are halved before they go back. A press sets mode flags, moves change the entry
 * in m_blocks together with m_selected, and the release snaps the result and reports it. Painting
 * and hit tests both use Shift, so they agree on the scroll position. The host may delete the
 * dialog while it answers, so a QPointer is tested before members are used again.
 */
#include "motioneditor/layoutstrip/layout_dlg.h"

#include "uibase/autolock_res.h"
#include "uibase/language.h"
#include "uibase/message_box.h"
#include "uibase/resources.h"

#include <QAction>
#include <QCursor>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRubberBand>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

using namespace qor::motion::layout;

namespace
{

const QColor kBackground(50, 105, 95);
const QColor kSelectedEntry(200, 105, 55);
const QColor kOtherEntry(200, 10, 100);
const QColor kEntryName(255, 255, 100);
const QColor kSelectionOutline(255, 255, 0);

constexpr int kInnerMargin = 3;
constexpr int kEndZone = 5;
constexpr int kPasteOffset = 55;

QString nameOf(const char16_t* description)
{
    return qor::records::fixedText(description, qor::records::kRecordNameUnits);
}

} // namespace

CQORLayoutDlg::CQORLayoutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Widget); // a child of its host, never a window of its own
}

CQORLayoutDlg::~CQORLayoutDlg() = default;

// Refuses a second call once connected. When the template cannot be built, m_bConnected stays
// false and the call can be repeated, though the new parent is already set by then.
bool CQORLayoutDlg::Connect(QWidget* parent, IUIlayoutNotify* notify)
{
    if (m_bConnected) return false;
    if (parent) {
        setParent(parent);
        // setParent resets the window flags, so they are set again. Qt hides a widget on such a
        // change, which is why show() is needed at the end.
        setWindowFlags(Qt::Widget);
    }
    {
        CAutolockRes guard; // the template is the resource library's
        if (!qor::buildFromTemplate(this, IDD)) return false;
    }
    m_pNotify = notify;
    m_bConnected = true;
    OnInitDialog();
    show();
    return true;
}

void CQORLayoutDlg::Disconnect()
{
    // The dialog must have been created with new, and the caller must not use its pointer after
    // this call.
    delete this;
}

// Takes the content rectangle used by the hit tests from the client area, so it has to run after
// the template is built. SetLayoutRange later replaces only the left and right sides.
BOOL CQORLayoutDlg::OnInitDialog()
{
    const QRect client = rect();
    m_nContentLeft = 0;
    m_nContentTop = client.top();
    m_nContentRight = toPixels(m_nRangeEnd);
    m_nContentBottom = client.top() + client.height();
    return TRUE;
}

// --- the list ---

bool CQORLayoutDlg::AppendEntry(const LayoutBlock& entry)
{
    m_blocks.push_back(entry);
    return true;
}

// Keeps the id, the two positions and the name, not the pointer. A later change of the block
// therefore shows only after another call, such as ModifyBlock.
bool CQORLayoutDlg::AddBlock(qor::records::CActionBlockData* block)
{
    if (!block) return false;
    AppendEntry({block->id, toPixels(block->runTime), toPixels(block->stopTime), nameOf(block->description)});
    m_ids.push_back(block->id);
    update();
    return true;
}

bool CQORLayoutDlg::AddBlock(qor::records::CActionBlockGroupManager* group)
{
    if (!group) return false;
    AppendEntry(
        {group->id, toPixels(group->startTime), toPixels(group->endTime), nameOf(group->description)});
    m_ids.push_back(group->id);
    update();
    return true;
}

void CQORLayoutDlg::ClearAllLayerBlock()
{
    // m_ids is left as it is, so ProduceBlockID still takes the ids of the cleared entries into
    // account.
    m_blocks.clear();
    m_selected = {-1, -1, -1, QString()};
    update();
}

void CQORLayoutDlg::CustomizeMyMenuItem(QString key)
{
    m_menuKeys.append(key);
}

// Replaces the entry with this id, or adds one when there is none, as the result of TakeOutById is
// not checked. The entry moves to the end of the list and becomes the selection.
bool CQORLayoutDlg::ModifyBlock(int id, int start, int end, QString name)
{
    TakeOutById(id, nullptr);
    const LayoutBlock entry{id, toPixels(start), toPixels(end), name};
    AppendEntry(entry);
    m_selected = entry;
    update();
    return true;
}

void CQORLayoutDlg::OnDeleteBlockById(int id)
{
    if (TakeOutById(id, nullptr)) update();
}

// Changes only the selection, not the list. The outline is drawn at the span given here, whether
// or not an entry lies there.
void CQORLayoutDlg::SetSelectedLayerBlock(int id, int start, int end, QString name)
{
    m_selected = {id, toPixels(start), toPixels(end), name};
    update();
}

void CQORLayoutDlg::GetLayoutRange(int& start, int& end)
{
    start = m_nRangeStart;
    end = m_nRangeEnd;
}

void CQORLayoutDlg::SetLayoutRange(int start, int end)
{
    m_nRangeStart = start;
    m_nRangeEnd = end;
    m_nContentLeft = toPixels(start);
    // The right side reaches one kSnapStep past the range end. The comparison is made before the
    // addition, because a sum above INT_MAX would overflow.
    m_nContentRight = toPixels(end) > INT_MAX - kSnapStep ? INT_MAX : toPixels(end) + kSnapStep;
    update();
}

void CQORLayoutDlg::ShowMessage(const QString& text)
{
    qor::AfxMessageBox(text, MB_OK);
}

// Stops at the first reason to refuse, so the user sees one message. The range is compared in the
// host's units, the entries in pixels.
bool CQORLayoutDlg::IsEnableAddBlock(int start, int end)
{
    if (start < m_nRangeStart) {
        ShowMessage(QStringLiteral("块的开始时间超出范围，不能添加！"));
        return false;
    }
    if (end > m_nRangeEnd) {
        ShowMessage(QStringLiteral("块的结束时间超出范围，不能添加！"));
        return false;
    }
    for (const LayoutBlock& b : m_blocks)
        if (spansOverlap(toPixels(start), toPixels(end), b.left, b.right)) {
            CAutolockRes guard;
            ShowMessage(qor::loadString(IDS_ADD_OVERLAP));
            return false;
        }
    return true;
}

bool CQORLayoutDlg::IsEnableModifyBlock(int start, int end)
{
    // Refuses a span that crosses either end of the range. With a range end of 100, a span of 80
    // to 120 is refused, while 80 to 100 passes because touching the end is not crossing it.
    bool refused =
        (start < m_nRangeStart && m_nRangeStart < end) || (start < m_nRangeEnd && m_nRangeEnd < end);
    // The selected entry is left out, or a block would collide with its own old place. The block
    // being modified must therefore be the selected one.
    for (const LayoutBlock& b : m_blocks)
        if (b.id != m_selected.id && spansOverlap(toPixels(start), toPixels(end), b.left, b.right))
            refused = true;
    if (refused) {
        CAutolockRes guard;
        ShowMessage(qor::loadString(IDS_ADD_OVERLAP));
        return false;
    }
    return true;
}

// Rounds both ends only when the whole span lies within the range; otherwise both are handed back
// unchanged.
void CQORLayoutDlg::AdjustDisplayOffset(int start, int end, int& outStart, int& outEnd)
{
    if (start < m_nRangeStart || end > m_nRangeEnd) {
        outStart = start;
        outEnd = end;
        return;
    }
    outStart = roundUpTo20(start);
    outEnd = roundUpTo20(end);
}

void CQORLayoutDlg::SetHScrollOffset(int offset)
{
    m_nScrollOffset = offset;
    update();
}

int CQORLayoutDlg::ProduceBlockID() const
{
    return produceBlockId(m_ids);
}

// Gives the free gap around the pixel position p, bounded by the entries and the range. A caller
// that drags an entry must take it out of the list first, or the entry would limit itself.
void CQORLayoutDlg::FindNearbyBlock(int& lower, int& upper, int p) const
{
    const Gap gap = findNearbyBlock(p, toPixels(m_nRangeStart), toPixels(m_nRangeEnd), m_blocks);
    lower = gap.lower;
    upper = gap.upper;
}

// Finds an entry by its left edge, which must match exactly; the first match is taken. The caller
// gets a copy if it passes a target, and has to append the entry again to keep it.
bool CQORLayoutDlg::TakeOutByLeft(int left, LayoutBlock* taken)
{
    auto it = std::find_if(m_blocks.begin(), m_blocks.end(),
                           [left](const LayoutBlock& b) { return b.left == left; });
    if (it == m_blocks.end()) return false;
    if (taken) *taken = *it;
    m_blocks.erase(it);
    return true;
}

bool CQORLayoutDlg::TakeOutById(int id, LayoutBlock* taken)
{
    auto it =
        std::find_if(m_blocks.begin(), m_blocks.end(), [id](const LayoutBlock& b) { return b.id == id; });
    if (it == m_blocks.end()) return false;
    if (taken) *taken = *it;
    m_blocks.erase(it);
    return true;
}

// --- painting ---

int CQORLayoutDlg::Shift() const
{
    // Worked out from the offset itself: a click may come before the paint of a new offset.
    return toPixels(scrollStep(m_nScrollOffset));
}

void CQORLayoutDlg::paintEvent(QPaintEvent*)
{
    OnPaint();
}

void CQORLayoutDlg::OnPaint()
{
    const int w = width(), h = height();
    if (w <= 0 || h <= 0) return;
    const int64_t span = int64_t(m_nRangeEnd) - m_nRangeStart;
    // A range wider than the window gets a buffer as wide as the window; a smaller one gets 2 *
    // span + 20, so a span of 100 gives 220. A span of -10 or less leaves no width and nothing is
    // painted. The 64-bit arithmetic keeps far apart range ends from overflowing.
    const int64_t bitmapWidth = span > w ? w : 2 * span + 20;
    if (bitmapWidth <= 0) return;
    QImage buffer(int(bitmapWidth), h, QImage::Format_RGB32);
    buffer.fill(Qt::white);
    {
        QPainter dc(&buffer);
        dc.fillRect(rect(), kBackground);
        m_nScrollAdded = scrollStep(m_nScrollOffset) - m_nScrollOffset;
        const int shift = Shift();
        for (const LayoutBlock& b : m_blocks) {
            // QRect includes both corner points, hence the -1: an entry from 40 to 100 fills
            // pixels 40 to 99. drawRect with a one pixel pen reaches one pixel further, which the
            // adjusted() call below takes back.
            const QRect box(QPoint(b.left - shift, 0), QPoint(b.right - shift - 1, h - 1));
            // The highlight goes by the left edge, not by the id, so m_selected.left has to follow
            // each move of the selected entry.
            dc.fillRect(box, b.left == m_selected.left ? kSelectedEntry : kOtherEntry);
            dc.setPen(QPen(Qt::black, 1));
            dc.setBrush(Qt::NoBrush);
            dc.drawRect(box.adjusted(0, 0, -1, -1));
            dc.setPen(kEntryName);
            dc.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, b.name);
        }
        dc.setPen(QPen(kSelectionOutline, 1));
        dc.setBrush(Qt::NoBrush);
        dc.drawRect(QRect(QPoint(m_selected.left - shift, 0), QPoint(m_selected.right - shift - 1, h - 1))
                        .adjusted(0, 0, -1, -1));
    }
    QPainter window(this);
    window.drawImage(0, 0, buffer);
}

// --- the mouse ---

bool CQORLayoutDlg::InContent(int blockX, int y) const
{
    // blockX is a window position plus Shift, as for the entries, while y comes straight from the
    // window. The right and bottom sides are already outside.
    return m_nContentLeft <= blockX && blockX < m_nContentRight && m_nContentTop <= y && y < m_nContentBottom;
}

// Index of the first entry hit away from its edges, or -1. With a margin of 3, an entry from 40 to
// 100 is hit from 43 to 96.
int CQORLayoutDlg::EntryWithInnerPart(int blockX, int y) const
{
    if (y < m_nContentTop || y >= m_nContentBottom) return -1;
    for (size_t i = 0; i < m_blocks.size(); ++i)
        if (m_blocks[i].left + kInnerMargin <= blockX && blockX < m_blocks[i].right - kInnerMargin)
            return int(i);
    return -1;
}

// Index of the first entry whose right edge is near, on either side, or -1. For a right edge at
// 100 the zone runs from 95 to 104, so it also covers pixels beyond the entry.
int CQORLayoutDlg::EntryWithEndZone(int blockX, int y) const
{
    if (y < m_nContentTop || y >= m_nContentBottom) return -1;
    for (size_t i = 0; i < m_blocks.size(); ++i)
        if (m_blocks[i].right - kEndZone <= blockX && blockX < m_blocks[i].right + kEndZone) return int(i);
    return -1;
}

// Tests the full width of an entry, without a margin, for the context menu.
int CQORLayoutDlg::EntryWithRect(int blockX, int y) const
{
    if (y < m_nContentTop || y >= m_nContentBottom) return -1;
    for (size_t i = 0; i < m_blocks.size(); ++i)
        if (m_blocks[i].left <= blockX && blockX < m_blocks[i].right) return int(i);
    return -1;
}

void CQORLayoutDlg::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(event->modifiers(), point);
    else if (event->button() == Qt::RightButton)
        OnRButtonDown(point);
}

void CQORLayoutDlg::mouseMoveEvent(QMouseEvent* event)
{
    OnMouseMove(event->modifiers(), event->position().toPoint());
}

void CQORLayoutDlg::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) OnLButtonUp(event->position().toPoint());
}

void CQORLayoutDlg::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) OnLButtonDblClk(event->position().toPoint());
}

void CQORLayoutDlg::OnLButtonDown(Qt::KeyboardModifiers, QPoint point)
{
    // Grabbed even for a press outside the content, so that the release still arrives when the
    // pointer has left the window. OnLButtonUp gives the mouse back.
    grabMouse();
    const int x = point.x() + Shift();
    const int y = point.y();
    if (!InContent(x, y)) return;
    // A press in the content first counts as the start of a new entry; a hit on an existing one
    // turns this off below.
    m_bDrawArmed = true;
    m_bPressInContent = true;
    if (const int i = EntryWithInnerPart(x, y); i >= 0) {
        m_bMoving = true;
        m_bDrawArmed = false;
        // These follow the entry during the drag. OnMouseMove finds the entry again by
        // m_nDragLeft, so it must stay equal to the left edge in the list.
        m_nDragLeft = m_blocks[size_t(i)].left;
        m_nDragRight = m_blocks[size_t(i)].right;
        m_selected = m_blocks[size_t(i)];
        m_bPressSelect = true;
        update();
    }
    if (const int i = EntryWithEndZone(x, y); i >= 0) {
        setCursor(Qt::SizeHorCursor);
        m_bResizing = true;
        m_bDrawArmed = false;
        m_nDragLeft = m_blocks[size_t(i)].left;
        m_nDragRight = m_blocks[size_t(i)].right;
        m_selected = m_blocks[size_t(i)];
        update();
    }
    m_ptPress = point;
    m_ptLast = point;
}

void CQORLayoutDlg::ShowRubberBand(const QPoint& to)
{
    if (!m_rubberBand) m_rubberBand = new QRubberBand(QRubberBand::Rectangle, this);
    m_rubberBand->setGeometry(QRect(m_ptPress, to).normalized());
    m_rubberBand->show();
}

void CQORLayoutDlg::HideRubberBand()
{
    if (m_rubberBand) m_rubberBand->hide();
}

void CQORLayoutDlg::OnMouseMove(Qt::KeyboardModifiers modifiers, QPoint point)
{
    // Any movement cancels the pending selection report, so OnSelectLayerBlock goes out only for a
    // click without a move.
    m_bPressSelect = false;
    const int x = point.x() + Shift();
    if (m_bDrawArmed) {
        int lower = 0, upper = 0;
        FindNearbyBlock(lower, upper, x);
        const int64_t last = int64_t(m_ptLast.x()) + 2 * int64_t(m_nScrollOffset);
        // The last accepted point must lie in the same gap as the pointer. If the band ends at 90
        // and the pointer jumps over an entry into a gap that starts at 140, the band stays at 90.
        if (lower < last && last < upper) {
            ShowRubberBand(point);
            m_ptLast = point;
        }
    }
    if (m_bMoving) {
        LayoutBlock entry;
        // Only an entry that is still there moves (the host may have changed the strip).
        if (TakeOutByLeft(m_nDragLeft, &entry)) {
            const int d = point.x() - m_ptLast.x();
            int lower = 0, upper = 0;
            // The entry is out of the list here, so the gap is bounded by its neighbours. It is
            // appended again below even when the step is refused.
            FindNearbyBlock(lower, upper, m_nDragLeft);
            // Touching a neighbour is refused too: with lower at 100, an entry at 110 may move by
            // -9 but not by -10. The 64-bit sums cannot overflow.
            if (int64_t(m_nDragLeft) + d > lower && int64_t(m_nDragRight) + d < upper) {
                m_nDragLeft += d;
                m_nDragRight += d;
                m_selected.left += d;
                m_selected.right += d;
            }
            AppendEntry({entry.id, m_nDragLeft, m_nDragRight, entry.name});
            m_selected.id = entry.id;
            m_selected.name = entry.name;
            m_ptLast = point;
            m_bDrawArmed = false;
            m_bPressInContent = false;
            update();
        }
    }
    // The right edge follows the pointer only while Ctrl is held; the left edge stays. The step
    // must end before the next entry, and the pointer must be right of the left edge.
    if (m_bResizing && (modifiers & Qt::ControlModifier)) {
        setCursor(Qt::SizeHorCursor);
        LayoutBlock entry;
        if (TakeOutByLeft(m_nDragLeft, &entry)) {
            const int d = point.x() - m_ptLast.x();
            int lower = 0, upper = 0;
            FindNearbyBlock(lower, upper, m_nDragLeft);
            if (int64_t(m_nDragRight) + d < upper && x > m_nDragLeft) {
                m_nDragRight += d;
                m_selected.right += d;
            }
            AppendEntry({entry.id, m_nDragLeft, m_nDragRight, entry.name});
            m_selected.id = entry.id;
            m_selected.name = entry.name;
            m_ptLast = point;
            m_bDrawArmed = false;
            m_bPressInContent = false;
            update();
        }
    }
}

// Ends the drag: reports a pending selection first, then a move, a resize or a newly drawn span.
// The grab and the mode flags are cleared before the host is called, so calls it makes meet no
// drag in progress.
void CQORLayoutDlg::OnLButtonUp(QPoint)
{
    releaseMouse();
    setCursor(Qt::ArrowCursor);
    const bool drew = m_bDrawArmed;
    m_bDrawArmed = false;
    // The host may change the strip in answer: the modes are read before.
    const bool moving = m_bMoving, resizing = m_bResizing, inContent = m_bPressInContent;
    m_bMoving = m_bResizing = m_bPressInContent = false;
    const QPointer<CQORLayoutDlg> alive(this);
    if (m_bPressSelect) {
        m_bPressSelect = false;
        if (m_pNotify) m_pNotify->OnSelectLayerBlock(m_selected.id);
        if (!alive) return;
    }
    if (moving) {
        LayoutBlock entry;
        if (TakeOutById(m_selected.id, &entry)) {
            // Both edges shift by the same distance, which keeps the width. If snapTo40 turns a
            // left of 130 into 120, a right of 190 becomes 180 and the host hears 60 and 90. A
            // click on an entry without a move comes through here as well.
            const int snapped = snapTo40(m_selected.left);
            const int d = snapped - m_selected.left;
            m_selected.left = snapped;
            m_selected.right += d;
            m_selected.name = entry.name;
            AppendEntry({entry.id, m_selected.left, m_selected.right, entry.name});
            if (m_pNotify) m_pNotify->OnDragLayerBlock(entry.id, m_selected.left / 2, m_selected.right / 2);
            if (!alive) return;
            update();
        }
    }
    if (resizing) {
        LayoutBlock entry;
        if (TakeOutById(m_selected.id, &entry)) {
            // The remainder is made non-negative, since % can give a negative one. With a step of
            // 40, a right edge of 130 leaves 10 and drops to 120, while 145 leaves 25 and rises to
            // 160, but not past the range end. Exactly half goes down.
            const int r = ((m_selected.right % kSnapPixels) + kSnapPixels) % kSnapPixels;
            if (r <= kSnapPixels / 2)
                m_selected.right -= r;
            else
                m_selected.right = std::min(m_selected.right + kSnapPixels - r, toPixels(m_nRangeEnd));
            AppendEntry({entry.id, entry.left, m_selected.right, entry.name});
            if (m_pNotify)
                m_pNotify->OnExtrudeLayerBlock(entry.id, m_selected.left / 2, m_selected.right / 2);
            if (!alive) return;
            update();
        }
    }
    if (!moving && !resizing && inContent) {
        HideRubberBand();
        // m_ptLast is the last point the rubber band accepted, so the span ends there even if the
        // button is released elsewhere.
        if (drew && std::abs(m_ptPress.x() - m_ptLast.x()) > kDragThreshold) {
            const int shift = Shift();
            const int left = std::min(m_ptPress.x(), m_ptLast.x()) + shift;
            const int right = std::max(m_ptPress.x(), m_ptLast.x()) + shift;
            // No entry is added here; that is left to the host. With no shift, a drag from 200
            // back to 120 is reported as 60 to 100.
            if (m_pNotify) m_pNotify->OnAddLayerBlockByDrag(ProduceBlockID(), left / 2, right / 2);
            if (!alive) return;
        }
        update();
    }
}

void CQORLayoutDlg::OnLButtonDblClk(QPoint point)
{
    const int x = point.x() + Shift();
    if (const int i = EntryWithInnerPart(x, point.y()); i >= 0) {
        // A copy, because the host may change m_blocks while it still reads the name.
        const LayoutBlock b = m_blocks[size_t(i)];
        if (m_pNotify) m_pNotify->OnModifyLayerBlock(b.id, b.left / 2, b.right / 2, b.name);
    } else if (m_pNotify) {
        m_pNotify->OnAddLayerBlockByDbClick(ProduceBlockID(), x / 2, 0);
    }
}

// --- the context menu ---

void CQORLayoutDlg::OnRButtonDown(QPoint point)
{
    const int x = point.x() + Shift();
    const int y = point.y();
    HMENU menu = nullptr;
    QMenu* popup = nullptr;
    if (InContent(x, y)) {
        menu = language_loadmenu(IDR_MENU_LAYER);
        popup = menu ? qor::GetSubMenu(menu, 0) : nullptr;
    }
    if (popup) {
        // New items go in from index 3 on, in the order of m_menuKeys; other keys than the two
        // below are skipped. In a shorter menu the item lands at the end, as insertAction appends
        // when it gets a null action.
        int position = 3;
        for (const QString& key : m_menuKeys) {
            UINT id = 0;
            QString text;
            if (key == QLatin1String("ID_MENU_COPY")) {
                id = ID_MENU_SAVE;
                text = language_loadstringa("IDS_STRING_LAYER_SAVE");
            } else if (key == QLatin1String("ID_MENU_SIMULATION")) {
                id = ID_MENU_SIMULATION;
                text = language_loadstringa("IDS_STRING_LAYER_MENU_SIMULATION");
            } else {
                continue;
            }
            // The popup is the parent, so Qt deletes the item together with it.
            auto* item = new QAction(text, popup);
            item->setData(QVariant::fromValue(id));
            const QList<QAction*> actions = popup->actions();
            popup->insertAction(position < actions.size() ? actions[position] : nullptr, item);
            ++position;
        }
        // Commands that need an entry start disabled and are enabled again below when one is hit.
        // Paste is not in the list, so it keeps the state it has in the menu.
        for (UINT id : {ID_MENU_COPY, ID_MENU_DELETE, ID_MENU_SAVE, ID_MENU_SIMULATION})
            if (QAction* a = qor::findMenuCommand(popup, id)) a->setEnabled(false);
    }
    if (const int i = EntryWithRect(x, y); i >= 0) {
        if (popup)
            for (UINT id : {ID_MENU_COPY, ID_MENU_DELETE, ID_MENU_SAVE, ID_MENU_SIMULATION})
                if (QAction* a = qor::findMenuCommand(popup, id)) a->setEnabled(true);
        m_selected = m_blocks[size_t(i)];
        update();
    }
    UINT chosen = 0;
    if (popup) {
        // exec runs its own event loop, in which the dialog may be deleted. The command id is read
        // before DestroyMenu because picked comes from that menu, and the menu is destroyed even
        // if the dialog is gone.
        const QPointer<CQORLayoutDlg> alive(this);
        QAction* picked = popup->exec(QCursor::pos());
        chosen = picked ? qor::menuCommandId(picked) : 0;
        qor::DestroyMenu(menu);
        if (!alive) return;
    } else if (menu) {
        qor::DestroyMenu(menu);
    }
    if (chosen) OnCommand(chosen);
}

void CQORLayoutDlg::OnCommand(UINT id)
{
    switch (id) {
    case ID_MENU_COPY:
        OnMenuCopy();
        break;
    case ID_MENU_PASTE:
        OnMenuPaste();
        break;
    case ID_MENU_DELETE:
        OnMenuDelete();
        break;
    case ID_MENU_SAVE:
        OnMenuSave();
        break;
    case ID_MENU_SIMULATION:
        OnMenuSimulation();
        break;
    default:
        break; // cut, preview, insert, cancel preview and save action mean nothing here
    }
}

void CQORLayoutDlg::OnMenuCopy()
{
    m_copied = m_selected;
}

void CQORLayoutDlg::OnMenuPaste()
{
    // Uses the pointer's place at the moment the command runs, not the point where the right
    // button was pressed.
    PasteAt(mapFromGlobal(QCursor::pos()));
}

void CQORLayoutDlg::PasteAt(const QPoint& clientPoint)
{
    // An id of -1 means there is nothing to paste. That is also the case after copying the empty
    // selection that ClearAllLayerBlock leaves.
    if (m_copied.id == -1) return;
    const PixelSpan span =
        pasteSpan(clientPoint.x() + Shift(), m_copied.left, m_copied.right, toPixels(m_nRangeStart));
    if (pasteMeetsEntry(span, m_blocks, toPixels(m_nRangeEnd))) {
        CAutolockRes guard;
        ShowMessage(qor::loadString(IDS_PASTE_OVERLAP));
        return;
    }
    const int id = ProduceBlockID();
    // Unlike a drawn span, a pasted one is in the strip before the host hears of it. The id is
    // recorded first as well, so a ProduceBlockID during the call already knows it.
    AppendEntry({id, span.left, span.right, m_copied.name});
    m_ids.push_back(id);
    const QPointer<CQORLayoutDlg> alive(this);
    if (m_pNotify)
        m_pNotify->OnPasteLayerBlock(id, span.left / 2, span.right / 2, m_copied.name, m_copied.id);
    if (alive) update();
}

void CQORLayoutDlg::OnMenuDelete()
{
    TakeOutByLeft(m_selected.left, nullptr);
    // Only the edges are reset; the id stays, as the host is told below which entry went.
    m_selected.left = -1;
    m_selected.right = -1;
    const QPointer<CQORLayoutDlg> alive(this);
    if (m_pNotify) m_pNotify->OnDeleteLayerBlock(m_selected.id);
    if (alive) update();
}

void CQORLayoutDlg::OnMenuSave()
{
    // No member is used after the call, so no QPointer is needed even if the host deletes the
    // dialog.
    if (m_pNotify) m_pNotify->OnSaveBlockInfo(m_selected.id);
}

void CQORLayoutDlg::OnMenuSimulation()
{
    if (m_pNotify) m_pNotify->OnSimulationBlockInfo(m_selected.id);
}
