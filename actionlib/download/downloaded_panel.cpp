/*
 * Links a select-all box, a delete button and a list of checkable action tiles by posted messages
 * rather than direct calls. The bar turns clicks on its two children into messages for its owner,
 * and the panel answers them by changing rows or the list file. A row's check lives in its tile's
 * box while it has a tile and otherwise in the row's stored state, so KeepChecks must run before
 * the stored states are read. Loading, deleting and a successful download end in LayoutRows, after
 * the rows have changed.
 */
#include "actionlib/download/downloaded_panel.h"

#include "actionlib/home/dlg_unit.h"
#include "actionlib/lib/act_list.h"
#include "actionlib/lib/act_update_mangr.h"
#include "actionlib/lib/module_resources.h"
#include "actionlib/lib/registered_names.h"
#include "actionlib/widgets/color_button.h"
#include "actionlib/widgets/my_button.h"
#include "actionlib/widgets/progress_wnd.h"
#include "actionlib/widgets/widget_globals.h"
#include "platform/message.h"
#include "uibase/language.h"

#include <QProgressBar>

#include <algorithm>

namespace
{

// Checked: the pressed look; unchecked: the normal look, ready for hover again.
void showCheck(CMyButton* box, bool on)
{
    // The check flag and the button state are set separately, so both have to change together
    // here.
    box->SetChecked(on ? TRUE : FALSE);
    box->SetState(on ? kButtonPressed : kButtonNormal);
    if (!on) box->SetArmed(TRUE);
    box->update();
}

// A row of the list: the open button shows, the box is clear.
TileRowState downloadedRow()
{
    TileRowState state;
    state.look = TileRowState::Downloaded;
    return state;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CDlgActDownloadedBar

CDlgActDownloadedBar::CDlgActDownloadedBar() : CColorPanel(0xFFFFFF)
{
    m_font = CreateLogFont(QStringLiteral("Arial"), 16, 400);
}

CDlgActDownloadedBar::~CDlgActDownloadedBar() = default;

// The children are made here, not in the constructor. m_bCreated is set only once both exist,
// because LayoutChildren uses their pointers without testing them.
int CDlgActDownloadedBar::OnCreate()
{
    m_pSelectAll = new CMyButton;
    m_pSelectAll->Create(this, kSelectAllId);
    m_pSelectAll->SetImages(g_sImagesDir + QStringLiteral("uncheck.png"),
                            g_sImagesDir + QStringLiteral("check.png"), QSize(30, 30), 1, 0xFFFFFFFFu);
    m_pSelectAll->SetMode(kButtonToggle);
    m_pSelectAll->SetText(language_loadstringa("ID_UPDATEACT_ACTLIST_BTN_SELECTALL_TEXT"), &m_font,
                          RGB(0x46, 0x46, 0x46));

    // The loop gives all three entries the same white look with a grey border; only the last is
    // then recoloured, so the first two stay alike.
    ColorButtonStyle styles[3];
    for (ColorButtonStyle& s : styles) {
        s.clrBk = RGB(0xFF, 0xFF, 0xFF);
        s.clrText = RGB(0x46, 0x46, 0x46);
        s.font = m_font;
        s.nBorderWidth = 1;
        s.clrBorder = RGB(0xDC, 0xDC, 0xDC);
    }
    styles[2].clrBk = RGB(0xDC, 0xDC, 0xDC);
    styles[2].clrText = RGB(0x18, 0x80, 0xC4);
    m_pDelete = new CColorButton;
    m_pDelete->Create(language_loadstringa("ID_TEXT_DELETE_ITEM"), QRect(), this, kDeleteId);
    m_pDelete->SetStateStyles(styles);

    qor::MessageWindow* w = qor::messageWindow(this);
    // The sender arrives as a pointer in lParam. It is compared with the box and not dereferenced,
    // so a click from another button does nothing.
    w->on(WM_MSG_IMGBUTTON_CLICK, [this](WPARAM, LPARAM l) -> LRESULT {
        if (reinterpret_cast<CMyButton*>(l) == m_pSelectAll)
            PostToOwner(WM_MSG_ALLCHECK_CLICKED, 0, m_pSelectAll->GetChecked() ? 1 : 0);
        return 0;
    });
    // Takes a state decided by the panel's tiles. It posts nothing itself, so the state is not
    // echoed back to the panel from here.
    w->on(WM_MSG_ALLCHECK_CLICKED, [this](WPARAM, LPARAM checked) -> LRESULT {
        showCheck(m_pSelectAll, checked != 0);
        return 0;
    });
    w->on(WM_MSG_COLORBTN_CLICK, [this](WPARAM, LPARAM l) -> LRESULT {
        if (reinterpret_cast<CColorButton*>(l) == m_pDelete) PostToOwner(WM_MSG_DELETE_ITEM, 0, 0);
        return 0;
    });
    m_bCreated = true;
    LayoutChildren();
    return 0;
}

void CDlgActDownloadedBar::LayoutChildren()
{
    if (!m_bCreated) return;
    const int w = width();
    const int h = height();
    // The box's own width grows by its text; five more keep the text off the edge.
    const QSize s = m_pSelectAll->size();
    m_pSelectAll->setGeometry(5, (h - s.height()) / 2, s.width() + 5, s.height());
    // The button ends 5 pixels short of the right edge: at width 830 it starts at 731 and ends at
    // 825. In a bar 40 high it sits at y = 5.
    m_pDelete->setGeometry(w - 99, (h - 30) / 2, 94, 30);
}

// ---------------------------------------------------------------------------------------------
// CDlgActDownloadedPanel

CDlgActDownloadedPanel::CDlgActDownloadedPanel() : CTileListPanel(RGB(0xDC, 0xDC, 0xDC)) {}

CDlgActDownloadedPanel::~CDlgActDownloadedPanel()
{
    // No notification comes once this returned; one under way finishes first.
    RemoveAllSubscribe();
    // Still null if the list was never created, which delete accepts.
    delete m_pProgress;
    DeleteRowWidgets();
}

// The handlers are registered before ObserveManager, so a notification passed on to this window
// finds its handler in place. The progress window comes last, which is why the handlers that use
// it test for null.
int CDlgActDownloadedPanel::OnCreateList()
{
    qor::MessageWindow* w = qor::messageWindow(this);
    w->on(NOTIFY_MSG_ACTLIB_DOWNLOAD_RESULT, [this](WPARAM a, LPARAM b) { return OnDownloadResult(a, b); });
    w->on(WM_MSG_ALLCHECK_CLICKED, [this](WPARAM a, LPARAM b) { return OnAllCheck(a, b); });
    w->on(WM_MSG_ACTLIB_CHECK_CLICKED, [this](WPARAM a, LPARAM b) { return OnCheckClicked(a, b); });
    w->on(WM_MSG_DELETE_ITEM, [this](WPARAM a, LPARAM b) { return OnDeleteItem(a, b); });
    // A synchronisation shows its progress here: prepare shows the window, each step sets the
    // percent in wParam, the end hides it.
    w->on(WM_MSG_ACTION_DOWNLOAD_PREPARE, [this](WPARAM, LPARAM) -> LRESULT {
        // Set back to 0 before the window shows, so that the percent of an earlier run does not
        // appear first.
        if (m_pProgress && m_pProgress->GetProgressBar()) m_pProgress->GetProgressBar()->setValue(0);
        if (m_pProgress) m_pProgress->show();
        return 0;
    });
    w->on(WM_MSG_ACTION_DOWNLOAD_ING, [this](WPARAM percent, LPARAM) -> LRESULT {
        // Values outside the bar's range are pulled to its ends: 130 shows as 100.
        if (m_pProgress && m_pProgress->GetProgressBar())
            m_pProgress->GetProgressBar()->setValue(std::clamp(int(percent), 0, 100));
        return 0;
    });
    w->on(WM_MSG_ACTION_DOWNLOAD_END, [this](WPARAM, LPARAM) -> LRESULT {
        if (m_pProgress) m_pProgress->hide();
        return 0;
    });
    LoadList();
    ObserveManager(this);
    m_pProgress = new CProgressWnd;
    // The pointer stays set even when Create fails, so a non-null m_pProgress alone does not prove
    // that its bar exists.
    if (m_pProgress->Create(this)) {
        m_pProgress->SetCaptionHeight(30);
        m_pProgress->LayoutCaptionButtons();
        m_pProgress->SetOwner(this);
        m_pProgress->hide();
    }
    return 0;
}

// Nothing here ties the tile to a row: it starts with id 0 in the rectangle of row 0, whichever
// row it is to show. Setting the owner brings its check messages to OnCheckClicked.
CDlgActUnit* CDlgActDownloadedPanel::MakeTile()
{
    auto* tile = new CDlgActUnit(nullptr, RGB(0xFF, 0xFF, 0xFF));
    tile->Create(RowRect(0), this, 0);
    tile->SetBkColor(RGB(0xF2, 0xF7, 0xF8));
    tile->EnableCheckbox(TRUE);
    tile->ShowDownloaded();
    tile->SetOwner(this);
    return tile;
}

// Starts from an empty list, so earlier checks are lost. Ids follow the file order from
// kFirstTileId: the third record gets 1002.
void CDlgActDownloadedPanel::LoadList()
{
    ClearRows();
    std::vector<ActItemData> items;
    ReadActList(items);
    for (size_t i = 0; i < items.size(); ++i)
        AppendRow(items[i], kFirstTileId + UINT(i), downloadedRow());
    // Once for the whole list, which makes tiles for the rows in view only.
    LayoutRows();
}

LRESULT CDlgActDownloadedPanel::OnDownloadResult(WPARAM success, LPARAM lParam)
{
    const auto* item = reinterpret_cast<const ActItemData*>(lParam);
    // A failed download or a null item leaves the list untouched.
    if (!success || !item) return 0;
    // The new row goes to the end, unchecked. After a load of three records, ids 1000 to 1002 are
    // taken and it gets 1003.
    AppendRow(*item, FreeTileId(kFirstTileId), downloadedRow());
    LayoutRows();
    return 0;
}

// Brings each row to the same state in one of two ways: through the box where a tile exists, or in
// the stored state where none does. It posts nothing to the owner itself.
LRESULT CDlgActDownloadedPanel::OnAllCheck(WPARAM, LPARAM checked)
{
    const bool on = checked != 0;
    for (size_t row = 0; row < Rows().size(); ++row) {
        if (CDlgActUnit* tile = GetTileOfItem(row)) {
            tile->SetCheck(on ? TRUE : FALSE);
            if (CMyButton* box = tile->GetCheckbox()) showCheck(box, on);
            // Copies the box's new state into the row, so that the two agree.
            tile->KeepCheck(Rows()[row].state);
            continue;
        }
        // As showCheck leaves the box of a tile.
        TileRowState& state = Rows()[row].state;
        state.checked = on ? TRUE : FALSE;
        state.checkState = on ? kButtonPressed : kButtonNormal;
        if (!on) state.checkArmed = TRUE;
    }
    return 0;
}

LRESULT CDlgActDownloadedPanel::OnCheckClicked(WPARAM checked, LPARAM tile)
{
    // A message whose tile belongs to no row is dropped. Past this point the list has at least one
    // row, so all_of below cannot succeed on an empty list.
    if (RowOfTile(tile) < 0) return 0;
    // One unchecked tile is enough to clear select-all, so the other rows need no look.
    if (!checked) {
        PostToOwner(WM_MSG_ALLCHECK_CLICKED, 0, 0);
        return 0;
    }
    // The click changed only the tile's box, so the stored states are refreshed before they are
    // compared. With three rows and two already checked, checking the third makes all_of true and
    // posts 1.
    KeepChecks();
    if (std::all_of(Rows().begin(), Rows().end(), [](const TileRow& r) { return r.state.checked; }))
        PostToOwner(WM_MSG_ALLCHECK_CLICKED, 0, 1);
    return 0;
}

LRESULT CDlgActDownloadedPanel::OnDeleteItem(WPARAM, LPARAM)
{
    // Without this, a check made on a visible tile could be missed, as the loop reads only the
    // stored states.
    KeepChecks();
    for (const TileRow& r : Rows())
        if (r.state.checked) RemoveDownloadedItem(r.item);
    // Runs after the loop, because it clears the rows the loop walks through. The remaining
    // actions get new ids from 1000 and none is checked.
    LoadList();
    return 0;
}
