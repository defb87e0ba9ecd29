// The home panels of the action and app library tabs: a picture banner over four group boxes of
// five tiles each, filled from one list query of the library manager, whose notifications the
// panel observes. CDlgActLibPanel starts action downloads, opens the detail view of a clicked
// tile and the paged list of a more-items link (through the library window, library_window.h);
// CDlgAppLibPanel hands an app's install request to the library window.
//
// Rules:
// - User-interface thread only; the manager's notifications arrive on pool threads and are sent
//   on to the panel's window (list_reply.h), so they are handled here while the task waits.
// - A panel takes list replies to its own latest query only; every query has a new token.
// - Tiles are children of their box, owned by the panel, which deletes boxes and tiles.
// - Action download results reach only the action panel: an app tile's download click posts
//   WM_MSG_DOWNLOAD_APK_CLICKED (wParam the panel, lParam a heap QString with the download
//   address) to the library window and leaves the tile as it is; when there is no library window
//   to take it, the panel frees the string.
// - The app panel deletes, when it goes, the picture files its own tiles fetched; nothing else.
// - A query that fails (no usable reply, a time-out included) shows a line saying so over the
//   empty boxes; the next query takes it away. The queries run on threads of their own
//   (CActUpdateMangr::RunQuery), so the action and the app lists never wait for each other.
#pragma once

#include "actionlib/home/list_reply.h"
#include "actionlib/home/manager_observer.h"
#include "actionlib/widgets/color_panel.h"
#include "common/actionlib.h"

#include <utility>
#include <vector>

class CDlgUnitBase;
class CDlgUnitGroupBoxBase;
class CImageViewPanel;
class CStaticEx;

class CDlgHomePanelBase : public CColorPanel, public CManagerObserver, public CListQueryOwner
{
public:
    static constexpr UINT kBannerId = 3000;
    static constexpr UINT kFailureId = 3001;
    static constexpr UINT kFirstBoxId = 1000;
    static constexpr UINT kFirstTileId = 2000;
    static constexpr int kBoxCount = 4;
    static constexpr int kTilesPerBox = 5;

    ~CDlgHomePanelBase() override;

    // Five hidden tiles in box (one of the panel's), owned by the panel.
    void CreateActUnit(QWidget* box);
    void ResizeCtrls();
    void HideAllActUnit();
    bool IsLatestQuery(DWORD token) const override { return token != 0 && token == m_dwLatestQuery; }

    CImageViewPanel* GetBanner() const { return m_pBanner; }
    // The line that tells of a failed query (hidden unless the latest one failed).
    CStaticEx* GetFailureLine() const { return m_pFailure; }
    std::vector<CDlgUnitGroupBoxBase*> GetBoxes() const;
    std::vector<CDlgUnitBase*> GetTiles(const CDlgUnitGroupBoxBase* box) const;
    // Every tile, box by box, top to bottom.
    std::vector<CDlgUnitBase*> GetAllTiles() const;

    // Ready (wParam ignored, lParam an ActItemData*): the first tile with the item's GUID shows
    // "0%". Returns 0.
    LRESULT OnActDownloadReady(WPARAM wParam, LPARAM lParam);

protected:
    explicit CDlgHomePanelBase(bool action);

    int OnCreate() override;
    void LayoutChildren() override { ResizeCtrls(); }

    virtual CDlgUnitGroupBoxBase* MakeBox(int index) = 0;
    virtual CDlgUnitBase* MakeTile() = 0;
    // Queues the panel's first query.
    virtual void QueryFirst() = 0;

    // A new token for the next query; replies to earlier ones are dropped from now on.
    DWORD NewQueryToken();
    // The tile when box is one of the panel's and tile one of its tiles; else null.
    CDlgUnitBase* OwnTile(WPARAM box, LPARAM tile) const;
    // The list of a reply to the panel's latest query; null for any other reply, and for a
    // failed query, which the failure line then tells of.
    const std::vector<ActItemData>* OwnReply(LPARAM lParam);
    // The n-th item to the n-th tile, box by box, shown; the items each tile takes are given to
    // prepare first.
    template <typename Prepare> void FillTiles(const std::vector<ActItemData>& items, Prepare prepare);
    CDlgUnitBase* FirstTileWithGuid(const QString& guid) const;
    CDlgUnitBase* FirstTileWithId(uint32_t id) const;

private:
    bool m_bAction;
    CImageViewPanel* m_pBanner = nullptr;
    CStaticEx* m_pFailure = nullptr;
    std::vector<std::pair<CDlgUnitGroupBoxBase*, std::vector<CDlgUnitBase*>>> m_boxes;
    DWORD m_dwLatestQuery = 0;
    bool m_bCreated = false;
};

class CDlgActLibPanel : public CDlgHomePanelBase
{
public:
    explicit CDlgActLibPanel(QWidget* parent = nullptr);
    ~CDlgActLibPanel() override;

    // The message handlers; each returns 0.
    LRESULT OnActListQuery(WPARAM sortKind, LPARAM actionType);
    LRESULT OnActListRecv(WPARAM totalPages, LPARAM reply);
    LRESULT OnActDownloadProgress(WPARAM itemId, LPARAM percent);
    LRESULT OnActDownloadResult(WPARAM success, LPARAM item);
    LRESULT OnActUnitClicked(WPARAM box, LPARAM tile);
    LRESULT OnActDownloadClicked(WPARAM box, LPARAM tile);
    LRESULT OnGroupboxLinkMoreBtnClicked(WPARAM wParam, LPARAM box);

    // The sort kind of the paged list that a box kind opens: 1 → 3, 2 → 2, 3 → 4, 4 → 1, else 0.
    static int SortKindOfBox(int kind);

protected:
    int OnCreate() override;
    CDlgUnitGroupBoxBase* MakeBox(int index) override;
    CDlgUnitBase* MakeTile() override;
    void QueryFirst() override;

private:
    void query(int sortKind, int actionType);
};

class CDlgAppLibPanel : public CDlgHomePanelBase
{
public:
    explicit CDlgAppLibPanel(QWidget* parent = nullptr);
    ~CDlgAppLibPanel() override;

    LRESULT OnAppListQuery(WPARAM wParam, LPARAM appType);
    LRESULT OnActListRecv(WPARAM wParam, LPARAM reply);
    LRESULT OnActUnitClicked(WPARAM box, LPARAM tile);
    LRESULT OnActDownloadClicked(WPARAM box, LPARAM tile);

    // The item id of the app whose download button was clicked last (0: none).
    uint32_t GetLastRequestedApp() const { return m_nLastRequested; }

protected:
    int OnCreate() override;
    CDlgUnitGroupBoxBase* MakeBox(int index) override;
    CDlgUnitBase* MakeTile() override;
    void QueryFirst() override;

private:
    void query(int appType);
    void deleteFetchedPictures();

    uint32_t m_nLastRequested = 0;
};
