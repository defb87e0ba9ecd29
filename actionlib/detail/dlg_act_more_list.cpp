/*
 * Lists one page of actions as tiles, with a bar of filters and a bar for paging and bulk
 * commands. The bars start no query: a click posts a message to the owner, and the panel's
 * OnFilterQuery or OnPageQuery clears the rows and calls query. The answer comes back as a manager
 * notification, which the panel takes only if it carries the token of its latest query. What a row
 * shows is kept in Rows(), because a row out of view may have no tile; the download handlers
 * therefore change the row's state first and its tile only if there is one.
 */
#include "actionlib/detail/dlg_act_more_list.h"

#include "actionlib/detail/detail_rules.h"
#include "actionlib/home/dlg_unit.h"
#include "actionlib/home/library_window.h"
#include "actionlib/home/option_bars.h"
#include "actionlib/lib/act_list.h"
#include "actionlib/lib/act_tasks.h"
#include "actionlib/lib/act_update_mangr.h"
#include "actionlib/lib/module_resources.h"
#include "actionlib/lib/registered_names.h"
#include "actionlib/widgets/color_button.h"
#include "actionlib/widgets/my_button.h"
#include "actionlib/widgets/static_ex.h"
#include "actionlib/widgets/widget_globals.h"
#include "common/login.h"
#include "platform/message.h"
#include "uibase/language.h"
#include "uibase/message_box.h"
#include "uibase/resources.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <unordered_set>

namespace
{

QString image(const char* name)
{
    return g_sImagesDir + QLatin1String(name);
}

// The ten filter buttons: text, row (0 none, 1 type, 2 sort), value, shown.
struct FilterButton {
    const char* text;
    // Buttons with the same row number exclude one another; see selectInRow.
    int row;
    int value;
    bool visible;
};
// The position in this table is also the index in m_buttons and the button's id less
// kFirstFilterId, so reordering it changes the ids.
constexpr FilterButton kFilters[10] = {
    {"ID_TEXT_ALL", 0, 0, false},         {"ID_TEXT_OFFIACTION", 0, 0, false},
    {"ID_TEXT_ALL", 1, 0, true},          {"ID_TEXT_BASICACT", 1, 1, true},
    {"ID_TEXT_MUSICACT", 1, 2, true},     {"ID_TEXT_STORYACT", 1, 3, true},
    {"ID_TEXT_ALL", 2, 0, false},         {"ID_TEXT_LASTUPDATE", 2, 2, true},
    {"ID_TEXT_HOTRECOMMEND", 2, 3, true}, {"ID_TEXT_MOSTCOMMENT", 2, 4, true},
};
// Positions in kFilters, to be kept in step with its order. The entry for all sorts is hidden, so
// while it is selected no visible sort button is marked.
constexpr size_t kAllTypes = 2;
constexpr size_t kAllSorts = 6;

// Gives all three states the same look and then changes the last one, so the two lines after the
// loop have to stay behind it.
void pageBarButtonStyles(ColorButtonStyle styles[3], const QFont& font)
{
    for (int i = 0; i < 3; ++i) {
        styles[i].clrBk = RGB(0xFF, 0xFF, 0xFF);
        styles[i].clrText = RGB(0x46, 0x46, 0x46);
        styles[i].font = font;
        styles[i].nBorderWidth = 1;
        styles[i].clrBorder = RGB(0xDC, 0xDC, 0xDC);
    }
    styles[2].clrBk = RGB(0xDC, 0xDC, 0xDC);
    styles[2].clrText = RGB(0x18, 0x80, 0xC4);
}

// True means that nobody is logged in and the prompt has been shown; the caller must then stop.
bool askLoginIfNeeded()
{
    if (g_userinfo.bLogin) return false;
    qor::AfxMessageBox(language_loadstringa("ID_TEXT_ASKLOGIN"));
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CDlgActMoreListOptionBar

CDlgActMoreListOptionBar::CDlgActMoreListOptionBar() : CColorPanel(0xFFFFFF) {}

CDlgActMoreListOptionBar::~CDlgActMoreListOptionBar()
{
    RemoveAllSubscribe();
}

int CDlgActMoreListOptionBar::OnCreate()
{
    m_font24 = CreateLogFont(QStringLiteral("Arial"), 24, 400);
    m_font14 = CreateLogFont(QStringLiteral("Arial"), 14, 400);
    m_pReturn = new CMyButton;
    m_pReturn->Create(this, kReturnId);
    m_pReturn->SetImages(image("return.png"), QString(), QSize(25, 46), 2, 0xFFFFFFFF);
    m_pTitle = new CStaticEx;
    m_pTitle->Create(QString(), QRect(), this, kTitleId, Qt::AlignCenter);
    m_pTitle->setFont(m_font24);
    m_pTitle->SetTextColor(g_clrLibText);

    ColorButtonStyle typeStyles[3];
    FilterButtonStyles(typeStyles, g_fontLib);
    ColorButtonStyle sortStyles[3];
    FilterButtonStyles(sortStyles, m_font14);
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        auto* b = new CColorButton;
        b->Create(language_loadstringa(kFilters[i].text), QRect(), this, kFirstFilterId + UINT(i));
        // Only the sort row gets the smaller font; the hidden buttons of row 0 take the type
        // style.
        b->SetStateStyles(kFilters[i].row == 2 ? sortStyles : typeStyles);
        b->SetMode(kButtonLatch);
        b->setVisible(kFilters[i].visible);
        m_buttons[i] = b;
    }
    // Only after the loop, since selectInRow touches every button of its row. Both rows start with
    // value 0.
    selectInRow(kAllTypes);
    selectInRow(kAllSorts);

    qor::MessageWindow* w = qor::messageWindow(this);
    w->on(WM_MSG_COLORBTN_CLICK, [this](WPARAM a, LPARAM b) { return onFilterClick(a, b); });
    w->on(WM_MSG_IMGBUTTON_CLICK, [this](WPARAM, LPARAM l) -> LRESULT {
        if (reinterpret_cast<CMyButton*>(l) == m_pReturn)
            qor::PostMessage(GetLibraryWindow(), WM_MSG_ACTLIB_ACTINFO_RETURN_CLICKED,
                             reinterpret_cast<WPARAM>(parentWidget()),
                             reinterpret_cast<LPARAM>(static_cast<QWidget*>(this)));
        return 0;
    });
    m_busy.Attach(this, NOTIFY_MSG_ACTLIB_QUERYLIST_RECV);
    ObserveManager(this);
    LayoutChildren();
    return 0;
}

// The bar registers no handler of its own for the list answer; it lets the message in for m_busy,
// which OnCreate attached to it.
bool CDlgActMoreListOptionBar::Takes(UINT msgId) const
{
    return msgId == NOTIFY_MSG_ACTLIB_QUERYLIST_RECV;
}

CColorButton* CDlgActMoreListOptionBar::GetFilterButton(UINT id) const
{
    // The lower bound is tested first, so the unsigned subtraction below cannot wrap around.
    if (id < kFirstFilterId || id >= kFirstFilterId + m_buttons.size()) return nullptr;
    return m_buttons[id - kFirstFilterId];
}

// Checks one button and clears the others of its row. Index 4 (type 2) clears 2, 3 and 5 and
// leaves the sort row alone. The checked flag is what GetSortKind and GetActionType read, while
// the state sets the look, so both have to change together.
void CDlgActMoreListOptionBar::selectInRow(size_t index)
{
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (kFilters[i].row != kFilters[index].row) continue;
        const bool on = i == index;
        m_buttons[i]->SetChecked(on ? TRUE : FALSE);
        m_buttons[i]->SetState(on ? kButtonPressed : kButtonNormal);
    }
}

// Marks the button without posting a query, as OpenFromLink starts its own. Kind 3 selects index
// 8; a kind that no sort button has leaves the selection as it was.
void CDlgActMoreListOptionBar::SelectSortKind(int sortKind)
{
    // Before OnCreate the array holds no buttons. They are all made in one loop, so testing the
    // first is enough.
    if (!m_buttons[0]) return;
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (kFilters[i].row == 2 && kFilters[i].value == sortKind && sortKind != 1) {
            selectInRow(i);
            return;
        }
}

void CDlgActMoreListOptionBar::SelectAllTypes()
{
    if (m_buttons[0]) selectInRow(kAllTypes);
}

// 0 stands for all sorts and is also the answer before the buttons exist.
int CDlgActMoreListOptionBar::GetSortKind() const
{
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (kFilters[i].row == 2 && m_buttons[i] && m_buttons[i]->GetChecked()) return kFilters[i].value;
    return 0;
}

int CDlgActMoreListOptionBar::GetActionType() const
{
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (kFilters[i].row == 1 && m_buttons[i] && m_buttons[i]->GetChecked()) return kFilters[i].value;
    return 0;
}

// Disables the buttons one by one and leaves the title as it is. The qualified calls pick
// QWidget's version whatever the button classes declare. The buttons must have been created.
void CDlgActMoreListOptionBar::setEnabled(bool enabled)
{
    for (CColorButton* b : m_buttons)
        b->QWidget::setEnabled(enabled);
    m_pReturn->QWidget::setEnabled(enabled);
}

LRESULT CDlgActMoreListOptionBar::onFilterClick(WPARAM, LPARAM lParam)
{
    const auto it = std::find(m_buttons.begin(), m_buttons.end(), reinterpret_cast<CColorButton*>(lParam));
    if (it == m_buttons.end()) return 0;
    const size_t index = size_t(it - m_buttons.begin());
    // Buttons of row 0 belong to no filter, so they start no query.
    if (kFilters[index].row == 0) return 0;
    // Comes before the post, which reads both values back from the checked buttons. A click on
    // type 2 while sort 3 is checked sends 3 and 2, so one click keeps the other row's choice.
    selectInRow(index);
    m_busy.Start();
    PostToOwner(NOTIFY_MSG_ACTLIB_QUERYLIST_SEND, WPARAM(GetSortKind()), LPARAM(GetActionType()));
    return 0;
}

void CDlgActMoreListOptionBar::LayoutChildren()
{
    if (!m_pTitle) return;
    const int h = height();
    const QSize text = QFontMetrics(m_font24).size(Qt::TextSingleLine, m_pTitle->GetText());
    const int tw = text.width() + 100;
    m_pTitle->setGeometry((width() - tw) / 2, (h - text.height() - 10) / 2, tw, text.height() + 10);
    m_pReturn->move(5, (h - 46) / 2);
    // Each row has its own running x. The step is one less than the width, so that neighbours
    // share a border line: 45, 224, 403, 582. Hidden buttons are skipped and leave no gap.
    int typeX = 45;
    int sortX = 45;
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (!kFilters[i].visible) continue;
        if (kFilters[i].row == 1) {
            m_buttons[i]->setGeometry(typeX, 5, 180, 30);
            typeX += 179;
        } else {
            m_buttons[i]->setGeometry(sortX, h - 20, 180, 20);
            sortX += 179;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// CDlgActMoreListPageBar

CDlgActMoreListPageBar::CDlgActMoreListPageBar() : CColorPanel(0xFFFFFF) {}

CDlgActMoreListPageBar::~CDlgActMoreListPageBar()
{
    RemoveAllSubscribe();
}

int CDlgActMoreListPageBar::OnCreate()
{
    m_font = CreateLogFont(QStringLiteral("Arial"), 16, 400);
    const QRgb white = 0xFFFFFFFF;
    m_pSelectAll = new CMyButton;
    m_pSelectAll->Create(this, kSelectAllId);
    m_pSelectAll->SetImages(image("uncheck.png"), image("check.png"), QSize(30, 30), 1, white);
    m_pSelectAll->SetMode(kButtonToggle);
    m_pSelectAll->SetText(language_loadstringa("ID_UPDATEACT_ACTLIST_BTN_SELECTALL_TEXT"), &m_font,
                          g_clrLibText);

    ColorButtonStyle styles[3];
    pageBarButtonStyles(styles, m_font);
    m_pDownload = new CColorButton;
    m_pDownload->Create(language_loadstringa("ID_TEXT_DOWNLOAD"), QRect(), this, kDownloadId);
    m_pDownload->SetStateStyles(styles);
    m_pPrev = new CMyButton;
    m_pPrev->Create(this, kPrevId);
    m_pPrev->SetImages(image("pageleft.png"), QString(), QSize(10, 18), 2, white);
    m_pNext = new CMyButton;
    m_pNext->Create(this, kNextId);
    m_pNext->SetImages(image("pageright.png"), QString(), QSize(10, 18), 2, white);
    m_pLabel = new CStaticEx;
    m_pLabel->Create(QString(), QRect(), this, kLabelId, Qt::AlignCenter);
    m_pLabel->setFont(m_font);
    m_pLabel->SetTextColor(g_clrLibText);
    m_pJump = new QLineEdit(this);
    qor::SetDlgCtrlID(m_pJump, int(kJumpId));
    // Six digits at most, so a typed number fits an int. An empty box passes here and is refused
    // in jump. The box owns the validator as its parent.
    m_pJump->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), m_pJump));
    m_pJump->show();
    m_pGo = new CColorButton;
    m_pGo->Create(language_loadstringa("ID_TEXT_GOTO"), QRect(), this, kGoId);
    m_pGo->SetStateStyles(styles);

    qor::MessageWindow* w = qor::messageWindow(this);
    // Both kinds of button can share onClick, because it tells them apart by the widget pointer in
    // lParam.
    w->on(WM_MSG_IMGBUTTON_CLICK, [this](WPARAM a, LPARAM b) { return onClick(a, b); });
    w->on(WM_MSG_COLORBTN_CLICK, [this](WPARAM a, LPARAM b) { return onClick(a, b); });
    // The same message goes both ways: the bar posts it on a click, and here it sets the box. This
    // handler posts nothing, so the change does not come back to the owner as a click.
    w->on(WM_MSG_ALLCHECK_CLICKED, [this](WPARAM, LPARAM l) -> LRESULT {
        m_pSelectAll->SetChecked(l ? TRUE : FALSE);
        return 0;
    });
    w->on(NOTIFY_MSG_ACTLIB_QUERYLIST_RECV, [this](WPARAM total, LPARAM l) -> LRESULT {
        const auto* reply = reinterpret_cast<const ListReplyParam*>(l);
        // Answers to other lists' queries arrive here too and must not change this bar's total.
        if (!reply || !OwnerTakesReply(GetOwner(), reply->requester)) return 0;
        // Only the number of pages comes from the answer; the current page was set when the user
        // chose it.
        m_nTotal = int(total);
        updateLabel();
        return 0;
    });
    ObserveManager(this);
    updateLabel();
    LayoutChildren();
    return 0;
}

bool CDlgActMoreListPageBar::Takes(UINT msgId) const
{
    return msgId == NOTIFY_MSG_ACTLIB_QUERYLIST_RECV;
}

// Sets the numbers as given, without a range check, and posts nothing.
void CDlgActMoreListPageBar::SetPage(int current, int total)
{
    m_nCurrent = current;
    m_nTotal = total;
    updateLabel();
}

QString CDlgActMoreListPageBar::GetLabelText() const
{
    return m_pLabel ? m_pLabel->GetText() : QString();
}

// Page 3 of 12 reads "3/12". Whoever changes m_nCurrent or m_nTotal and starts no query has to
// call this, as no answer will refresh the label.
void CDlgActMoreListPageBar::updateLabel()
{
    if (m_pLabel) m_pLabel->SetText(QStringLiteral("%1/%2").arg(m_nCurrent).arg(m_nTotal));
}

LRESULT CDlgActMoreListPageBar::onClick(WPARAM, LPARAM lParam)
{
    const auto* widget = reinterpret_cast<const QWidget*>(lParam);
    if (widget == m_pSelectAll) {
        // Sends the box's state as it stands now, so one message serves for both checking and
        // clearing.
        PostToOwner(WM_MSG_ALLCHECK_CLICKED, 0, m_pSelectAll->GetChecked() ? 1 : 0);
    } else if (widget == m_pDownload) {
        PostToOwner(WM_MSG_ACTLIB_DOWNLOAD_CLICKED, 0, 0);
    } else if (widget == m_pPrev) {
        // The page changes before it is posted, so the message carries the page to load: from 3 it
        // sends 2. On page 1 nothing is sent.
        if (m_nCurrent > 1) PostToOwner(WM_MSG_PAGELEFT, WPARAM(--m_nCurrent), 0);
    } else if (widget == m_pNext) {
        // On the last page nothing is sent; until an answer brings a higher total, the known one
        // is the limit.
        if (m_nCurrent < m_nTotal) PostToOwner(WM_MSG_PAGERIGHT, WPARAM(++m_nCurrent), 0);
    } else if (widget == m_pGo) {
        jump();
    }
    return 0;
}

void CDlgActMoreListPageBar::jump()
{
    const int page = ParsePageNumber(m_pJump->text());
    // Unreadable text arrives as 0 and fails the same test. With 12 pages, an empty box, "0" and
    // "13" all bring the tip and leave the current page alone.
    if (page < 1 || page > m_nTotal) {
        qor::AfxMessageBox(language_loadstringa("ID_TEXT_JUMP_PAGE_TIP"));
        return;
    }
    m_nCurrent = page;
    PostToOwner(WM_MSG_PAGING, WPARAM(page), 0);
}

void CDlgActMoreListPageBar::LayoutChildren()
{
    if (!m_pLabel) return;
    const int w = width();
    const int h = height();
    m_pSelectAll->move(5, (h - m_pSelectAll->height()) / 2);
    m_pSelectAll->resize(m_pSelectAll->width() + 5, m_pSelectAll->height());
    m_pDownload->setGeometry(m_pSelectAll->geometry().right() + 1 + 5, (h - 30) / 2, 150, 30);
    // The label is the anchor for the paging controls. QRect::right() is the last pixel inside,
    // hence the + 1. At a width of 800 the label covers 368 to 431, the next button starts at 437,
    // the box at 482 and its button at 551.
    const QRect label((w - 64) / 2, (h - 20) / 2, 64, 20);
    m_pLabel->setGeometry(label);
    m_pPrev->move(label.left() - 5 - m_pPrev->width(), (h - m_pPrev->height()) / 2);
    m_pNext->move(label.right() + 1 + 5, (h - m_pNext->height()) / 2);
    m_pJump->setGeometry(label.right() + 1 + 50, (h - 20) / 2, 64, 20);
    m_pGo->setGeometry(label.right() + 1 + 119, (h - 30) / 2, 80, 30);
}

// ---------------------------------------------------------------------------------------------
// CDlgActMoreListPanel

CDlgActMoreListPanel::CDlgActMoreListPanel(CDlgActMoreListOptionBar* filterBar,
                                           CDlgActMoreListPageBar* pageBar)
    : CTileListPanel(RGB(0xDC, 0xDC, 0xDC)), m_pFilterBar(filterBar), m_pPageBar(pageBar)
{
}

// The subscription ends first, so that no download notification can reach rows whose widgets are
// being deleted.
CDlgActMoreListPanel::~CDlgActMoreListPanel()
{
    RemoveAllSubscribe();
    DeleteRowWidgets();
}

int CDlgActMoreListPanel::OnCreateList()
{
    qor::MessageWindow* w = qor::messageWindow(this);
    w->on(NOTIFY_MSG_ACTLIB_QUERYLIST_SEND, [this](WPARAM a, LPARAM b) { return OnFilterQuery(a, b); });
    // Each of the three carries the page to load in wParam, so one handler does for all.
    for (UINT page : {WM_MSG_PAGELEFT, WM_MSG_PAGERIGHT, WM_MSG_PAGING})
        w->on(page, [this](WPARAM a, LPARAM b) { return OnPageQuery(a, b); });
    w->on(NOTIFY_MSG_ACTLIB_QUERYLIST_RECV, [this](WPARAM a, LPARAM b) { return OnListRecv(a, b); });
    w->on(NOTIFY_MSG_ACTLIB_DOWNLOAD_READY, [this](WPARAM a, LPARAM b) { return OnDownloadReady(a, b); });
    w->on(NOTIFY_MSG_ACTLIB_DOWNLOAD_PROGRESS,
          [this](WPARAM a, LPARAM b) { return OnDownloadProgress(a, b); });
    w->on(NOTIFY_MSG_ACTLIB_DOWNLOAD_RESULT, [this](WPARAM a, LPARAM b) { return OnDownloadResult(a, b); });
    w->on(WM_MSG_ACTLIB_DOWNLOAD_CLICKED, [this](WPARAM a, LPARAM b) { return OnDownloadClicked(a, b); });
    w->on(WM_MSG_ACTLIB_ACTUNIT_CLICKED, [this](WPARAM a, LPARAM b) { return OnTileClicked(a, b); });
    w->on(WM_MSG_ACTLIB_CHECK_CLICKED, [this](WPARAM a, LPARAM b) { return OnCheckClicked(a, b); });
    w->on(WM_MSG_ALLCHECK_CLICKED, [this](WPARAM a, LPARAM b) { return OnAllCheck(a, b); });
    m_pFailure = CreateListFailureLine(this, kFailureId);
    ObserveManager(this);
    return 0;
}

void CDlgActMoreListPanel::LayoutChildren()
{
    CTileListPanel::LayoutChildren();
    // Where the first row would stand (a failed query leaves no row).
    if (m_pFailure) m_pFailure->setGeometry(RowRect(0));
}

CDlgActUnit* CDlgActMoreListPanel::MakeTile()
{
    auto* tile = new CDlgActUnit(nullptr, RGB(0xFF, 0xFF, 0xFF));
    tile->Create(RowRect(0), this, 0);
    tile->SetBkColor(RGB(0xF2, 0xF7, 0xF8));
    tile->EnableCheckbox(TRUE);
    tile->ResizeCtrls();
    // Makes the panel the receiver of the tile's download, open and check messages, which
    // OnCreateList registered.
    tile->SetOwner(this);
    return tile;
}

// Starts a list from a link. The filter buttons are only marked, which posts nothing, so the query
// is started here, for all types and page 1.
void CDlgActMoreListPanel::OpenFromLink(int sortKind)
{
    if (m_pFilterBar) {
        m_pFilterBar->SelectSortKind(sortKind);
        m_pFilterBar->SelectAllTypes();
    }
    Clear();
    query(sortKind, 0, 1);
}

void CDlgActMoreListPanel::query(int sortKind, int actionType, int page)
{
    if (m_pFailure) m_pFailure->hide();
    // A new token for each query makes the answers to earlier ones out of date: if the user pages
    // twice quickly, only the second answer passes IsLatestQuery. It has to be set before the task
    // is built, which carries it along.
    m_dwLatestQuery = NewRequesterToken();
    g_actUpdateMangr.RunQuery(
        new CActQueryTask(&g_actUpdateMangr, sortKind, actionType, page, kPageSize, m_dwLatestQuery));
}

// Drops the rows and then lays out again, so that the view matches the empty list.
void CDlgActMoreListPanel::Clear()
{
    ClearRows();
    LayoutRows();
}

LRESULT CDlgActMoreListPanel::OnFilterQuery(WPARAM sortKind, LPARAM actionType)
{
    // The new filter's page count is not known yet. With 1/1 the next button and jumps past page 1
    // do nothing until the answer brings the total.
    if (m_pPageBar) m_pPageBar->SetPage(1, 1);
    Clear();
    query(int(sortKind), int(actionType), 1);
    return 0;
}

// The message holds only the page; sort and type are read from the filter bar, so paging stays
// within the marked filter. Without a bar both are 0.
LRESULT CDlgActMoreListPanel::OnPageQuery(WPARAM page, LPARAM)
{
    const int sort = m_pFilterBar ? m_pFilterBar->GetSortKind() : 0;
    const int type = m_pFilterBar ? m_pFilterBar->GetActionType() : 0;
    Clear();
    query(sort, type, int(page));
    return 0;
}

LRESULT CDlgActMoreListPanel::OnListRecv(WPARAM, LPARAM lParam)
{
    const auto* reply = reinterpret_cast<const ListReplyParam*>(lParam);
    // Skips an answer without a list, and one that belongs to another list or to an earlier query
    // of this one.
    if (!reply || !reply->items || !IsLatestQuery(reply->requester)) return 0;
    std::vector<ActItemData> downloadedList;
    ReadActList(downloadedList);
    // Collected into a set once, so that the list of downloads is not searched again for every
    // row.
    std::unordered_set<uint32_t> downloaded;
    for (const ActItemData& d : downloadedList)
        downloaded.insert(d.nItemId);
    // Cleared again although the query did so already: the answer replaces whatever is there and
    // never adds to it.
    Clear();
    if (reply->failed) {
        m_pFailure->setGeometry(RowRect(0));
        m_pFailure->show();
        m_pFailure->raise();
    }
    // The rows, then one layout that makes tiles for the rows in view.
    for (const ActItemData& item : *reply->items) {
        TileRowState state;
        state.look = downloaded.count(item.nItemId) ? TileRowState::Downloaded : TileRowState::NotDownloaded;
        // The count is taken before the row is added, so the first row gets kFirstTileId and the
        // third kFirstTileId + 2.
        AppendRow(item, kFirstTileId + UINT(GetItemCount()), state);
    }
    LayoutRows();
    return 0;
}

// Compares without regard to case, since the same GUID may be written either way. Returns the
// first match, or -1 if the action is not on this page.
ptrdiff_t CDlgActMoreListPanel::rowWithGuid(const QString& guid) const
{
    for (size_t row = 0; row < Rows().size(); ++row)
        if (Rows()[row].item.sGuid.compare(guid, Qt::CaseInsensitive) == 0) return ptrdiff_t(row);
    return -1;
}

// The one place where a row's download look changes. percent matters only for Downloading; the
// other looks ignore it.
void CDlgActMoreListPanel::showLook(size_t row, TileRowState::Look look, int percent)
{
    TileRowState& state = Rows()[row].state;
    state.look = look;
    state.percent = percent;
    CDlgActUnit* tile = GetTileOfItem(row);
    // A row without a tile is done at this point: its look is stored and nothing is drawn.
    if (!tile) return;
    switch (look) {
    case TileRowState::NotDownloaded:
        tile->ShowNotDownloaded();
        break;
    case TileRowState::Downloading:
        tile->ShowDownloading(percent);
        break;
    case TileRowState::Downloaded:
        tile->ShowDownloaded();
        break;
    }
}

LRESULT CDlgActMoreListPanel::OnDownloadReady(WPARAM wParam, LPARAM lParam)
{
    const auto* item = reinterpret_cast<const ActItemData*>(lParam);
    // A zero wParam changes nothing. OnDownloadClicked calls this method directly and therefore
    // passes 1.
    if (!wParam || !item) return 0;
    if (const ptrdiff_t row = rowWithGuid(item->sGuid); row >= 0)
        showLook(size_t(row), TileRowState::Downloading, 0);
    return 0;
}

// This notification brings only the item id, so the row is found by that and not by GUID as in the
// other two handlers. An item that is not on this page changes nothing.
LRESULT CDlgActMoreListPanel::OnDownloadProgress(WPARAM itemId, LPARAM percent)
{
    for (size_t row = 0; row < Rows().size(); ++row)
        if (Rows()[row].item.nItemId == uint32_t(itemId)) {
            showLook(row, TileRowState::Downloading, int(percent));
            break;
        }
    return 0;
}

LRESULT CDlgActMoreListPanel::OnDownloadResult(WPARAM success, LPARAM lParam)
{
    const auto* item = reinterpret_cast<const ActItemData*>(lParam);
    if (!item) return 0;
    const ptrdiff_t row = rowWithGuid(item->sGuid);
    if (row < 0) return 0;
    // A failure puts the row back to NotDownloaded, which lets a bulk download pick it up again if
    // it is still checked.
    showLook(size_t(row), success ? TileRowState::Downloaded : TileRowState::NotDownloaded, 0);
    return 0;
}

// Serves both the tile's button, which sends its tile, and the page bar, which sends 0 and means
// all checked rows.
LRESULT CDlgActMoreListPanel::OnDownloadClicked(WPARAM, LPARAM tile)
{
    if (askLoginIfNeeded()) return 0;
    // Holds copies, so the loop at the end does not depend on the rows while it changes their
    // looks.
    std::vector<ActItemData> items;
    if (tile) {
        // A tile that no longer belongs to a row gives -1, and nothing is downloaded.
        if (const ptrdiff_t row = RowOfTile(tile); row >= 0) items.push_back(Rows()[size_t(row)].item);
    } else {
        // The checked rows whose download button shows.
        KeepChecks();
        // Rows stay checked when their download starts or ends, so the look decides as well. With
        // rows 1, 2 and 4 checked and 2 already downloaded, only 1 and 4 are taken.
        for (const TileRow& r : Rows())
            if (r.state.checked && r.state.look == TileRowState::NotDownloaded) items.push_back(r.item);
    }
    for (const ActItemData& item : items) {
        // Comes before the task is added, so that the row shows 0 percent at once and this cannot
        // overwrite the task's own progress. The pointer has to be valid only during this direct
        // call.
        OnDownloadReady(1, reinterpret_cast<LPARAM>(&item));
        AddDownloadTask(item);
    }
    return 0;
}

LRESULT CDlgActMoreListPanel::OnTileClicked(WPARAM, LPARAM tile)
{
    // The click was posted and the list may have changed since, so a tile without a row is not
    // passed on to the library window.
    if (RowOfTile(tile) >= 0) qor::PostMessage(GetLibraryWindow(), WM_MSG_ACTLIB_ACTUNIT_CLICKED, 0, tile);
    return 0;
}

// Keeps the select-all box in line with the tiles. One cleared tile is enough to clear it,
// whatever the others show; a newly checked tile sets it only if every row is checked, those out
// of view included.
LRESULT CDlgActMoreListPanel::OnCheckClicked(WPARAM checked, LPARAM tile)
{
    if (RowOfTile(tile) < 0) return 0;
    if (!checked) {
        PostToOwner(WM_MSG_ALLCHECK_CLICKED, 0, 0);
        return 0;
    }
    KeepChecks();
    // There is at least one row here, because the tile was found above, so all_of cannot be true
    // for an empty list.
    const bool all =
        std::all_of(Rows().begin(), Rows().end(), [](const TileRow& r) { return r.state.checked; });
    if (all) PostToOwner(WM_MSG_ALLCHECK_CLICKED, 0, 1);
    return 0;
}

// Sets the check in every row's state, so rows without a tile are included in a bulk download too.
// It posts nothing back to the page bar, whose box already shows the new state.
LRESULT CDlgActMoreListPanel::OnAllCheck(WPARAM, LPARAM checked)
{
    for (size_t row = 0; row < Rows().size(); ++row) {
        Rows()[row].state.checked = checked ? TRUE : FALSE;
        if (CDlgActUnit* tile = GetTileOfItem(row)) tile->SetCheck(checked ? TRUE : FALSE);
    }
    return 0;
}
