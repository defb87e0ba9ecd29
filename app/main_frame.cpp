#include "app/main_frame.h"

#include "app/close_sequence.h"
#include "app/customize_dialog.h"
#include "app/frame_panes.h"
#include "app/lock_indicators.h"
#include "app/menu_relabel.h"
#include "app/orvel_robot_app.h"
#include "app/pane_layout.h"
#include "app/server_setting.h"
#include "common/login.h"
#include "platform/message.h"
#include "platform/uibase/language.h"
#include "platform/uibase/resources.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace
{
constexpr UINT kIdleMessage = 57345;
// Status bar indicators: Caps Lock, Num Lock, Scroll Lock (their texts are string resources).
constexpr UINT kIndicators[] = {59137, 59138, 59139};
constexpr int kLockPollMs = 250;

QString text(const char* name)
{
    return GetLanguageMangr()->GetText(QLatin1String(name));
}

// Commands with a handler here or in the application; the others wait for theirs.
bool handled(UINT id)
{
    static const UINT ids[] = {CMainFrame::ID_FILE_NEW,
                               CMainFrame::ID_FILE_OPEN,
                               CMainFrame::ID_FILE_SAVE,
                               CMainFrame::ID_FILE_SAVE_AS,
                               CMainFrame::ID_FILE_MRU_FILE1,
                               CMainFrame::ID_APP_EXIT,
                               CMainFrame::ID_APP_ABOUT,
                               CMainFrame::ID_VIEW_TOOLBAR,
                               CMainFrame::ID_VIEW_STATUS_BAR,
                               CMainFrame::ID_SYSTEM_SETTING,
                               32784,
                               32786,
                               32788,
                               32813};
    return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}
} // namespace

CMainFrame::CMainFrame(COrvelRobotApp* app)
    : m_app(app), m_components(std::make_unique<FrameComponents>(app->environment().frameFactories))
{
}

CMainFrame::~CMainFrame()
{
    // The window's end hides the panes and the toolbar: their signals must not reach this
    // frame (or the components) any more.
    if (m_panes) m_panes->shutDown();
    if (m_toolbar) m_toolbar->disconnect(this);
    // The components' windows live in the panes: release them while the panes exist.
    m_components.reset();
}

const char* CMainFrame::windowMark()
{
    return "ActionStudio";
}

bool CMainFrame::Create(UINT menuId)
{
    g_sServer = qor::ReadServerSetting(m_app->configPath());
    if (g_sServer.isEmpty()) return false;

    createStatusBar();
    if (!createMenuBar(menuId)) return false;
    createToolbar();
    loadCommandBars();

    m_panes = new FramePanes(this, *m_components);
    connect(m_panes, &FramePanes::openChanged, this, &CMainFrame::updateChecks);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The size it is shown at (maximised), so that the panes start at their widths.
    if (screen) resize(screen->availableGeometry().size());
    m_panes->create(screen ? screen->geometry().width() : 1600);
    QSettings profile(m_app->environment().profilePath, QSettings::IniFormat);
    m_panes->restoreLayout(profile.value(QLatin1String(qor::kProfileNormalLayout)).toByteArray());

    m_components->create(this, qor::windowHandle(this));
    m_components->events().setLoginCaptions(
        [this](const QString& menu, const QString& item) { relabelLoginMenu(menu, item); });

    setProperty(windowMark(), 1);
    relabelCaptions();
    updateChecks();
    return true;
}

void CMainFrame::createStatusBar()
{
    QString idle = language_loadstringa("AFX_IDS_IDLEMESSAGE");
    if (idle.isEmpty()) idle = qor::loadString(kIdleMessage);
    statusBar()->showMessage(idle);
    const char* const names[] = {"indicatorCaps", "indicatorNum", "indicatorScroll"};
    for (int i = 0; i < 3; ++i) {
        m_lockLabels[i] = new QLabel(statusBar());
        m_lockLabels[i]->setObjectName(QLatin1String(names[i]));
        // Room for the text while it is off, so that the bar does not jump.
        const QString shown = qor::loadString(kIndicators[i]);
        m_lockLabels[i]->setMinimumWidth(m_lockLabels[i]->fontMetrics().horizontalAdvance(shown) + 12);
        m_lockLabels[i]->setAlignment(Qt::AlignCenter);
        statusBar()->addPermanentWidget(m_lockLabels[i]);
    }
    auto* poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, &CMainFrame::updateLockIndicators);
    poll->start(kLockPollMs);
    updateLockIndicators();
}

void CMainFrame::updateLockIndicators()
{
    const qor::LockIndicators now = qor::readLockIndicators();
    const bool on[] = {now.caps, now.num, now.scroll};
    for (int i = 0; i < 3; ++i)
        m_lockLabels[i]->setText(on[i] ? qor::loadString(kIndicators[i]) : QString());
}

bool CMainFrame::createMenuBar(UINT menuId)
{
    m_menuResource.reset(qor::loadMenu(menuId));
    if (!m_menuResource) return false;
    for (QAction* popup : m_menuResource->actions())
        menuBar()->addAction(popup);

    std::function<void(QMenu*)> wire = [&](QMenu* menu) {
        for (QAction* a : menu->actions()) {
            if (QMenu* sub = a->menu()) {
                wire(sub);
                continue;
            }
            const UINT id = qor::menuCommandId(a);
            if (id == 0) continue;
            a->setEnabled(handled(id));
            m_commands[id] << a;
            connect(a, &QAction::triggered, this, [this, id] { onCommand(id); });
        }
    };
    wire(m_menuResource.get());
    for (UINT checkable : {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, 32784u, 32786u, 32788u, 32813u})
        for (QAction* a : commandActions(checkable))
            a->setCheckable(true);
    if (QMenu* file = qor::GetSubMenu(m_menuResource.get(), 0))
        connect(file, &QMenu::aboutToShow, this, [this, file] { fillRecentFiles(file); });

    QIcon icon = qor::loadIcon(kResourceId);
    if (!icon.isNull()) setWindowIcon(icon);
    auto* view = new QWidget(this);
    view->setObjectName(QStringLiteral("view"));
    view->setAutoFillBackground(true);
    QPalette p = view->palette();
    p.setColor(QPalette::Window, Qt::white);
    view->setPalette(p);
    setCentralWidget(view);
    return true;
}

void CMainFrame::createToolbar()
{
    m_toolbar = new QToolBar(QLatin1String(qor::kToolbarName), this);
    m_toolbar->setObjectName(QLatin1String(qor::kToolbarName));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setIconSize(qor::kToolbarImageSize);
    for (const qor::ToolbarButton& b : qor::kToolbar80) {
        if (b.groupStart) m_toolbar->addSeparator();
        QAction* a = m_toolbar->addAction(qor::loadIcon(b.command), QString());
        a->setData(b.command);
        a->setEnabled(handled(b.command));
        m_commands[b.command] << a;
        const UINT id = b.command;
        connect(a, &QAction::triggered, this, [this, id] { onCommand(id); });
    }
    addToolBar(Qt::TopToolBarArea, m_toolbar);
    connect(m_toolbar, &QToolBar::visibilityChanged, this, &CMainFrame::updateChecks);
}

void CMainFrame::loadCommandBars()
{
    QSettings profile(m_app->environment().profilePath, QSettings::IniFormat);
    if (auto state =
            qor::decodeCommandBars(profile.value(QLatin1String(qor::kProfileCommandBars)).toByteArray()))
        m_commandBars = *state;
    m_toolbar->setVisible(m_commandBars.toolbarVisible);
    applyShortcuts();
}

void CMainFrame::applyShortcuts()
{
    const std::map<UINT, QString> shortcuts = qor::effectiveShortcuts(m_commandBars);
    for (const auto& [id, actions] : m_commands) {
        auto it = shortcuts.find(id);
        const QKeySequence keys = it == shortcuts.end() ? QKeySequence() : QKeySequence(it->second);
        // The menu item carries the shortcut; the toolbar button shows the same command.
        for (QAction* a : actions)
            if (a->parent() != m_toolbar) a->setShortcut(keys);
    }
}

QDockWidget* CMainFrame::pane(int paneId) const
{
    return m_panes ? m_panes->dock(paneId) : nullptr;
}

QList<QAction*> CMainFrame::commandActions(UINT id) const
{
    auto it = m_commands.find(id);
    return it == m_commands.end() ? QList<QAction*>() : it->second;
}

void CMainFrame::relabelCaptions()
{
    const qor::TextLookup lookup = [](const QString& name) { return GetLanguageMangr()->GetText(name); };
    qor::RelabelMainMenu(menuBar()->actions(), lookup);
    qor::RelabelToolbar(m_toolbar->actions(), lookup);
    m_panes->setTitles(lookup);
}

void CMainFrame::relabelLoginMenu(const QString& menuCaption, const QString& itemCaption)
{
    qor::RelabelLoginMenu(menuBar()->actions(), menuCaption, itemCaption, text("ID_MENU_DOWNLOAD"));
}

void CMainFrame::updateChecks()
{
    for (QAction* a : commandActions(ID_VIEW_TOOLBAR))
        a->setChecked(m_toolbar->isVisibleTo(this));
    for (QAction* a : commandActions(ID_VIEW_STATUS_BAR))
        a->setChecked(statusBar()->isVisibleTo(this));
    for (const qor::PaneSpec& spec : qor::kPanes)
        for (QAction* a : commandActions(spec.toggleCommand))
            a->setChecked(m_panes && m_panes->isOpen(spec.id));
}

void CMainFrame::fillRecentFiles(QMenu* file)
{
    // The placeholder item stands (disabled) while the list is empty; the entries go before it.
    QAction* placeholder = nullptr;
    for (QAction* a : file->actions()) {
        if (a->property("recentFile").isValid())
            delete a;
        else if (qor::menuCommandId(a) == ID_FILE_MRU_FILE1)
            placeholder = a;
    }
    if (!placeholder) return;
    const QStringList files = m_app->recentFiles().files();
    placeholder->setVisible(files.isEmpty());
    placeholder->setEnabled(false);
    for (int i = 0; i < files.size(); ++i) {
        auto* entry =
            new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(files[i])), file);
        entry->setProperty("recentFile", files[i]);
        const QString path = files[i];
        connect(entry, &QAction::triggered, this, [this, path] { m_app->OpenDocumentFile(path); });
        file->insertAction(placeholder, entry);
    }
}

void CMainFrame::onCommand(UINT id)
{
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
        close();
        break;
    case ID_APP_ABOUT:
        m_app->OnAppAbout();
        break;
    case ID_SYSTEM_SETTING:
        m_app->OnSettings();
        break;
    case ID_VIEW_TOOLBAR:
        m_toolbar->setVisible(!m_toolbar->isVisibleTo(this));
        m_commandBars.toolbarVisible = m_toolbar->isVisibleTo(this);
        break;
    case ID_VIEW_STATUS_BAR:
        statusBar()->setVisible(!statusBar()->isVisibleTo(this));
        break;
    case ID_CUSTOMIZE:
        customize();
        break;
    default:
        break;
    }
    updateChecks();
}

QMenu* CMainFrame::createPopupMenu()
{
    // The command bars' context menu: the toolbar and the customize command.
    auto* menu = new QMenu(this);
    QAction* bar = menu->addAction(m_toolbar->windowTitle(), this, [this] { onCommand(ID_VIEW_TOOLBAR); });
    bar->setCheckable(true);
    bar->setChecked(m_toolbar->isVisibleTo(this));
    menu->addSeparator();
    menu->addAction(text("IDS_CUSTOMIZE_MENU"), this, [this] { onCommand(ID_CUSTOMIZE); });
    return menu;
}

void CMainFrame::customize()
{
    std::map<UINT, QString> shortcuts = qor::effectiveShortcuts(m_commandBars);
    CCustomizeDialog dialog(m_menuResource.get(), shortcuts, this);
    if (dialog.exec() != QDialog::Accepted) return;
    m_commandBars.shortcuts = dialog.shortcuts();
    applyShortcuts();
}

void CMainFrame::saveBarsAndLayout()
{
    m_commandBars.toolbarVisible = m_toolbar->isVisibleTo(this);
    QSettings profile(m_app->environment().profilePath, QSettings::IniFormat);
    profile.setValue(QLatin1String(qor::kProfileCommandBars), qor::encodeCommandBars(m_commandBars));
    profile.setValue(QLatin1String(qor::kProfileNormalLayout), m_panes->saveLayout());
}

void CMainFrame::closeEvent(QCloseEvent* e)
{
    CloseHooks hooks;
    hooks.action = m_actionSource ? m_actionSource() : nullptr;
    hooks.save = [this] { return m_app->OnFileSave(); };
    hooks.logOut = [this] {
        m_components->events().OnLoginChanged(text("ID_MAINMENU_LOGIN"), text("ID_MENU_LOGIN"), FALSE);
    };
    if (RunCloseSequence(*m_components, hooks) != CloseOutcome::GoAhead) {
        e->ignore();
        return;
    }
    saveBarsAndLayout();
    setProperty(windowMark(), QVariant());
    QMainWindow::closeEvent(e);
}
