// The library window's tab containers: white panels that each make a fixed set of children (a
// bar and a panel, sometimes a second bar), lay them out on every move and resize, and pass a few
// messages between them or up to their owner. The download tab's root container holds two
// sub-tabs (the downloaded actions and the installed apps), the upload tab's two pages.
//
// Rules:
// - User-interface thread only. A container makes its children when it is created; they live
//   as long as it does. Switching sub-tabs or pages only shows and hides them.
// - A bar's notifications go to the panel beside it (the container makes the panel the bar's
//   owner); a panel's go to the container.
// - Relays (same parameters unless said otherwise):
//     detail and paged-list containers   WM_MSG_ACTLIB_ACTINFO_RETURN_CLICKED to the owner (else
//                                        the parent), lParam the container
//     paged-list container               WM_MSG_ALLCHECK_CLICKED to the page bar
//     downloaded container               WM_MSG_ALLCHECK_CLICKED to the bar, WM_MSG_DELETE_ITEM to
//                                        the panel
//     app container                      WM_MSG_INSTALL_APK_RESULT (0, 0) to the app panel
//     download tab container             WM_MSG_UPDATE_APK_LIST (0, 0) to the installed-app panel
//     upload container                   WM_MSG_SELECT_FILE_CLICKED: shows the file page and posts
//                                        it WM_MSG_LOAD_FILE_LIST (0, 0)
#pragma once

#include "actionlib/widgets/color_panel.h"

#include <map>

class CActUploadPanel;
class CActUploadSelect;
class CColorButton;
class CDlgActDownloadedBar;
class CDlgActDownloadedPanel;
class CDlgActInfoOptionBar;
class CDlgActInfoPanel;
class CDlgActLibPanel;
class CDlgActMoreListOptionBar;
class CDlgActMoreListPageBar;
class CDlgActMoreListPanel;
class CDlgActOptionBar;
class CDlgAppLibPanel;
class CDlgAppOptionBar;
class CDlgInstalledApkPanel;

// What every container shares: white, no forwarded clicks, a layout that waits for the children.
class CActContainerBase : public CColorPanel
{
protected:
    CActContainerBase() : CColorPanel(0xFFFFFF, 0, FALSE) {}
    void LayoutChildren() override;
    virtual void Layout() = 0;
    // Set once the children exist.
    bool m_bCreated = false;
};

class CActLibPanelContainer : public CActContainerBase
{
public:
    CDlgActOptionBar* GetBar() const { return m_pBar; }
    CDlgActLibPanel* GetPanel() const { return m_pPanel; }

protected:
    int OnCreate() override;
    void Layout() override;

private:
    CDlgActOptionBar* m_pBar = nullptr;
    CDlgActLibPanel* m_pPanel = nullptr;
};

class CAppLibPanelContainer : public CActContainerBase
{
public:
    CDlgAppOptionBar* GetBar() const { return m_pBar; }
    CDlgAppLibPanel* GetPanel() const { return m_pPanel; }

protected:
    int OnCreate() override;
    void Layout() override;

private:
    CDlgAppOptionBar* m_pBar = nullptr;
    CDlgAppLibPanel* m_pPanel = nullptr;
};

class CActInfoPanelContainer : public CActContainerBase
{
public:
    CDlgActInfoOptionBar* GetBar() const { return m_pBar; }
    CDlgActInfoPanel* GetPanel() const { return m_pPanel; }

protected:
    int OnCreate() override;
    void Layout() override;

private:
    CDlgActInfoOptionBar* m_pBar = nullptr;
    CDlgActInfoPanel* m_pPanel = nullptr;
};

class CActMoreListPanelContainer : public CActContainerBase
{
public:
    CDlgActMoreListOptionBar* GetBar() const { return m_pBar; }
    CDlgActMoreListPanel* GetPanel() const { return m_pPanel; }
    CDlgActMoreListPageBar* GetPageBar() const { return m_pPageBar; }

protected:
    int OnCreate() override;
    void Layout() override;

private:
    CDlgActMoreListOptionBar* m_pBar = nullptr;
    CDlgActMoreListPanel* m_pPanel = nullptr;
    CDlgActMoreListPageBar* m_pPageBar = nullptr;
};

class CActDownloadedContainer : public CActContainerBase
{
public:
    CDlgActDownloadedBar* GetBar() const { return m_pBar; }
    CDlgActDownloadedPanel* GetPanel() const { return m_pPanel; }

protected:
    int OnCreate() override;
    void Layout() override;

private:
    CDlgActDownloadedBar* m_pBar = nullptr;
    CDlgActDownloadedPanel* m_pPanel = nullptr;
};

class CActDownloadContainerMangr : public CActContainerBase
{
public:
    static constexpr UINT kDownloadedTabId = 1001;
    static constexpr UINT kInstalledTabId = 1002;
    static constexpr UINT kDownloadedId = 1004;
    static constexpr UINT kInstalledId = 1005;

    // Shows the sub-page of k (0 downloaded, 1 installed apps) and hides the other.
    void SwitchTab(int k);
    int GetCurrentTab() const { return m_nCurrent; }
    CColorButton* GetTabButton(int k) const { return k == 0 ? m_pTabDownloaded : m_pTabInstalled; }
    CActDownloadedContainer* GetDownloaded() const { return m_pDownloaded; }
    CDlgInstalledApkPanel* GetInstalled() const { return m_pInstalled; }

protected:
    int OnCreate() override;
    void Layout() override;

private:
    CColorButton* m_pTabDownloaded = nullptr;
    CColorButton* m_pTabInstalled = nullptr;
    CActDownloadedContainer* m_pDownloaded = nullptr;
    CDlgInstalledApkPanel* m_pInstalled = nullptr;
    std::map<int, QWidget*> m_pages;
    int m_nCurrent = 0;
};

class CActUploadContainerMangr : public CActContainerBase
{
public:
    static constexpr UINT kSelectId = 1002;
    static constexpr UINT kFilesId = 1003;

    CActUploadSelect* GetSelectPage() const { return m_pSelect; }
    CActUploadPanel* GetFilePage() const { return m_pFiles; }

protected:
    int OnCreate() override;
    void Layout() override;

private:
    CActUploadSelect* m_pSelect = nullptr;
    CActUploadPanel* m_pFiles = nullptr;
    std::multimap<int, QWidget*> m_pages;
};
