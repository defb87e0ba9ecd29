/*
 * Builds the pages of the library window and wires their messages. Each OnCreate makes the
 * children with empty rectangles, sets owners and relays, then sets m_bCreated and lays everything
 * out; later moves and resizes come in through LayoutChildren. Bars talk to the panel beside them,
 * while panels talk to the container, which passes on what a sibling or its own owner needs. The
 * two classes with several pages keep them in a map and switch by showing and hiding.
 */
#include "actionlib/download/containers.h"

#include "actionlib/detail/dlg_act_info_panel.h"
#include "actionlib/detail/dlg_act_more_list.h"
#include "actionlib/download/downloaded_panel.h"
#include "actionlib/download/installed_apk_panel.h"
#include "actionlib/download/upload_pages.h"
#include "actionlib/home/dlg_lib_panel.h"
#include "actionlib/home/option_bars.h"
#include "actionlib/lib/registered_names.h"
#include "actionlib/widgets/color_button.h"
#include "actionlib/widgets/widget_globals.h"
#include "platform/message.h"
#include "uibase/language.h"

#include <algorithm>

namespace
{

// Posts, so the receiver acts only after the current handler has returned. A null window is
// skipped.
void postTo(QWidget* w, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (w) qor::PostMessage(qor::windowHandle(w), msg, wParam, lParam);
}

} // namespace

void CActContainerBase::LayoutChildren()
{
    // A size change can arrive while the children are still being made and their pointers are
    // null. It is ignored then, and OnCreate lays out once at the end.
    if (m_bCreated) Layout();
}

// ---------------------------------------------------------------------------------------------

int CActLibPanelContainer::OnCreate()
{
    m_pBar = new CDlgActOptionBar;
    m_pBar->Create(QRect(), this, 1001);
    m_pPanel = new CDlgActLibPanel;
    m_pPanel->Create(QRect(), this, 1002);
    m_pBar->SetOwner(m_pPanel);
    m_bCreated = true;
    Layout();
    return 0;
}

void CActLibPanelContainer::Layout()
{
    m_pBar->setGeometry(0, 0, width(), 50);
    // The panel gets what is left under the 50 high bar. The height stops at zero: a container 30
    // high would otherwise ask for -20.
    m_pPanel->setGeometry(0, 50, width(), std::max(0, height() - 50));
}

int CAppLibPanelContainer::OnCreate()
{
    m_pBar = new CDlgAppOptionBar;
    m_pBar->Create(QRect(), this, 1001);
    m_pPanel = new CDlgAppLibPanel;
    m_pPanel->Create(QRect(), this, 1002);
    m_pBar->SetOwner(m_pPanel);
    // The app panel's download-result handling, with no item: its tiles stay as they are.
    qor::messageWindow(this)->on(WM_MSG_INSTALL_APK_RESULT, [this](WPARAM, LPARAM) -> LRESULT {
        // Sent, not posted, so the sender gets the panel's own result back.
        return qor::SendMessage(qor::windowHandle(m_pPanel), WM_MSG_INSTALL_APK_RESULT, 0, 0);
    });
    m_bCreated = true;
    Layout();
    return 0;
}

void CAppLibPanelContainer::Layout()
{
    m_pBar->setGeometry(0, 0, width(), 50);
    m_pPanel->setGeometry(0, 50, width(), std::max(0, height() - 50));
}

// The return button's message leaves the detail and list containers for their owner, naming the
// container.
static void relayReturn(CColorPanel* container)
{
    // Replaces lParam: the message comes in with the bar as sender and leaves with the container,
    // which is the window its receiver knows. wParam is passed on unchanged.
    qor::messageWindow(container)->on(
        WM_MSG_ACTLIB_ACTINFO_RETURN_CLICKED, [container](WPARAM w, LPARAM) -> LRESULT {
            QObject* owner = container->GetOwner();
            // A container without an owner reports to its parent. With neither, the message ends
            // here.
            QObject* to = owner ? owner : container->parentWidget();
            if (to)
                qor::PostMessage(qor::windowHandle(to), WM_MSG_ACTLIB_ACTINFO_RETURN_CLICKED, w,
                                 reinterpret_cast<LPARAM>(static_cast<QWidget*>(container)));
            return 0;
        });
}

int CActInfoPanelContainer::OnCreate()
{
    m_pBar = new CDlgActInfoOptionBar;
    m_pBar->Create(QRect(), this, 1000);
    // The panel works with the bar directly through this pointer, so the bar has to be made first.
    m_pPanel = new CDlgActInfoPanel(m_pBar);
    m_pPanel->Create(QRect(), this, 1001);
    relayReturn(this);
    m_bCreated = true;
    Layout();
    return 0;
}

void CActInfoPanelContainer::Layout()
{
    m_pBar->setGeometry(0, 0, width(), 50);
    m_pPanel->setGeometry(0, 50, width(), std::max(0, height() - 50));
}

int CActMoreListPanelContainer::OnCreate()
{
    m_pBar = new CDlgActMoreListOptionBar;
    m_pPageBar = new CDlgActMoreListPageBar;
    // Both bars must be constructed before the panel, which takes their pointers. Their windows
    // may be created after its own.
    m_pPanel = new CDlgActMoreListPanel(m_pBar, m_pPageBar);
    m_pPanel->Create(QRect(), this, 1001);
    m_pBar->Create(QRect(), this, 1000);
    m_pPageBar->Create(QRect(), this, 1002);
    m_pBar->SetOwner(m_pPanel);
    m_pPageBar->SetOwner(m_pPanel);
    relayReturn(this);
    qor::messageWindow(this)->on(WM_MSG_ALLCHECK_CLICKED, [this](WPARAM w, LPARAM l) -> LRESULT {
        // Carries the panel's select-all state to the page bar, whose box has to follow the tiles.
        postTo(m_pPageBar, WM_MSG_ALLCHECK_CLICKED, w, l);
        return 0;
    });
    m_bCreated = true;
    Layout();
    return 0;
}

void CActMoreListPanelContainer::Layout()
{
    const int w = width();
    const int h = height();
    m_pBar->setGeometry(0, 0, w, 80);
    // 130 is the filter bar's 80 plus the page bar's 50. At a height of 680 the panel gets 550 and
    // the page bar starts at 630; below 130 the panel shrinks to nothing.
    m_pPanel->setGeometry(0, 80, w, std::max(0, h - 130));
    m_pPageBar->setGeometry(0, std::max(0, h - 50), w, 50);
}

int CActDownloadedContainer::OnCreate()
{
    m_pBar = new CDlgActDownloadedBar;
    m_pBar->Create(QRect(), this, 1000);
    m_pPanel = new CDlgActDownloadedPanel;
    m_pPanel->Create(QRect(), this, 1001);
    m_pBar->SetOwner(m_pPanel);
    qor::MessageWindow* w = qor::messageWindow(this);
    // The two relays run in opposite directions: the select-all state goes to the bar, a delete
    // request goes to the panel.
    w->on(WM_MSG_ALLCHECK_CLICKED, [this](WPARAM a, LPARAM b) -> LRESULT {
        postTo(m_pBar, WM_MSG_ALLCHECK_CLICKED, a, b);
        return 0;
    });
    w->on(WM_MSG_DELETE_ITEM, [this](WPARAM a, LPARAM b) -> LRESULT {
        postTo(m_pPanel, WM_MSG_DELETE_ITEM, a, b);
        return 0;
    });
    m_bCreated = true;
    Layout();
    return 0;
}

void CActDownloadedContainer::Layout()
{
    m_pBar->setGeometry(0, 0, width(), 50);
    m_pPanel->setGeometry(0, 50, width(), std::max(0, height() - 50));
}

// ---------------------------------------------------------------------------------------------
// CActDownloadContainerMangr

int CActDownloadContainerMangr::OnCreate()
{
    ColorButtonStyle styles[3];
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(13);
    font.setWeight(QFont::Bold);
    for (ColorButtonStyle& s : styles) {
        s.clrBk = RGB(0xFF, 0xFF, 0xFF);
        s.clrText = RGB(0x46, 0x46, 0x46);
        s.font = font;
        s.nBorderWidth = 1;
        s.clrBorder = RGB(0xDC, 0xDC, 0xDC);
    }
    // The three styles start out alike; only the last one gets a grey ground and blue text.
    styles[2].clrBk = RGB(0xDC, 0xDC, 0xDC);
    styles[2].clrText = RGB(0x18, 0x80, 0xC4);
    // The tab takes the parent's font, and the bold Arial made above only when there is no parent.
    const QFont parentFont = parentWidget() ? parentWidget()->font() : font;
    auto makeTab = [&](const char* text, UINT id) {
        auto* b = new CColorButton;
        b->Create(language_loadstringa(text), QRect(), this, id);
        b->SetStateStyles(styles);
        b->SetMode(kButtonLatch);
        b->setFont(parentFont);
        return b;
    };
    m_pTabDownloaded = makeTab("ID_TEXT_DOWNLOADED", kDownloadedTabId);
    m_pTabInstalled = makeTab("ID_TEXT_INSTALLED_APP", kInstalledTabId);

    m_pDownloaded = new CActDownloadedContainer;
    m_pDownloaded->Create(QRect(), this, kDownloadedId);
    m_pInstalled = new CDlgInstalledApkPanel;
    m_pInstalled->Create(QRect(), this, kInstalledId);
    m_pInstalled->hide();
    m_pInstalled->SetOwner(this);
    // The keys are the values SwitchTab takes, so a page and its tab must keep the same number.
    m_pages = {{0, m_pDownloaded}, {1, m_pInstalled}};

    qor::MessageWindow* w = qor::messageWindow(this);
    w->on(WM_MSG_COLORBTN_CLICK, [this](WPARAM, LPARAM l) -> LRESULT {
        // lParam carries the clicked button. It is only compared with the two tabs, and a click
        // from another button changes nothing.
        auto* b = reinterpret_cast<CColorButton*>(l);
        if (b == m_pTabDownloaded)
            SwitchTab(0);
        else if (b == m_pTabInstalled)
            SwitchTab(1);
        return 0;
    });
    w->on(WM_MSG_UPDATE_APK_LIST, [this](WPARAM, LPARAM) -> LRESULT {
        auto it = m_pages.find(1);
        // The panel gets the message even while its tab is hidden, so its list does not wait for
        // the tab to be opened.
        if (it != m_pages.end()) postTo(it->second, WM_MSG_UPDATE_APK_LIST, 0, 0);
        return 0;
    });
    // Must be set before SwitchTab, which ends in Layout; Layout returns at once while the flag is
    // false.
    m_bCreated = true;
    SwitchTab(0);
    return 0;
}

// k has to be a key of m_pages, since a page is shown only on an exact match. Both buttons are set
// here and not left to the click, so a call from code gives the same picture as a click.
void CActDownloadContainerMangr::SwitchTab(int k)
{
    m_nCurrent = k;
    for (auto& [key, page] : m_pages)
        page->setVisible(key == k);
    CColorButton* on = k == 0 ? m_pTabDownloaded : m_pTabInstalled;
    CColorButton* off = k == 0 ? m_pTabInstalled : m_pTabDownloaded;
    on->SetChecked(TRUE);
    on->SetState(kButtonPressed);
    off->SetChecked(FALSE);
    off->SetState(kButtonNormal);
    off->SetArmed(TRUE);
    off->update();
    Layout();
}

void CActDownloadContainerMangr::Layout()
{
    if (!m_bCreated) return;
    m_pTabDownloaded->setGeometry(0, 0, 180, 38);
    // The second tab starts at 37, one pixel inside the 38 high first tab, so their one pixel
    // borders fall on the same line.
    m_pTabInstalled->setGeometry(0, 37, 180, 38);
    for (auto& [key, page] : m_pages)
        page->setGeometry(180, 0, std::max(0, width() - 180), height());
}

// ---------------------------------------------------------------------------------------------
// CActUploadContainerMangr

int CActUploadContainerMangr::OnCreate()
{
    m_pFiles = new CActUploadPanel;
    m_pFiles->Create(QRect(), this, kFilesId);
    // The file page stays hidden until a file has been selected, which leaves the selection page
    // as the first one seen.
    m_pFiles->hide();
    m_pSelect = new CActUploadSelect;
    m_pSelect->Create(QRect(), this, kSelectId);
    m_pSelect->SetOwner(this);
    m_pages = {{1, m_pFiles}, {0, m_pSelect}};
    qor::messageWindow(this)->on(WM_MSG_SELECT_FILE_CLICKED, [this](WPARAM, LPARAM) -> LRESULT {
        for (auto& [key, page] : m_pages) {
            if (key == 1) {
                // The file list is loaded by a posted message, so the page is already shown and
                // laid out when it starts.
                postTo(page, WM_MSG_LOAD_FILE_LIST, 0, 0);
                page->show();
            } else {
                page->hide();
            }
        }
        Layout();
        return 0;
    });
    m_bCreated = true;
    Layout();
    return 0;
}

void CActUploadContainerMangr::Layout()
{
    // Both pages fill the whole container, the hidden one too, so exactly one of them should be
    // visible at a time.
    for (auto& [key, page] : m_pages)
        page->setGeometry(0, 0, width(), height());
}
