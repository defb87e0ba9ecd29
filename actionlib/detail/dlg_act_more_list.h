// The paged action list that a group box's more-items link opens: a filter bar with a return
// button, a row of type buttons and a row of sort buttons (CDlgActMoreListOptionBar); the list of
// action tiles with check boxes, ten a page (CDlgActMoreListPanel); and a page bar with select-all,
// a download button for the checked tiles, previous and next, the page label and a page-jump box
// (CDlgActMoreListPageBar). The list panel owns the bars' clicks (their owner); its own owner is
// the container, which passes its select-all state on to the page bar.
//
// Rules:
// - User-interface thread only; the manager's notifications arrive on pool threads and are sent
//   on to the windows (list_reply.h).
// - The list and both bars take only replies to the list's own latest query. A query that fails
//   leaves the list empty with a line saying so; the next query takes the line away. Queries
//   run on threads of their own (CActUpdateMangr::RunQuery).
// - A download result puts its tile into the downloaded state, or back to not downloaded when it
//   failed.
// - A reply longer than the view has tiles only for the rows on screen and around it
//   (tile_list_panel.h); each row keeps its check and download state while it has none.
// - The filter bar's busy spell is the home bars' one (option_bar_busy.h).
#pragma once

#include "actionlib/home/list_reply.h"
#include "actionlib/home/manager_observer.h"
#include "actionlib/home/option_bar_busy.h"
#include "actionlib/home/tile_list_panel.h"
#include "actionlib/widgets/color_panel.h"
#include "common/actionlib.h"

#include <QFont>

#include <array>
#include <vector>

class CColorButton;
class CMyButton;
class CStaticEx;
class QLineEdit;

class CDlgActMoreListOptionBar : public CColorPanel, public CManagerObserver
{
public:
    static constexpr UINT kReturnId = 1001;
    static constexpr UINT kTitleId = 1002;
    static constexpr UINT kFirstFilterId = 1003; // ten buttons, 1003 to 1012

    CDlgActMoreListOptionBar();
    ~CDlgActMoreListOptionBar() override;

    // Opening from a more-items link: sort kind 2, 3 or 4 selects its button, 0 the hidden
    // all-sorts button, 1 changes nothing.
    void SelectSortKind(int sortKind);
    // Selects the all-types button.
    void SelectAllTypes();
    // The values of the selected buttons (0 for a row's all button).
    int GetSortKind() const;
    int GetActionType() const;

    // The button with control id 1003 to 1012.
    CColorButton* GetFilterButton(UINT id) const;
    CMyButton* GetReturnButton() const { return m_pReturn; }
    bool IsBusy() const { return m_busy.IsBusy(); }

protected:
    int OnCreate() override;
    void LayoutChildren() override;
    // List replies alone.
    bool Takes(UINT msgId) const override;

private:
    LRESULT onFilterClick(WPARAM wParam, LPARAM lParam);
    void selectInRow(size_t index);
    void setEnabled(bool enabled);

    CMyButton* m_pReturn = nullptr;
    CStaticEx* m_pTitle = nullptr;
    QFont m_font24;
    QFont m_font14;
    std::array<CColorButton*, 10> m_buttons{};
    COptionBarBusy m_busy{[this](bool enabled) { setEnabled(enabled); }};
};

class CDlgActMoreListPageBar : public CColorPanel, public CManagerObserver
{
public:
    static constexpr UINT kSelectAllId = 1001;
    static constexpr UINT kDownloadId = 1002;
    static constexpr UINT kPrevId = 1003;
    static constexpr UINT kNextId = 1004;
    static constexpr UINT kLabelId = 1005;
    static constexpr UINT kJumpId = 1006;
    static constexpr UINT kGoId = 1007;

    CDlgActMoreListPageBar();
    ~CDlgActMoreListPageBar() override;

    // The current page and the total; the label shows them.
    void SetPage(int current, int total);
    int GetCurrentPage() const { return m_nCurrent; }
    int GetTotalPages() const { return m_nTotal; }
    QString GetLabelText() const;

    CMyButton* GetSelectAll() const { return m_pSelectAll; }
    CColorButton* GetDownloadButton() const { return m_pDownload; }
    CMyButton* GetPrevButton() const { return m_pPrev; }
    CMyButton* GetNextButton() const { return m_pNext; }
    QLineEdit* GetJumpEdit() const { return m_pJump; }
    CColorButton* GetGoButton() const { return m_pGo; }

protected:
    int OnCreate() override;
    void LayoutChildren() override;
    // List replies alone.
    bool Takes(UINT msgId) const override;

private:
    LRESULT onClick(WPARAM wParam, LPARAM lParam);
    void jump();
    void updateLabel();

    CMyButton* m_pSelectAll = nullptr;
    CColorButton* m_pDownload = nullptr;
    CMyButton* m_pPrev = nullptr;
    CMyButton* m_pNext = nullptr;
    CStaticEx* m_pLabel = nullptr;
    QLineEdit* m_pJump = nullptr;
    CColorButton* m_pGo = nullptr;
    QFont m_font;
    int m_nTotal = 1;
    int m_nCurrent = 1;
};

class CDlgActMoreListPanel : public CTileListPanel, public CManagerObserver, public CListQueryOwner
{
public:
    static constexpr UINT kFirstTileId = 1000;
    static constexpr UINT kFailureId = 999;
    static constexpr int kPageSize = 10;

    CDlgActMoreListPanel(CDlgActMoreListOptionBar* filterBar, CDlgActMoreListPageBar* pageBar);
    ~CDlgActMoreListPanel() override;

    // Opening from a more-items link: the bar selects the sort kind and all types, and page 1 is
    // queried.
    void OpenFromLink(int sortKind);
    // Removes every row (and puts the tiles aside).
    void Clear();
    // The line that tells of a failed query (hidden unless the latest one failed).
    CStaticEx* GetFailureLine() const { return m_pFailure; }

    bool IsLatestQuery(DWORD token) const override { return token != 0 && token == m_dwLatestQuery; }

    // The message handlers; each returns 0.
    LRESULT OnFilterQuery(WPARAM sortKind, LPARAM actionType);
    LRESULT OnPageQuery(WPARAM page, LPARAM lParam);
    LRESULT OnListRecv(WPARAM totalPages, LPARAM reply);
    LRESULT OnDownloadReady(WPARAM wParam, LPARAM item);
    LRESULT OnDownloadProgress(WPARAM itemId, LPARAM percent);
    LRESULT OnDownloadResult(WPARAM success, LPARAM item);
    LRESULT OnDownloadClicked(WPARAM wParam, LPARAM tile);
    LRESULT OnTileClicked(WPARAM wParam, LPARAM tile);
    LRESULT OnCheckClicked(WPARAM checked, LPARAM tile);
    LRESULT OnAllCheck(WPARAM wParam, LPARAM checked);

protected:
    int OnCreateList() override;
    void LayoutChildren() override;
    CDlgActUnit* MakeTile() override;

private:
    void query(int sortKind, int actionType, int page);
    // The first row whose GUID equals guid ignoring case; -1 when none.
    ptrdiff_t rowWithGuid(const QString& guid) const;
    void showLook(size_t row, TileRowState::Look look, int percent);

    CDlgActMoreListOptionBar* m_pFilterBar;
    CDlgActMoreListPageBar* m_pPageBar;
    DWORD m_dwLatestQuery = 0;
    CStaticEx* m_pFailure = nullptr;
};
