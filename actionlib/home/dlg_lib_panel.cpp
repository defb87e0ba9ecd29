/*
 * Runs the two home panels, which differ in the boxes, tiles and queries they make but share
 * creation, layout and reply handling in a common base. Each query takes a new token, and only a
 * reply carrying the latest token reaches the tiles, so a slow answer can't overwrite a newer one.
 * Clicks arrive as raw addresses, are matched against the panel's own boxes and tiles, and are
 * then posted to the library window or, for action downloads, queued as a task. Download
 * notifications find their tile again by GUID or item id. Message handlers must be registered
 * before the base OnCreate runs, since that subscribes to the manager and starts the first query.
 */
#include "actionlib/home/dlg_lib_panel.h"

#include "actionlib/home/dlg_unit.h"
#include "actionlib/home/dlg_unit_group_box.h"
#include "actionlib/home/library_window.h"
#include "actionlib/lib/act_list.h"
#include "actionlib/lib/act_tasks.h"
#include "actionlib/lib/act_update_mangr.h"
#include "actionlib/lib/module_resources.h"
#include "actionlib/lib/registered_names.h"
#include "actionlib/widgets/image_browser.h"
#include "actionlib/widgets/image_view_panel.h"
#include "actionlib/widgets/static_ex.h"
#include "actionlib/widgets/widget_globals.h"
#include "common/login.h"
#include "platform/message.h"
#include "uibase/language.h"
#include "uibase/message_box.h"

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QFileInfo>

namespace
{

// Returns true when the user is not logged in and has been told so; the caller must then drop the
// request. It doesn't wait for a login or repeat the click afterwards.
bool askLoginIfNeeded()
{
    if (g_userinfo.bLogin) return false;
    qor::AfxMessageBox(language_loadstringa("ID_TEXT_ASKLOGIN"));
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CDlgHomePanelBase

CDlgHomePanelBase::CDlgHomePanelBase(bool action) : CColorPanel(0xFFFFFF), m_bAction(action) {}

CDlgHomePanelBase::~CDlgHomePanelBase()
{
    // No notification comes once this returned; one under way finishes first.
    RemoveAllSubscribe();
    // Tiles go before their box: a Qt parent deletes its remaining children, so deleting the box
    // first would leave the tile pointers dangling for the second delete. A child deleted here
    // leaves its parent's list, so the panel's own QWidget destructor doesn't meet it again.
    for (auto& [box, tiles] : m_boxes) {
        for (CDlgUnitBase* tile : tiles)
            delete tile;
        delete box;
    }
    m_boxes.clear();
    // Both are still null if OnCreate never ran, which delete accepts.
    delete m_pBanner;
    delete m_pFailure;
}

int CDlgHomePanelBase::OnCreate()
{
    m_pBanner = new CImageViewPanel;
    m_pBanner->Create(QRect(0, 10, width(), 200), this, kBannerId);
    m_pBanner->SetBackColor(RGB(0xEE, 0xEE, 0xEE));
    m_pBanner->SetBrowserAreaSize(800, 200);
    m_pBanner->GetBrowser()->AddImage(g_sImagesDir + QStringLiteral("display1.png"));

    // MakeBox and MakeTile are pure virtual here, so this has to run from OnCreate, when the
    // derived object is complete, and not from the constructor.
    for (int i = 0; i < kBoxCount; ++i) {
        CDlgUnitGroupBoxBase* box = MakeBox(i);
        box->Create(QRect(0, 0, 0, 0), this, kFirstBoxId + UINT(i));
        // The box must be in m_boxes before CreateActUnit, which looks it up there and makes no
        // tiles for a box it can't find.
        m_boxes.push_back({box, {}});
        CreateActUnit(box);
    }
    // The order matters from here: NewQueryToken hides this line and OwnReply shows it, so it
    // exists before the first query, and the subscription comes before the query so that its reply
    // can't be missed.
    m_pFailure = CreateListFailureLine(this, kFailureId);
    ObserveManager(this);
    QueryFirst();
    // ResizeCtrls does nothing until this is set, because it uses the banner and the failure line
    // unchecked.
    m_bCreated = true;
    ResizeCtrls();
    return 0;
}

// Not guarded against a second call for the same box, which would append five more tiles with the
// same ids. During OnCreate the box is still 0 by 0, so the tiles start with no height and get
// their real places from ResizeCtrls.
void CDlgHomePanelBase::CreateActUnit(QWidget* box)
{
    auto it = std::find_if(m_boxes.begin(), m_boxes.end(), [box](const auto& e) { return e.first == box; });
    if (it == m_boxes.end()) return;
    const int wb = box->width();
    const int th = std::max(0, (box->height() - 55) / kTilesPerBox);
    for (int i = 0; i < kTilesPerBox; ++i) {
        CDlgUnitBase* tile = MakeTile();
        tile->Create(QRect(1, 50 + i * (th + 1), std::max(0, wb - 2), th), box, kFirstTileId + UINT(i));
        tile->hide();
        tile->SetBkColor(RGB(0xF2, 0xF7, 0xF8));
        // The tile's parent is the box, so the panel has to be named as owner separately.
        tile->SetOwner(this);
        it->second.push_back(tile);
    }
}

void CDlgHomePanelBase::ResizeCtrls()
{
    if (!m_bCreated) return;
    const int w = width();
    const int h = height();
    m_pBanner->setGeometry(0, 10, w, 200);
    // The 50 is five gaps of 10: one before each box and one after the last. A width of 1050 gives
    // boxes of 250 at x = 10, 270, 530 and 790, ending at 1040.
    const int bw = (w - 50) / kBoxCount;
    int x = 10;
    for (auto& [box, tiles] : m_boxes) {
        box->setGeometry(x, 220, bw, std::max(0, h - 220));
        x += bw + 10;
        const int wb = box->width();
        // The 59 is 50 for the title area, four gaps of 2 and 1 at the bottom. A box 559 high
        // gives tiles of 100, the first at y = 50, the second at 152 and the last ending at 558.
        const int th = std::max(0, (box->height() - 59) / kTilesPerBox);
        for (size_t i = 0; i < tiles.size(); ++i)
            tiles[i]->setGeometry(1, 50 + int(i) * (th + 2), std::max(0, wb - 2), th);
    }
    // Over the boxes, under their titles.
    m_pFailure->setGeometry(10, 220 + 60, std::max(0, w - 20), 40);
    // The boxes are siblings covering the same area, so without this they could hide the line.
    m_pFailure->raise();
}

// Only visibility changes; each tile keeps the data it was last given, and the two lookups by GUID
// and id still find it.
void CDlgHomePanelBase::HideAllActUnit()
{
    for (CDlgUnitBase* tile : GetAllTiles())
        tile->hide();
}

std::vector<CDlgUnitGroupBoxBase*> CDlgHomePanelBase::GetBoxes() const
{
    std::vector<CDlgUnitGroupBoxBase*> out;
    for (const auto& e : m_boxes)
        out.push_back(e.first);
    return out;
}

std::vector<CDlgUnitBase*> CDlgHomePanelBase::GetTiles(const CDlgUnitGroupBoxBase* box) const
{
    for (const auto& e : m_boxes)
        if (e.first == box) return e.second;
    return {};
}

std::vector<CDlgUnitBase*> CDlgHomePanelBase::GetAllTiles() const
{
    std::vector<CDlgUnitBase*> out;
    for (const auto& e : m_boxes)
        out.insert(out.end(), e.second.begin(), e.second.end());
    return out;
}

DWORD CDlgHomePanelBase::NewQueryToken()
{
    // Tested for null because a token may be asked for before OnCreate has made the line.
    if (m_pFailure) m_pFailure->hide();
    m_dwLatestQuery = NewRequesterToken();
    return m_dwLatestQuery;
}

// Matches numbers only and never dereferences what the message brought, so an address that is no
// longer one of the panel's just gives null. The sender must pass the box as a QWidget address and
// the tile as a CDlgUnitBase address, or the comparison fails.
CDlgUnitBase* CDlgHomePanelBase::OwnTile(WPARAM box, LPARAM tile) const
{
    for (const auto& e : m_boxes) {
        if (reinterpret_cast<WPARAM>(static_cast<QWidget*>(e.first)) != box) continue;
        for (CDlgUnitBase* t : e.second)
            if (reinterpret_cast<LPARAM>(t) == tile) return t;
    }
    return nullptr;
}

const std::vector<ActItemData>* CDlgHomePanelBase::OwnReply(LPARAM lParam)
{
    const auto* reply = reinterpret_cast<const ListReplyParam*>(lParam);
    // The token is tested before the failure flag, so a late failure of an older query can't show
    // the line over a newer list.
    if (!reply || !IsLatestQuery(reply->requester)) return nullptr;
    if (reply->failed) {
        m_pFailure->show();
        return nullptr;
    }
    // The list belongs to the reply, so the pointer must not be kept beyond the handling of the
    // message.
    return reply->items;
}

// Tiles without an item are left as they are, not hidden, so HideAllActUnit has to run before a
// repeated query. Seven items fill the first box and two tiles of the second; items beyond the
// last tile are dropped.
template <typename Prepare>
void CDlgHomePanelBase::FillTiles(const std::vector<ActItemData>& items, Prepare prepare)
{
    size_t n = 0;
    for (CDlgUnitBase* tile : GetAllTiles()) {
        if (n >= items.size()) break;
        // A copy, so prepare may change the item before the tile takes it while the reply's list
        // stays untouched.
        ActItemData item = items[n++];
        prepare(tile, item);
        tile->SetActData(item);
        tile->show();
    }
}

// GUIDs are compared without regard to case. When an item stands in several boxes, only the first
// tile in box order is found, so the others don't follow the download.
CDlgUnitBase* CDlgHomePanelBase::FirstTileWithGuid(const QString& guid) const
{
    for (CDlgUnitBase* tile : GetAllTiles())
        if (tile->GetActData().sGuid.compare(guid, Qt::CaseInsensitive) == 0) return tile;
    return nullptr;
}

CDlgUnitBase* CDlgHomePanelBase::FirstTileWithId(uint32_t id) const
{
    for (CDlgUnitBase* tile : GetAllTiles())
        if (tile->GetItemID() == id) return tile;
    return nullptr;
}

LRESULT CDlgHomePanelBase::OnActDownloadReady(WPARAM, LPARAM lParam)
{
    const auto* item = reinterpret_cast<const ActItemData*>(lParam);
    if (!item) return 0;
    if (CDlgUnitBase* tile = FirstTileWithGuid(item->sGuid)) tile->ShowDownloading(0);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// CDlgActLibPanel

CDlgActLibPanel::CDlgActLibPanel(QWidget*) : CDlgHomePanelBase(true) {}

CDlgActLibPanel::~CDlgActLibPanel()
{
    // Repeated here although the base destructor does it too: by then this class's part is gone,
    // and a notification under way could no longer use it.
    RemoveAllSubscribe();
}

int CDlgActLibPanel::OnCreate()
{
    // All handlers are in place before the base OnCreate queues the first query, so its reply
    // finds one waiting.
    qor::MessageWindow* w = qor::messageWindow(this);
    w->on(NOTIFY_MSG_ACTLIB_QUERYLIST_SEND, [this](WPARAM a, LPARAM b) { return OnActListQuery(a, b); });
    w->on(NOTIFY_MSG_ACTLIB_QUERYLIST_RECV, [this](WPARAM a, LPARAM b) { return OnActListRecv(a, b); });
    w->on(NOTIFY_MSG_ACTLIB_DOWNLOAD_READY, [this](WPARAM a, LPARAM b) { return OnActDownloadReady(a, b); });
    w->on(NOTIFY_MSG_ACTLIB_DOWNLOAD_PROGRESS,
          [this](WPARAM a, LPARAM b) { return OnActDownloadProgress(a, b); });
    w->on(NOTIFY_MSG_ACTLIB_DOWNLOAD_RESULT,
          [this](WPARAM a, LPARAM b) { return OnActDownloadResult(a, b); });
    w->on(WM_MSG_ACTLIB_ACTUNIT_CLICKED, [this](WPARAM a, LPARAM b) { return OnActUnitClicked(a, b); });
    w->on(WM_MSG_ACTLIB_DOWNLOAD_CLICKED, [this](WPARAM a, LPARAM b) { return OnActDownloadClicked(a, b); });
    w->on(WM_MSG_LINKMORE, [this](WPARAM a, LPARAM b) { return OnGroupboxLinkMoreBtnClicked(a, b); });
    return CDlgHomePanelBase::OnCreate();
}

CDlgUnitGroupBoxBase* CDlgActLibPanel::MakeBox(int index)
{
    static const char* const titles[kBoxCount] = {"ID_TEXT_HOTRECOMMEND", "ID_TEXT_LASTUPDATE",
                                                  "ID_TEXT_MOSTCOMMENT", "ID_TEXT_OFFIACTION"};
    // Kinds count from 1 while titles count from 0; SortKindOfBox relies on this offset.
    auto* box = new CDlgActUnitGroupBox(index + 1, language_loadstringa(titles[index]));
    box->SetOwner(this);
    return box;
}

CDlgUnitBase* CDlgActLibPanel::MakeTile()
{
    return new CDlgActUnit(nullptr, RGB(0xFF, 0xFF, 0xFF));
}

void CDlgActLibPanel::QueryFirst()
{
    query(0, 0);
}

void CDlgActLibPanel::query(int sortKind, int actionType)
{
    // NewQueryToken also makes every earlier query of this panel stale, so of two quick requests
    // only the second fills the tiles, whichever answers first.
    g_actUpdateMangr.RunQuery(
        new CActQueryTask(&g_actUpdateMangr, sortKind, actionType, 1, 20, NewQueryToken()));
}

LRESULT CDlgActLibPanel::OnActListQuery(WPARAM sortKind, LPARAM actionType)
{
    // Hiding comes first, so a query that fails leaves empty boxes under the failure line and not
    // the previous list.
    HideAllActUnit();
    query(int(sortKind), int(actionType));
    return 0;
}

LRESULT CDlgActLibPanel::OnActListRecv(WPARAM, LPARAM lParam)
{
    const std::vector<ActItemData>* items = OwnReply(lParam);
    if (!items) return 0;
    std::vector<ActItemData> downloaded;
    // Read once for each reply, then searched for every item shown.
    ReadActList(downloaded);
    FillTiles(*items, [&](CDlgUnitBase* tile, ActItemData& item) {
        auto it = std::find_if(downloaded.begin(), downloaded.end(),
                               [&](const ActItemData& d) { return d.nItemId == item.nItemId; });
        if (it != downloaded.end()) {
            // The tile takes the GUID of the local copy, so later GUID lookups match the item as
            // it is stored here.
            item.sGuid = it->sGuid;
            tile->ShowDownloaded();
        } else {
            tile->ShowNotDownloaded();
        }
    });
    return 0;
}

LRESULT CDlgActLibPanel::OnActDownloadProgress(WPARAM itemId, LPARAM percent)
{
    if (CDlgUnitBase* tile = FirstTileWithId(uint32_t(itemId))) tile->ShowDownloading(int(percent));
    return 0;
}

LRESULT CDlgActLibPanel::OnActDownloadResult(WPARAM success, LPARAM lParam)
{
    const auto* item = reinterpret_cast<const ActItemData*>(lParam);
    if (!item) return 0;
    CDlgUnitBase* tile = FirstTileWithId(item->nItemId);
    // An item without a tile on this panel ends here, so its failure brings no message either.
    if (!tile) return 0;
    if (success) {
        tile->ShowDownloaded();
    } else {
        // The tile leaves its progress state before the message appears.
        tile->ShowNotDownloaded();
        qor::AfxMessageBox(language_loadstringa("ID_TEXT_DOWNLOAD") + language_loadstringa("ID_TEXT_FAILED"));
    }
    return 0;
}

LRESULT CDlgActLibPanel::OnActUnitClicked(WPARAM box, LPARAM tile)
{
    if (OwnTile(box, tile)) qor::PostMessage(GetLibraryWindow(), WM_MSG_ACTLIB_ACTUNIT_CLICKED, 0, tile);
    return 0;
}

LRESULT CDlgActLibPanel::OnActDownloadClicked(WPARAM box, LPARAM tileParam)
{
    // The login is asked for before the tile is checked, so even a click on an unknown tile can
    // bring the prompt.
    if (askLoginIfNeeded()) return 0;
    CDlgUnitBase* tile = OwnTile(box, tileParam);
    if (!tile) return 0;
    const ActItemData item = tile->GetActData();
    // Called directly, not posted, so the address of the local item stays valid throughout. It
    // also puts the tile at 0% before the task exists, so no progress of the task can come earlier
    // and be reset.
    OnActDownloadReady(1, reinterpret_cast<LPARAM>(&item));
    AddDownloadTask(item);
    return 0;
}

int CDlgActLibPanel::SortKindOfBox(int kind)
{
    // The first box, title index 0 and kind 1, opens the list with sort kind 3.
    switch (kind) {
    case 1:
        return 3;
    case 2:
        return 2;
    case 3:
        return 4;
    case 4:
        return 1;
    default:
        return 0;
    }
}

LRESULT CDlgActLibPanel::OnGroupboxLinkMoreBtnClicked(WPARAM, LPARAM lParam)
{
    auto* box = reinterpret_cast<CDlgUnitGroupBoxBase*>(lParam);
    const auto boxes = GetBoxes();
    // The address is only compared until it proves to be one of the panel's boxes. The downcast
    // below then holds because MakeBox creates nothing but CDlgActUnitGroupBox here.
    if (std::find(boxes.begin(), boxes.end(), box) == boxes.end()) return 0;
    const int kind = static_cast<CDlgActUnitGroupBox*>(box)->GetKind();
    qor::PostMessage(GetLibraryWindow(), WM_MSG_LINKMORE, WPARAM(SortKindOfBox(kind)), lParam);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// CDlgAppLibPanel

CDlgAppLibPanel::CDlgAppLibPanel(QWidget*) : CDlgHomePanelBase(false) {}

CDlgAppLibPanel::~CDlgAppLibPanel()
{
    RemoveAllSubscribe();
    // Has to happen in this destructor: the base one deletes the tiles, and with them the lists of
    // fetched pictures.
    deleteFetchedPictures();
}

int CDlgAppLibPanel::OnCreate()
{
    // The app panel registers no progress or result handler, so its tiles don't follow a download
    // beyond the ready message.
    qor::MessageWindow* w = qor::messageWindow(this);
    w->on(NOTIFY_MSG_APPLIB_QUERYLIST_SEND, [this](WPARAM a, LPARAM b) { return OnAppListQuery(a, b); });
    w->on(NOTIFY_MSG_APPLIB_QUERYLIST_RECV, [this](WPARAM a, LPARAM b) { return OnActListRecv(a, b); });
    w->on(NOTIFY_MSG_ACTLIB_DOWNLOAD_READY, [this](WPARAM a, LPARAM b) { return OnActDownloadReady(a, b); });
    w->on(WM_MSG_APPLIB_ACTUNIT_CLICKED, [this](WPARAM a, LPARAM b) { return OnActUnitClicked(a, b); });
    w->on(WM_MSG_APPLIB_DOWNLOAD_CLICKED, [this](WPARAM a, LPARAM b) { return OnActDownloadClicked(a, b); });
    return CDlgHomePanelBase::OnCreate();
}

CDlgUnitGroupBoxBase* CDlgAppLibPanel::MakeBox(int index)
{
    static const char* const titles[kBoxCount] = {"ID_TEXT_HOTRECOMMEND", "ID_TEXT_LASTUPDATE",
                                                  "ID_TEXT_MOSTCOMMENT", "ID_TEXT_OFFICIAL_APP"};
    auto* box = new CDlgAppUnitGroupBox(language_loadstringa(titles[index]));
    box->SetOwner(this);
    return box;
}

CDlgUnitBase* CDlgAppLibPanel::MakeTile()
{
    return new CDlgAppUnit(nullptr, RGB(0xFF, 0xFF, 0xFF));
}

void CDlgAppLibPanel::QueryFirst()
{
    query(-1);
}

void CDlgAppLibPanel::query(int appType)
{
    g_actUpdateMangr.RunQuery(new CAppQueryTask(&g_actUpdateMangr, appType, 1, 10, NewQueryToken()));
}

LRESULT CDlgAppLibPanel::OnAppListQuery(WPARAM, LPARAM appType)
{
    HideAllActUnit();
    query(int(appType));
    return 0;
}

LRESULT CDlgAppLibPanel::OnActListRecv(WPARAM, LPARAM lParam)
{
    const std::vector<ActItemData>* items = OwnReply(lParam);
    if (!items) return 0;
    // Nothing to prepare: app items aren't compared with the local list, and the tiles show them
    // as received.
    FillTiles(*items, [](CDlgUnitBase*, ActItemData&) {});
    return 0;
}

LRESULT CDlgAppLibPanel::OnActUnitClicked(WPARAM box, LPARAM tile)
{
    if (OwnTile(box, tile)) qor::PostMessage(GetLibraryWindow(), WM_MSG_APPLIB_ACTUNIT_CLICKED, 0, tile);
    return 0;
}

LRESULT CDlgAppLibPanel::OnActDownloadClicked(WPARAM box, LPARAM tileParam)
{
    if (askLoginIfNeeded()) return 0;
    CDlgUnitBase* tile = OwnTile(box, tileParam);
    if (!tile) return 0;
    // Noted before the post, so it names the clicked app even when no window takes the request.
    m_nLastRequested = tile->GetItemID();
    // The install request; the tile stays as it is until install results exist.
    auto* url = new QString(tile->GetDownloadURL());
    // A successful post hands the string to the receiver, which must delete it; it must not be
    // touched here afterwards. Only a failed post leaves it with this panel.
    if (!qor::PostMessage(GetLibraryWindow(), WM_MSG_DOWNLOAD_APK_CLICKED,
                          reinterpret_cast<WPARAM>(static_cast<QWidget*>(this)),
                          reinterpret_cast<LPARAM>(url)))
        delete url;
    return 0;
}

void CDlgAppLibPanel::deleteFetchedPictures()
{
    // Made absolute so that it can be compared with the absolute picture paths below.
    const QString images = QFileInfo(g_sImagesDir).absoluteFilePath();
    for (CDlgUnitBase* tile : GetAllTiles())
        for (const QString& path : tile->FetchedPictures()) {
            const QFileInfo info(path);
            // Skips paths that no longer exist, folders and symbolic links, so only regular files
            // are removed.
            if (!info.isFile() || info.isSymLink()) continue;
            // A tile may also name a picture from the program's own image folder, which has to
            // stay.
            if (!images.isEmpty() && info.absoluteFilePath().startsWith(images)) continue;
            QFile::remove(path);
            // rmdir removes only an empty folder, so it fails without harm while other files
            // remain and succeeds after the last one.
            QDir().rmdir(info.absolutePath()); // the item's folder, when nothing else is in it
        }
}
