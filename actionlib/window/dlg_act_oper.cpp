/*
 * Runs the library dialog as a set of tabs, each with a stack of containers of which the top one
 * is the tab's page. Posted messages drive it: a tab button switches stacks, a tile or a "more"
 * link pushes a page onto the current stack, and a return request pops one. Download and uninstall
 * requests are passed on to the owner. OnInitDialog builds the buttons and containers and
 * OnDestroy deletes them. A widget address that arrives in a message is first matched against the
 * living widgets, because the widget may have gone since the post.
 */
#include "actionlib/window/dlg_act_oper.h"

#include "actionlib/detail/dlg_act_info_panel.h"
#include "actionlib/detail/dlg_act_more_list.h"
#include "actionlib/download/containers.h"
#include "actionlib/home/dlg_unit.h"
#include "actionlib/home/library_window.h"
#include "actionlib/lib/act_update_mangr.h"
#include "actionlib/lib/module_resources.h"
#include "actionlib/lib/registered_names.h"
#include "actionlib/widgets/color_button.h"
#include "actionlib/widgets/widget_globals.h"
#include "platform/message.h"
#include "uibase/language.h"
#include "uibase/thread_pool.h"

#include <QFile>
#include <QString>

#include <algorithm>

namespace
{

constexpr int kTabButtonWidth = 180;
constexpr int kTabButtonHeight = 40;

// Gives GetStack something to refer to for a tab without a stack, so that a lookup never adds an
// entry to the map.
const std::deque<CActContainerBase*> kNoStack;

// The widget of parent's, at any depth, whose address is w; null when none. Compares addresses only:
// a pointer that came in a posted message may name a widget that is gone since.
QWidget* findDescendant(const QWidget* parent, LPARAM w)
{
    if (!parent || !w) return nullptr;
    for (QWidget* c : parent->findChildren<QWidget*>())
        if (reinterpret_cast<LPARAM>(c) == w) return c;
    return nullptr;
}

} // namespace

// Set in OnInitDialog and not in the constructor, so GetInstance returns null until a dialog is
// initialised. A later dialog takes the place over, which is why the destructor clears it only
// when it still points to itself.
CDlgActOper* CDlgActOper::m_pInstance = nullptr;

CDlgActOper::CDlgActOper(QWidget* parent) : CMyColorDialog(parent)
{
    m_hWnd = qor::windowHandle(this);
    qor::MessageWindow* w = qor::messageWindow(this);
    w->on(WM_MSG_COLORBTN_CLICK, [this](WPARAM a, LPARAM b) { return OnColorButtonClicked(a, b); });
    w->on(WM_MSG_ACTLIB_ACTUNIT_CLICKED, [this](WPARAM a, LPARAM b) { return OnActUnitClicked(a, b); });
    w->on(WM_MSG_LINKMORE, [this](WPARAM a, LPARAM b) { return OnGroupboxLinkMoreBtnClicked(a, b); });
    w->on(WM_MSG_ACTLIB_ACTINFO_RETURN_CLICKED,
          [this](WPARAM a, LPARAM b) { return OnBnClickedReturn(a, b); });
    w->on(WM_MSG_DOWNLOAD_APK_CLICKED, [this](WPARAM a, LPARAM b) { return OnDownloadApkClicked(a, b); });
    w->on(WM_MSG_UNINSTALL_APK_CLICKED, [this](WPARAM a, LPARAM b) { return OnUninstallApkClicked(a, b); });
    w->on(WM_MSG_APPLIST_RELOAD, [this](WPARAM a, LPARAM b) { return OnUpdateUninstallApkList(a, b); });
    w->on(WM_MSG_APP_INSTALL_RESULT, [this](WPARAM a, LPARAM b) { return OnUpdateInstallApkState(a, b); });
}

CDlgActOper::~CDlgActOper()
{
    // A dialog deleted while still initialised is taken down here, while its members still exist.
    // The qualified name states which version runs, since a destructor does not reach overrides of
    // derived classes.
    if (IsInitialized()) CDlgActOper::OnDestroy();
    if (m_pInstance == this) m_pInstance = nullptr;
}

CDlgActOper* CDlgActOper::GetInstance()
{
    return m_pInstance;
}

void CDlgActOper::SetOwner(QObject* owner)
{
    CWidgetOwner::SetOwner(owner);
}

BOOL CDlgActOper::OnInitDialog()
{
    CMyColorDialog::OnInitDialog();
    m_pInstance = this;
    SetLibraryWindow(m_hWnd);
    // Done before any container exists, and repeated in OnDestroy after they are deleted.
    removeDownloadingList();
    CreatePanels();
    setGeometry(0, 0, kWidth, kHeight);
    // The owner is often a widget's message window (the main frame's): centre on that widget.
    QWidget* owner = nullptr;
    for (QObject* o = GetOwner(); o && !owner; o = o->parent())
        if (o->isWidgetType()) owner = static_cast<QWidget*>(o);
    // The frame geometry is in screen coordinates, so it is used only when there is no parent
    // widget.
    if (owner && !parentWidget()) {
        const QRect area = owner->window()->frameGeometry();
        move(area.center() - QPoint(kWidth / 2, kHeight / 2));
    } else {
        CenterWindow();
    }
    return TRUE;
}

// Can run again: the old buttons and containers are deleted first. The order of the texts and ids
// must follow the tab numbers, because a button's place in the array is taken as its tab number
// when it is clicked.
void CDlgActOper::CreatePanels()
{
    static const char* const texts[3] = {"ID_TEXT_ACTIONLIB", "ID_TEXT_APPIONLIB", "ID_TEXT_DOWNLOAD"};
    static const UINT ids[3] = {kActLibButtonId, kAppLibButtonId, kDownloadButtonId};
    const ColorButtonStyle styles[3] = {g_tabStyleNormal, g_tabStyleHover, g_tabStylePressed};
    for (int i = 0; i < 3; ++i) {
        delete m_pTabButtons[i];
        auto* b = new CColorButton;
        // The empty rectangle is provisional; ResizePanel at the end places the buttons and the
        // current container.
        b->Create(language_loadstringa(texts[i]), QRect(), this, ids[i]);
        b->SetMode(kButtonLatch);
        b->SetStateStyles(styles);
        m_pTabButtons[i] = b;
    }
    // Must come before make, which overwrites the stacks and would lose track of the old
    // containers.
    destroyContainers();

    // Starts a tab's stack with its root container. The root stays until the whole set is
    // destroyed, as a return request needs at least two entries.
    auto make = [this](CActContainerBase* c, UINT id, int tab) {
        c->Create(QRect(), this, id);
        if (tab != kTabActionLib) c->hide();
        m_stacks[tab] = std::deque<CActContainerBase*>{c};
    };
    // This tab is current from the start, so its container is the one not hidden, and its button
    // is lit by hand because no click has happened.
    make(new CActLibPanelContainer, kActLibContainerId, kTabActionLib);
    m_nCurrentTab = kTabActionLib;
    m_pTabButtons[kTabActionLib]->SetChecked(TRUE);
    m_pTabButtons[kTabActionLib]->SetState(kButtonPressed);
    make(new CActDownloadContainerMangr, kDownloadContainerId, kTabDownload);
    make(new CAppLibPanelContainer, kAppLibContainerId, kTabAppLib);
    // No button leads to the upload tab: its container is made and never shown.
    make(new CActUploadContainerMangr, kUploadContainerId, kTabUpload);
    ResizePanel();
}

// The area below the tab buttons, inside the border. With a border of 2 the top is 2 + 10 + 40 + 1
// = 53. QRect's corners are inclusive, so a dialog 800 wide gives left 2, right 797 and a width of
// 796.
QRect CDlgActOper::PanelRect() const
{
    const int b = GetBorderWidth();
    const QRect c = rect();
    const int top = c.top() + b + 10 + kTabButtonHeight + 1;
    return QRect(QPoint(c.left() + b, top), QPoint(c.right() - b, c.bottom() - b));
}

void CDlgActOper::ResizePanel()
{
    // Move and resize events can come before the buttons are made and after OnDestroy has nulled
    // them.
    if (!m_pTabButtons[0]) return;
    const int b = GetBorderWidth();
    const QRect c = rect();
    for (int i = 0; i < 3; ++i)
        m_pTabButtons[i]->setGeometry(c.left() + b + 5 + i * kTabButtonWidth, c.top() + b + 10,
                                      kTabButtonWidth, kTabButtonHeight);
    // Only the shown page is laid out. Hidden ones keep their old size until selectTab or a return
    // brings them up and calls this again.
    if (CActContainerBase* top = GetTopContainer()) top->setGeometry(PanelRect());
}

void CDlgActOper::moveEvent(QMoveEvent* event)
{
    CMyColorDialog::moveEvent(event);
    ResizePanel();
}

void CDlgActOper::resizeEvent(QResizeEvent* event)
{
    CMyColorDialog::resizeEvent(event);
    ResizePanel();
}

const std::deque<CActContainerBase*>& CDlgActOper::GetStack(int tab) const
{
    const auto it = m_stacks.find(tab);
    return it == m_stacks.end() ? kNoStack : it->second;
}

CActContainerBase* CDlgActOper::GetTopContainer() const
{
    const auto& stack = GetStack(m_nCurrentTab);
    return stack.empty() ? nullptr : stack.back();
}

// Null for a number without a button, which lets selectTab walk all the stacks, including the
// upload tab's.
CColorButton* CDlgActOper::GetTabButton(int tab) const
{
    return tab >= 0 && tab < 3 ? m_pTabButtons[tab] : nullptr;
}

LRESULT CDlgActOper::OnColorButtonClicked(WPARAM, LPARAM button)
{
    // The address is only compared, never followed, so a click from an unknown or deleted button
    // does nothing.
    for (int i = 0; i < 3; ++i)
        if (m_pTabButtons[i] && button == reinterpret_cast<LPARAM>(m_pTabButtons[i])) selectTab(i);
    return 0;
}

// Shows the top of the chosen stack and hides the tops of the others. The stacks themselves stay
// as they are, so coming back to a tab finds the page that was left, and clicking the current tab
// does not return to its root.
void CDlgActOper::selectTab(int tab)
{
    for (auto& [index, stack] : m_stacks) {
        CColorButton* button = GetTabButton(index);
        if (index == tab) {
            if (!stack.empty()) stack.back()->show();
            if (button) {
                button->SetChecked(TRUE);
                button->SetState(kButtonPressed);
            }
            m_nCurrentTab = index;
        } else {
            if (!stack.empty()) stack.back()->hide();
            if (button) {
                button->SetChecked(FALSE);
                button->SetState(kButtonNormal);
                button->SetArmed(TRUE);
            }
        }
    }
    ResizePanel();
}

// Needs a current stack that is not empty, since back() is undefined on an empty one; both callers
// check GetTopContainer first. The new page belongs to the stack until a return or
// destroyContainers deletes it.
void CDlgActOper::push(CActContainerBase* container)
{
    auto& stack = m_stacks[m_nCurrentTab];
    stack.back()->hide();
    container->Create(QRect(), this, kPushedContainerId);
    container->setGeometry(PanelRect());
    stack.push_back(container);
}

LRESULT CDlgActOper::OnActUnitClicked(WPARAM, LPARAM tileParam)
{
    CActContainerBase* top = GetTopContainer();
    if (!tileParam || !top) return 0;
    // The tile must still be one of the shown view's: a page change or a tab switch since the post
    // may have destroyed it or hidden its view.
    auto* tile = dynamic_cast<CDlgUnitBase*>(findDescendant(top, tileParam));
    if (!tile) return 0;
    // A copy, so the detail page does not depend on the tile staying alive.
    const ActItemData item = tile->GetActData();
    auto* info = new CActInfoPanelContainer;
    push(info);
    info->GetPanel()->SetActData(item);
    return 0;
}

// The box is only looked up among the shown page's widgets, to drop a click whose page has gone or
// been hidden. The sort kind travels in wParam.
LRESULT CDlgActOper::OnGroupboxLinkMoreBtnClicked(WPARAM sortKind, LPARAM box)
{
    CActContainerBase* top = GetTopContainer();
    if (!box || !top || !findDescendant(top, box)) return 0;
    auto* list = new CActMoreListPanelContainer;
    push(list);
    if (CDlgActMoreListPanel* panel = list->GetPanel()) panel->OpenFromLink(int(sortKind));
    return 0;
}

// Looks through every tab and not just the current one, because the user may have switched between
// the post and now. Only the top page of a stack can be closed this way; an address that matches
// none is ignored.
LRESULT CDlgActOper::OnBnClickedReturn(WPARAM, LPARAM asker)
{
    if (!asker) return 0;
    for (auto& [index, stack] : m_stacks) {
        if (stack.size() < 2) continue;
        CActContainerBase* top = stack.back();
        // The detail container names itself; the paged list's bar names itself.
        const QList<QWidget*> direct = top->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        // The cast to QWidget comes first because the address being compared is that of the
        // QWidget part.
        const bool asked = asker == reinterpret_cast<LPARAM>(static_cast<QWidget*>(top)) ||
                           std::any_of(direct.begin(), direct.end(),
                                       [asker](QWidget* c) { return reinterpret_cast<LPARAM>(c) == asker; });
        if (!asked) continue;
        // Taken off the stack before the delete, so nothing that runs during destruction finds a
        // dying page on top.
        stack.pop_back();
        delete top;
        // In a tab that is not current, the page underneath stays hidden until selectTab shows it.
        if (index == m_nCurrentTab) {
            stack.back()->show();
            ResizePanel();
        }
        return 0;
    }
    return 0;
}

// url points to a QString on the heap. A successful post hands it to the receiver; when the post
// fails nobody else will free it, so it is deleted here.
LRESULT CDlgActOper::OnDownloadApkClicked(WPARAM wParam, LPARAM url)
{
    if (!PostToOwner(WM_MSG_DOWNLOAD_APK_CLICKED, wParam, url)) delete reinterpret_cast<QString*>(url);
    return 0;
}

// Ownership of the name goes as for the download, but the message changes on the way: it comes in
// as WM_MSG_UNINSTALL_APK_CLICKED and leaves as WM_MSG_UNINSTALL_APP_CLICKED.
LRESULT CDlgActOper::OnUninstallApkClicked(WPARAM wParam, LPARAM name)
{
    if (!PostToOwner(WM_MSG_UNINSTALL_APP_CLICKED, wParam, name)) delete reinterpret_cast<QString*>(name);
    return 0;
}

// Goes to the top container of the download tab, whether or not that tab is shown; the parameters
// are not passed on.
LRESULT CDlgActOper::OnUpdateUninstallApkList(WPARAM, LPARAM)
{
    const auto& stack = GetStack(kTabDownload);
    if (!stack.empty() && stack.back())
        qor::PostMessage(qor::windowHandle(stack.back()), WM_MSG_UPDATE_APK_LIST, 0, 0);
    return 0;
}

// The same for the app library tab: whichever page is on top there gets the message.
LRESULT CDlgActOper::OnUpdateInstallApkState(WPARAM, LPARAM)
{
    const auto& stack = GetStack(kTabAppLib);
    if (!stack.empty() && stack.back())
        qor::PostMessage(qor::windowHandle(stack.back()), WM_MSG_INSTALL_APK_RESULT, 0, 0);
    return 0;
}

// Empty so that an OK command does not reach the base class and end the dialog.
void CDlgActOper::OnOK() {}

void CDlgActOper::OnCancel()
{
    g_threadpool.ClearAllTask();
    CMyColorDialog::OnCancel();
}

void CDlgActOper::done(int result)
{
    CMyColorDialog::done(result);
    // While a run starts the end waits until the window is up; done comes back here then.
    if (!IsStarting()) DestroyWindow();
}

void CDlgActOper::OnDestroy()
{
    destroyContainers();
    for (CColorButton*& b : m_pTabButtons) {
        delete b;
        // A null entry makes ResizePanel return early if a move or resize still arrives.
        b = nullptr;
    }
    removeDownloadingList();
    // Posts after the close fail, so their senders keep (and free) what they carry.
    if (GetLibraryWindow() == m_hWnd) SetLibraryWindow(nullptr);
    CMyColorDialog::OnDestroy();
}

// Works from the top page down to the root. Once the map is cleared GetTopContainer returns null,
// so late messages about tiles and links are dropped.
void CDlgActOper::destroyContainers()
{
    for (auto& [index, stack] : m_stacks)
        while (!stack.empty()) {
            delete stack.back();
            stack.pop_back();
        }
    m_stacks.clear();
}

void CDlgActOper::removeDownloadingList()
{
    // Held over both the check and the removal, so no other holder of the list lock can touch the
    // file in between.
    ActLockHolder lock(g_actUpdateMangr.ListLock());
    const QString path = CurrentActPaths().downloadingInfoPath;
    if (!path.isEmpty() && QFile::exists(path)) QFile::remove(path);
}
