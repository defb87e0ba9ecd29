// CDlgActOper: the library window. A borderless modal dialog with three tab buttons in its caption
// band (action library, app library, downloads) and, under them, the top container of the selected
// tab. Each tab keeps a stack of containers: its root is made when the window opens, a tile click
// pushes the detail view, a more-items link the paged list, and a return button pops the view that
// asked. The window relays the app install and uninstall requests of its panels to its owner and
// two app-state notifications from outside to the app containers.
//
// Rules:
// - User-interface thread only. The main program constructs one window without a parent, gives it
//   the window that receives its relays (SetOwner), and runs it with exec(); every run builds the
//   containers anew and every close destroys them.
// - While it is open the window is the library window of library_window.h; it clears that handle
//   when it closes, so a panel's post after the close fails and the panel keeps what it posted.
// - Relays to the owner (else the parent), parameters unchanged:
//     WM_MSG_DOWNLOAD_APK_CLICKED   -> WM_MSG_DOWNLOAD_APK_CLICKED   (lParam a heap QString*)
//     WM_MSG_UNINSTALL_APK_CLICKED  -> WM_MSG_UNINSTALL_APP_CLICKED  (lParam a heap QString*)
//   The receiver frees the string; when the post fails (no receiver) the window frees it.
// - WM_MSG_APPLIST_RELOAD posts WM_MSG_UPDATE_APK_LIST (0, 0) to the downloads tab's top container
//   and WM_MSG_APP_INSTALL_RESULT posts WM_MSG_INSTALL_APK_RESULT (0, 0) to the app tab's, whichever
//   tab is shown.
// - A return pops only the container that asked (lParam the container or one of its direct
//   children), only while it is the top of a stack above that stack's root.
// - Escape and the close button close the window (OnCancel: the pool's queued tasks are dropped,
//   running ones go on); Enter does nothing.
// - "downloadinginfo.xml" of the action folder is deleted when the window opens and when it
//   closes.
#pragma once

#include "actionlib/widgets/my_color_dialog.h"
#include "common/qor_export.h"
#include "common/qor_types.h"

#include <QRect>

#include <deque>
#include <map>

class CActContainerBase;
class CColorButton;

class QOR_CONTRACT_EXPORT CDlgActOper : public CMyColorDialog
{
    Q_OBJECT

public:
    enum Tab { kTabActionLib = 0, kTabAppLib = 1, kTabDownload = 2, kTabUpload = 3 };
    static constexpr UINT kActLibButtonId = 1006;
    static constexpr UINT kAppLibButtonId = 1007;
    static constexpr UINT kDownloadButtonId = 1008;
    static constexpr UINT kActLibContainerId = 1001;
    static constexpr UINT kDownloadContainerId = 1002;
    static constexpr UINT kUploadContainerId = 1003;
    static constexpr UINT kPushedContainerId = 1004;
    static constexpr UINT kAppLibContainerId = 1005;
    static constexpr int kWidth = 1045;
    static constexpr int kHeight = 625;

    explicit CDlgActOper(QWidget* parent = nullptr);
    ~CDlgActOper() override;

    // The window that was initialised last (null once it is destroyed).
    static CDlgActOper* GetInstance();

    // The window that receives the relays (any object of the message layer); null: the parent.
    void SetOwner(QObject* owner);

    // Makes the tab buttons and the four root containers; OnInitDialog calls it.
    void CreatePanels();
    // Places the tab buttons and the current tab's top container.
    void ResizePanel();

    BOOL OnInitDialog() override;
    // Does nothing: Enter never closes the window.
    void OnOK() override;
    // Drops the pool's queued tasks, then ends the run.
    void OnCancel() override;
    // Destroys every container and the tab buttons, deletes "downloadinginfo.xml" and gives up
    // the library window handle.
    void OnDestroy() override;

    // State, for the main program's checks and for tests.
    int GetCurrentTab() const { return m_nCurrentTab; }
    // The stack of a tab (back = top); empty for an unknown tab or a closed window.
    const std::deque<CActContainerBase*>& GetStack(int tab) const;
    // The shown tab's top container (null when none).
    CActContainerBase* GetTopContainer() const;
    // The button of tab 0 to 2 (null while closed or for another tab).
    CColorButton* GetTabButton(int tab) const;
    // Where a tab's top container goes: under the tab buttons, inside the border.
    QRect PanelRect() const;

    // Message handlers; each returns 0.
    LRESULT OnColorButtonClicked(WPARAM wParam, LPARAM button);
    LRESULT OnActUnitClicked(WPARAM wParam, LPARAM tile);
    LRESULT OnGroupboxLinkMoreBtnClicked(WPARAM sortKind, LPARAM box);
    LRESULT OnBnClickedReturn(WPARAM wParam, LPARAM asker);
    LRESULT OnDownloadApkClicked(WPARAM wParam, LPARAM url);
    LRESULT OnUninstallApkClicked(WPARAM wParam, LPARAM name);
    LRESULT OnUpdateUninstallApkList(WPARAM wParam, LPARAM lParam);
    LRESULT OnUpdateInstallApkState(WPARAM wParam, LPARAM lParam);

    // QDialog's end of a run (exec() included) closes the window as a modal run's end does.
    void done(int result) override;

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void selectTab(int tab);
    // Hides the current top and pushes container (made by the caller, not yet created).
    void push(CActContainerBase* container);
    void destroyContainers();
    static void removeDownloadingList();

    static CDlgActOper* m_pInstance;
    CColorButton* m_pTabButtons[3] = {};
    std::map<int, std::deque<CActContainerBase*>> m_stacks;
    int m_nCurrentTab = kTabActionLib;
    HWND m_hWnd = nullptr;
};
