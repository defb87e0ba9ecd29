/*
 * Builds the main window in a fixed order, routes command ids to the part that handles them, and
 * keeps the enabled and checked states in step. Menu items and toolbar buttons arrive at onCommand
 * through a callback given to the command bars; a pane toggle is tried first, then the switch. The
 * frame components are shared by the panes, connect helper, hub and services, so Create makes
 * these in order of need and the destructor ends them in an order of its own. An application that
 * gets false from Create must drop the frame.
 */
#include "app/main_frame.h"

#include "app/close_sequence.h"
#include "app/connect/frame_connect.h"
#include "app/frame_command_bars.h"
#include "app/frame_panes.h"
#include "app/frame_services.h"
#include "app/hub/connection_hub.h"
#include "app/lock_indicators.h"
#include "app/menu_relabel.h"
#include "app/orvel_robot_app.h"
#include "app/orvel_robot_view.h"
#include "app/pane_layout.h"
#include "app/server_setting.h"
#include "common/login.h"
#include "common/main_frame.h"
#include "platform/message.h"
#include "uibase/language.h"
#include "uibase/resources.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>

namespace
{
constexpr UINT kIdleMessage = 57345;

QString text(const char* name)
{
    return GetLanguageMangr()->GetText(QLatin1String(name));
}

// Commands with a handler here or in the application; the others show disabled.
bool handled(UINT id)
{
    static const UINT ids[] = {CMainFrame::ID_FILE_NEW,
                               CMainFrame::ID_FILE_OPEN,
                               CMainFrame::ID_FILE_SAVE,
                               CMainFrame::ID_FILE_SAVE_AS,
                               CMainFrame::ID_APP_EXIT,
                               CMainFrame::ID_APP_ABOUT,
                               CMainFrame::ID_VIEW_TOOLBAR,
                               CMainFrame::ID_VIEW_STATUS_BAR,
                               CMainFrame::ID_SYSTEM_SETTING,
                               kCommandConnect,
                               kCommandDisconnect,
                               kCommandStopPlay,
                               kCommandLogin,
                               kCommandLogout};
    // A command listed above also needs its case in onCommand. The pane toggles are found through
    // paneOfCommand instead, as onCommand leaves them to the panes.
    return std::find(std::begin(ids), std::end(ids), id) != std::end(ids) || qor::paneOfCommand(id);
}
} // namespace

// m_components exists from here on, so the destructor can use it unchecked even when Create gave
// up early. The bars, panes and view may still be null then.
CMainFrame::CMainFrame(COrvelRobotApp* app)
    : m_app(app), m_components(std::make_unique<FrameComponents>(app->environment().frameFactories))
{
}

CMainFrame::~CMainFrame()
{
    // The window's end hides the panes and the toolbar: their signals must not reach this
    // frame (or the components) any more.
    if (m_panes) m_panes->shutDown();
    if (m_bars) m_bars->disconnect(this);
    // This handler holds a plain pointer to the view, so it is cleared before the view and the
    // components are taken apart.
    m_components->setMadeHandler(nullptr);
    if (m_view) m_view->releaseAction();
    // The components' windows live in the panes: release them while the panes exist. Their
    // close runs the connect helper's steps, so it goes after them.
    m_components.reset();
    // The session's threads ended with the components: nothing reaches the services any more.
    m_services.reset();
    // The hub was built on the connect helper, so it goes before it.
    m_hub.reset();
    m_connect.reset();
}

const char* CMainFrame::windowMark()
{
    return "ActionStudio";
}

bool CMainFrame::Create(UINT menuId)
{
    // Read before any bar or component is made, so an empty setting refuses the creation with
    // nothing to undo.
    g_sServer = qor::ReadServerSetting(m_app->configPath());
    if (g_sServer.isEmpty()) return false;

    // The language text comes first and string 57345 is the fallback. The result is kept because
    // showStatus puts it back whenever it gets an empty text.
    m_idleText = language_loadstringa("AFX_IDS_IDLEMESSAGE");
    if (m_idleText.isEmpty()) m_idleText = qor::loadString(kIdleMessage);
    statusBar()->showMessage(m_idleText);
    qor::addLockIndicators(statusBar());

    m_bars = new FrameCommandBars(
        this, [this](UINT id) { onCommand(id); }, handled);
    // This also makes the central view and sets the made handler, so both are in place before the
    // panes and components are created.
    if (!createMenuBar(menuId)) return false;
    m_bars->createToolbar();
    QSettings profile(m_app->environment().profilePath, QSettings::IniFormat);
    // The saved state is applied once the menu and toolbar exist. The signal is connected after
    // that, so loading does not run updateChecks; Create does so itself at the end.
    m_bars->load(profile.value(QLatin1String(qor::kProfileCommandBars)).toByteArray());
    connect(m_bars, &FrameCommandBars::toolbarShownChanged, this, &CMainFrame::updateChecks);

    m_panes = new FramePanes(this, *m_components);
    connect(m_panes, &FramePanes::openChanged, this, &CMainFrame::updateChecks);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The size it is shown at (maximised), so that the panes start at their widths.
    if (screen) resize(screen->availableGeometry().size());
    // Takes the width of the whole screen, not the available part used for the resize above; 1600
    // stands in when there is no screen.
    m_panes->create(screen ? screen->geometry().width() : 1600);
    // The saved layout goes over the starting one, so the panes must have been created first.
    m_panes->restoreLayout(profile.value(QLatin1String(qor::kProfileNormalLayout)).toByteArray());

    // Comes after the panes, because the components' windows live in them.
    m_components->create(this, qor::windowHandle(this));
    m_connect = std::make_unique<FrameConnect>(this, *m_components);
    FrameConnect* connect = m_connect.get();
    m_hub = std::make_unique<ConnectionHub>(
        this, *m_components, *m_connect,
        ConnectionHub::Hooks{[this](const QString& text) { showStatus(text); },
                             [this] { updateDeviceCommands(); }});
    ConnectionHub* hub = m_hub.get();
    // The steps hold plain pointers to the helper and the hub. Both must therefore outlive the
    // components, which is why the destructor resets m_components before either of them.
    m_components->setReleaseSteps({[connect] { connect->releaseDialog(); }, [hub] { hub->monitor().stop(); },
                                   [connect] { connect->releasePopups(); }});
    m_hub->create();
    // Made after the hub, since the first hook disconnects through m_hub. The second asks for the
    // action component at the time of the call, so a source set later by setActionSource is used
    // too.
    m_services = std::make_unique<FrameServices>(
        this, *m_components,
        FrameServices::Hooks{[this] { m_hub->OnDisconnect(); },
                             [this] { return m_actionSource ? m_actionSource() : nullptr; },
                             [this] { updateLoginCommands(); }});
    m_services->takeMessages();
    m_components->events().setServices(m_services.get());
    // The frame's timers: the services' own, the others the hub's.
    qor::messageWindow(this)->on(WM_TIMER, [this](WPARAM id, LPARAM) {
        // The services answer whether the id was theirs; an id they do not claim goes on to the
        // hub.
        if (!m_services->OnTimer(id)) m_hub->OnTimer(id);
        return 0;
    });
    m_components->events().setLoginCaptions(
        [this](const QString& menu, const QString& item) { relabelLoginMenu(menu, item); });

    // Set near the end, because a later start finds the window to raise by this property: a frame
    // whose creation was refused never carries it.
    setProperty(windowMark(), 1);
    relabelCaptions();
    // The states are worked out here once, now that the bars, panes, hub and services they are
    // read from exist.
    updateChecks();
    updateDeviceCommands();
    updateLoginCommands();
    return true;
}

bool CMainFrame::createMenuBar(UINT menuId)
{
    // The frame keeps this menu for as long as it lives: relabelling and the customize sheet work
    // on its actions.
    m_menuResource.reset(qor::loadMenu(menuId));
    if (!m_menuResource) return false;
    // The bars show the resource's actions in the places the user left them.
    m_bars->wireMenu(m_menuResource.get());
    // The recent files are rebuilt each time a menu is about to open, so a change to the list
    // needs no update of the menu.
    connect(m_bars, &FrameCommandBars::menuAboutToShow, this, &CMainFrame::fillRecentFiles);
    createView();
    return true;
}

void CMainFrame::createView()
{
    QIcon icon = qor::loadIcon(kResourceId);
    if (!icon.isNull()) setWindowIcon(icon);
    m_view = new COrvelRobotView(this, *m_components, m_app->environment().frameFactories.robotAction);
    // A child widget does not fill its background by itself; without this the white set in the
    // palette would not be painted.
    m_view->setAutoFillBackground(true);
    QPalette p = m_view->palette();
    p.setColor(QPalette::Window, Qt::white);
    m_view->setPalette(p);
    setCentralWidget(m_view);
    COrvelRobotView* view = m_view;
    // Set before Create makes the components, so that the view can be told when they are there.
    m_components->setMadeHandler([view] { view->frameComponentsMade(); });
    m_actionSource = [view] { return view->action(); };
    view->create();
}

QToolBar* CMainFrame::toolbar() const
{
    return m_bars ? m_bars->toolbar() : nullptr;
}

QDockWidget* CMainFrame::pane(int paneId) const
{
    return m_panes ? m_panes->dock(paneId) : nullptr;
}

QList<QAction*> CMainFrame::commandActions(UINT id) const
{
    return m_bars ? m_bars->commandActions(id) : QList<QAction*>();
}

// Needs the menu, bars and panes, so Create calls it after they are made.
void CMainFrame::relabelCaptions()
{
    const qor::TextLookup lookup = [](const QString& name) { return GetLanguageMangr()->GetText(name); };
    qor::RelabelMainMenu(m_menuResource->actions(), lookup);
    m_bars->relabel(lookup);
    m_panes->setTitles(lookup);
}

void CMainFrame::relabelLoginMenu(const QString& menuCaption, const QString& itemCaption)
{
    // The download caption is passed along because the relabelling sets both items of the login
    // menu, though only the first one's text comes from the caller.
    qor::RelabelLoginMenu(m_menuResource->actions(), menuCaption, itemCaption, text("ID_MENU_DOWNLOAD"));
    // New captions come with a change of login state, so the Logout command is set again as well.
    updateLoginCommands();
}

void CMainFrame::updateLoginCommands()
{
    // Without services nobody is logged in, so Logout is disabled.
    const bool loggedIn = m_services && m_services->logoutEnabled();
    for (QAction* a : commandActions(kCommandLogout))
        a->setEnabled(loggedIn);
}

void CMainFrame::updateChecks()
{
    // isVisibleTo tells whether the bar would show once the frame does. isVisible would be false
    // for both bars during Create, when the frame is still hidden, and would clear their check
    // marks.
    m_bars->setChecked(ID_VIEW_TOOLBAR, toolbar()->isVisibleTo(this));
    m_bars->setChecked(ID_VIEW_STATUS_BAR, statusBar()->isVisibleTo(this));
    for (const qor::PaneSpec& spec : qor::kPanes)
        m_bars->setChecked(spec.toggleCommand, m_panes && m_panes->isOpen(spec.id));
}

void CMainFrame::updateDeviceCommands()
{
    // While connecting, connected is false and linkActive true: Connect and Disconnect are both
    // enabled and Stop playing is not. Once connected, Connect goes off and the other two are on.
    // Before the hub exists, the connected state decides Disconnect too.
    const bool connected = m_components->connected();
    for (QAction* a : commandActions(kCommandConnect))
        a->setEnabled(!connected);
    for (QAction* a : commandActions(kCommandStopPlay))
        a->setEnabled(connected);
    // Also while connecting or waiting to reconnect: Disconnect is the way to stop that.
    const bool linkActive = m_hub ? m_hub->linkActive() : connected;
    for (QAction* a : commandActions(kCommandDisconnect))
        a->setEnabled(linkActive);
}

void CMainFrame::showStatus(const QString& text)
{
    statusBar()->showMessage(text.isEmpty() ? m_idleText : text);
}

void CMainFrame::fillRecentFiles(QMenu* file)
{
    // The placeholder item stands (disabled) while the list is empty; the entries go before it.
    QAction* placeholder = nullptr;
    // actions() returns a copy of the list, so entries can be deleted during the loop; deleting an
    // action also takes it out of the menu. Entries from the last opening are known by their
    // recentFile property.
    for (QAction* a : file->actions()) {
        if (a->property("recentFile").isValid())
            delete a;
        else if (qor::menuCommandId(a) == ID_FILE_MRU_FILE1)
            placeholder = a;
    }
    // A menu without the placeholder command is not the one with the recent files and gets no
    // entries.
    if (!placeholder) return;
    const QStringList files = m_app->recentFiles().files();
    placeholder->setVisible(files.isEmpty());
    placeholder->setEnabled(false);
    for (int i = 0; i < files.size(); ++i) {
        // The first file, /home/u/a.qor, becomes "&1 /home/u/a.qor", with 1 as its access key. The
        // path is filled in last, so a percent sign in it is not taken for a place marker.
        auto* entry =
            new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(files[i])), file);
        entry->setProperty("recentFile", files[i]);
        const QString path = files[i];
        connect(entry, &QAction::triggered, this, [this, path] { m_app->OpenDocumentFile(path); });
        // Each entry goes directly before the placeholder, which keeps the order of the list.
        file->insertAction(placeholder, entry);
    }
}

void CMainFrame::onCommand(UINT id)
{
    // True means that the id was a pane's toggle and has been dealt with.
    if (m_panes && m_panes->toggle(id)) return;
    switch (id) {
    case ID_FILE_NEW:
        m_app->OnFileNew();
        break;
    case ID_FILE_OPEN:
        m_app->OnFileOpen();
        break;
    case ID_FILE_SAVE:
        m_app->OnFileSave();
        break;
    case ID_FILE_SAVE_AS:
        m_app->OnFileSaveAs();
        break;
    case ID_APP_EXIT:
        // Goes through closeEvent, so Exit asks the same questions as the window's close button
        // and can be refused.
        close();
        break;
    case ID_APP_ABOUT:
        m_app->OnAppAbout();
        break;
    case ID_SYSTEM_SETTING:
        m_app->OnSettings();
        break;
    case ID_VIEW_TOOLBAR:
        m_bars->toggleToolbar();
        break;
    case ID_VIEW_STATUS_BAR:
        statusBar()->setVisible(!statusBar()->isVisibleTo(this));
        // The toolbar reports its change through toolbarShownChanged; for the status bar the check
        // mark is updated here.
        updateChecks();
        break;
    case kCommandConnect:
        if (m_connect) m_connect->OnConnect();
        break;
    case kCommandDisconnect:
        if (m_hub) m_hub->OnDisconnect();
        break;
    case kCommandStopPlay:
        if (m_hub) m_hub->OnStopPlay();
        break;
    case kCommandLogin:
        if (m_services) m_services->OnMenuLogin();
        break;
    case kCommandLogout:
        if (m_services) m_services->OnMenuLogout();
        break;
    case ID_CUSTOMIZE:
        if (m_bars) m_bars->customize(m_menuResource.get());
        break;
    default:
        break;
    }
}

QMenu* CMainFrame::createPopupMenu()
{
    return m_bars ? m_bars->createPopupMenu(this) : nullptr;
}

void CMainFrame::closeEvent(QCloseEvent* e)
{
    // The customize sheet is modal to the frame: it closes first.
    if (m_bars && m_bars->customizing()) {
        e->ignore();
        return;
    }
    CloseHooks hooks;
    // Fetched for this close; null when no source is set.
    hooks.action = m_actionSource ? m_actionSource() : nullptr;
    // The save's result goes back to the close sequence: false stands for a failed or cancelled
    // save.
    hooks.save = [this] { return m_app->OnFileSave(); };
    hooks.logOut = [this] {
        m_components->events().OnLoginChanged(text("ID_MAINMENU_LOGIN"), text("ID_MENU_LOGIN"), FALSE);
    };
    // Only GoAhead lets the window close. Refused also restarts the monitor, and the remaining
    // outcomes just leave the window open.
    const CloseOutcome outcome = RunCloseSequence(*m_components, hooks);
    if (outcome != CloseOutcome::GoAhead) {
        // A refused close set monitor running back: the monitor may have ended meanwhile.
        if (outcome == CloseOutcome::Refused && m_hub) m_hub->startMonitor();
        e->ignore();
        return;
    }
    // The profile is written only for a close that goes ahead, while the bars and panes still hold
    // their state.
    QSettings profile(m_app->environment().profilePath, QSettings::IniFormat);
    profile.setValue(QLatin1String(qor::kProfileCommandBars), m_bars->save());
    profile.setValue(QLatin1String(qor::kProfileNormalLayout), m_panes->saveLayout());
    // An invalid value removes the property, so a later start no longer picks this closing window
    // to bring to the front.
    setProperty(windowMark(), QVariant());
    QMainWindow::closeEvent(e);
}
