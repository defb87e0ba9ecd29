// The downloaded actions, the first sub-tab of the download tab: a bar with a select-all check
// box and a delete button (CDlgActDownloadedBar) over a scrolling list of the action tiles that
// "downloadedinfo.xml" records (CDlgActDownloadedPanel), each with a check box.
//
// Rules:
// - User-interface thread only; the manager's notifications arrive on pool threads and are sent
//   on to the panel's window, so a download result is handled here while the task waits.
// - The bar posts to its owner (the panel): WM_MSG_ALLCHECK_CLICKED (0, new state) when its box is
//   toggled, WM_MSG_DELETE_ITEM (0, 0) for delete. The panel posts WM_MSG_ALLCHECK_CLICKED (0, 0)
//   to its owner when a tile is unchecked and (0, 1) when the last unchecked tile is checked; the
//   container passes both to the bar.
// - Delete removes the checked tiles' records from the list file, then reads it again; the
//   unpacked files stay on disk. A successful download adds a tile (the lowest free control id
//   from 1000), even for an item already listed.
// - Tiles lie from (2, 2) down, 50 high, 52 apart, as wide as the panel less 2 on each side. A
//   long list has tiles only for the actions on screen and around it (tile_list_panel.h): GetTiles
//   gives those, GetItemCount and GetItem every listed action.
#pragma once

#include "actionlib/home/manager_observer.h"
#include "actionlib/home/tile_list_panel.h"
#include "actionlib/widgets/color_panel.h"
#include "common/actionlib.h"

#include <QFont>

class CColorButton;
class CMyButton;
class CProgressWnd;

class CDlgActDownloadedBar : public CColorPanel
{
public:
    static constexpr UINT kSelectAllId = 1001;
    static constexpr UINT kDeleteId = 1002;

    CDlgActDownloadedBar();
    ~CDlgActDownloadedBar() override;

    CMyButton* GetSelectAll() const { return m_pSelectAll; }
    CColorButton* GetDeleteButton() const { return m_pDelete; }

protected:
    int OnCreate() override;
    void LayoutChildren() override;

private:
    CMyButton* m_pSelectAll = nullptr;
    CColorButton* m_pDelete = nullptr;
    bool m_bCreated = false;
    QFont m_font;
};

class CDlgActDownloadedPanel : public CTileListPanel, public CManagerObserver
{
public:
    static constexpr UINT kFirstTileId = 1000;

    CDlgActDownloadedPanel();
    ~CDlgActDownloadedPanel() override;

    // Makes one row per record of "downloadedinfo.xml", in file order, none checked.
    void LoadList();
    CProgressWnd* GetProgressWnd() const { return m_pProgress; }

    // The message handlers; each returns 0.
    LRESULT OnDownloadResult(WPARAM success, LPARAM item);
    LRESULT OnAllCheck(WPARAM wParam, LPARAM checked);
    LRESULT OnCheckClicked(WPARAM checked, LPARAM tile);
    LRESULT OnDeleteItem(WPARAM wParam, LPARAM lParam);

protected:
    int OnCreateList() override;
    CDlgActUnit* MakeTile() override;

private:
    CProgressWnd* m_pProgress = nullptr;
};
