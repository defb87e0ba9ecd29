/*
 * Shows a layout description as the frame's menu bar and toolbar, and carries the user's changes
 * to them. wireMenu comes first: it collects commands, numbers popups and records the shipped
 * menus. createToolbar then makes a button action for each known command, and load needs the
 * toolbar to exist. A new layout is stored in m_state and placed by rebuild, which also refreshes
 * options and captions. While m_state has no layout, the shipped one counts. customize copies
 * m_state first, so that a cancelled sheet can put layout and options back.
 */
#include "app/frame_command_bars.h"

#include "app/bar_customizer.h"
#include "app/customize_dialog.h"
#include "uibase/language.h"
#include "uibase/message_box.h"
#include "uibase/resources.h"

#include <QAction>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QToolBar>

namespace
{
constexpr UINT kCustomize = 35001;
// The toolkit's own captions of the commands page's last three categories.
constexpr UINT kAllCommandsText = 9169, kBuiltinMenusText = 9174, kNewMenuText = 9162;

Qt::ToolButtonStyle buttonStyle(qor::ToolbarText text)
{
    switch (text) {
    case qor::ToolbarText::BesideIcon:
        return Qt::ToolButtonTextBesideIcon;
    case qor::ToolbarText::IconOnly:
        return Qt::ToolButtonIconOnly;
    case qor::ToolbarText::TextOnly:
        return Qt::ToolButtonTextOnly;
    // Leaving the switch gives this case the same style as a value outside the enumeration.
    case qor::ToolbarText::BelowIcon:
        break;
    }
    return Qt::ToolButtonTextUnderIcon;
}

// The image at its own size and at twice that, for the large icons.
QIcon toolbarIcon(UINT command)
{
    const QIcon icon = qor::loadIcon(command);
    if (icon.isNull()) return icon;
    const QPixmap image = icon.pixmap(qor::kToolbarImageSize);
    QIcon both;
    both.addPixmap(image);
    // QIcon does not enlarge a pixmap beyond its own size, so the large icons need this second
    // image.
    both.addPixmap(image.scaled(qor::kToolbarImageSize * 2, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return both;
}

// A tooltip's text: the caption without mnemonic and trailing dots.
QString tipText(const QString& caption)
{
    QString tip = qor::plainCaption(caption);
    // "Open..." loses its dots one at a time; 0x2026 is the ellipsis written as a single
    // character.
    while (tip.endsWith(QLatin1Char('.')) || tip.endsWith(QChar(0x2026)))
        tip.chop(1);
    return tip;
}
} // namespace

FrameCommandBars::FrameCommandBars(QMainWindow* frame, CommandHandler onCommand, HandledCheck handled)
    : QObject(frame), m_frame(frame), m_onCommand(std::move(onCommand)), m_handled(std::move(handled))
{
}

FrameCommandBars::~FrameCommandBars()
{
    // The customizer was built with a reference to this object, so it goes before any member does.
    m_customizer.reset();
}

QMenuBar* FrameCommandBars::menuBar() const
{
    return m_frame->menuBar();
}

void FrameCommandBars::addCommand(QAction* action, UINT command)
{
    // The check is asked once for each action, at wiring time.
    action->setEnabled(m_handled(command));
    // The set collected here decides which buttons createToolbar makes and which commands load
    // accepts as known.
    m_commandIds.insert(command);
    connect(action, &QAction::triggered, this, [this, command] {
        // The sheet's customize mode places commands; it does not run them.
        if (!customizing()) m_onCommand(command);
    });
}

void FrameCommandBars::numberPopups(QMenu* menu)
{
    for (QAction* a : menu->actions()) {
        if (QMenu* sub = a->menu()) {
            // Numbers run depth first, a parent before its children: if the first menu holds one
            // submenu, they are 0 and 1, and the second menu is 2. Layout controls name built-in
            // popups by these numbers, so the order of the resource matters.
            m_builtinPopups.push_back(sub);
            connect(a, &QAction::changed, this, &FrameCommandBars::syncCaptions);
            numberPopups(sub);
        } else if (const UINT id = qor::menuCommandId(a)) {
            // If a command occurs twice in the resource, its first item stands for it and later
            // ones are not wired.
            if (m_menuActions.count(id)) continue;
            m_menuActions[id] = a;
            addCommand(a, id);
            connect(a, &QAction::changed, this, &FrameCommandBars::syncCaptions);
            // The frame holds every command, so that its shortcut works wherever it is placed.
            m_frame->addAction(a);
        }
    }
}

qor::BarControl FrameCommandBars::shippedControl(QAction* action)
{
    QMenu* popup = action->menu();
    qor::BarControl control;
    // The popup's place in m_builtinPopups is its number, so numberPopups must have run over the
    // whole menu before.
    control.popup =
        int(std::find(m_builtinPopups.begin(), m_builtinPopups.end(), popup) - m_builtinPopups.begin());
    bool group = false;
    for (QAction* a : popup->actions()) {
        if (a->isSeparator()) {
            group = true;
            continue;
        }
        qor::BarControl item =
            a->menu() ? shippedControl(a) : qor::BarControl::ofCommand(qor::menuCommandId(a));
        if (item.isPopup() || item.command != 0) {
            // A separator ahead of the first kept item starts no group, so a menu never opens with
            // a line.
            item.beginGroup = group && !control.items.empty();
            control.items.push_back(std::move(item));
        }
        group = false;
    }
    return control;
}

void FrameCommandBars::wireMenu(QMenu* menu)
{
    m_catalogue = menu;
    numberPopups(menu);
    m_shipped.menuBar.clear();
    for (QAction* a : menu->actions())
        if (a->menu()) m_shipped.menuBar.push_back(shippedControl(a));
}

void FrameCommandBars::createToolbar()
{
    m_toolbar = new QToolBar(QLatin1String(qor::kToolbarName), m_frame);
    m_toolbar->setObjectName(QLatin1String(qor::kToolbarName));
    m_shipped.toolbar.clear();
    for (const qor::ToolbarButton& b : qor::kToolbar80) {
        qor::BarControl c = qor::BarControl::ofCommand(b.command);
        c.beginGroup = b.groupStart;
        m_shipped.toolbar.push_back(c);
        m_commandIds.insert(b.command);
        // The empty entry marks the command as one with a toolbar text of its own; its button has
        // no caption until relabel supplies one.
        m_toolbarKeyTexts[b.command] = QString();
    }
    // A button for every command, so that any of them can be placed on the toolbar.
    for (UINT id : std::set<UINT>(m_commandIds)) {
        auto* a = new QAction(toolbarIcon(id), QString(), this);
        a->setData(id);
        m_toolbarActions[id] = a;
        // This inserts the id into m_commandIds again; the loop walks a copy, so the set it reads
        // does not change.
        addCommand(a, id);
    }
    m_frame->addToolBar(Qt::TopToolBarArea, m_toolbar);
    connect(m_toolbar, &QToolBar::visibilityChanged, this, &FrameCommandBars::toolbarShownChanged);
    rebuild();
    applyOptions();
}

QList<QAction*> FrameCommandBars::commandActions(UINT command) const
{
    QList<QAction*> actions;
    if (auto it = m_menuActions.find(command); it != m_menuActions.end()) actions << it->second;
    if (auto it = m_toolbarActions.find(command); it != m_toolbarActions.end()) actions << it->second;
    return actions;
}

void FrameCommandBars::setChecked(UINT command, bool checked)
{
    for (QAction* a : commandActions(command)) {
        // The check state shows only on a checkable action, and menu item and button are kept
        // alike.
        a->setCheckable(true);
        a->setChecked(checked);
    }
}

void FrameCommandBars::load(const QByteArray& state)
{
    if (auto loaded = qor::decodeCommandBars(state)) m_state = *loaded;
    // This has to come before rebuild, which looks up commands with at() and would throw for one
    // that has no action.
    if (m_state.layout) qor::sanitizeLayout(*m_state.layout, m_commandIds, int(m_builtinPopups.size()));
    rebuild();
    m_toolbar->setVisible(m_state.toolbarVisible);
    applyShortcuts();
    applyOptions();
}

QByteArray FrameCommandBars::save() const
{
    qor::CommandBarsState state = m_state;
    // isVisibleTo leaves the frame's own visibility out of account, so a toolbar that is switched
    // on is saved as visible even while the frame is hidden.
    state.toolbarVisible = m_toolbar->isVisibleTo(m_frame);
    return qor::encodeCommandBars(state);
}

void FrameCommandBars::toggleToolbar()
{
    m_toolbar->setVisible(!m_toolbar->isVisibleTo(m_frame));
    m_state.toolbarVisible = m_toolbar->isVisibleTo(m_frame);
    // visibilityChanged is connected to this signal too, so listeners can hear of one toggle
    // twice.
    emit toolbarShownChanged();
}

const qor::BarLayout& FrameCommandBars::layout() const
{
    return m_state.layout ? *m_state.layout : m_shipped;
}

void FrameCommandBars::setLayout(const qor::BarLayout& layout)
{
    // A layout equal to the shipped one is stored as none, which makes layout() return m_shipped
    // again.
    if (layout == m_shipped)
        m_state.layout.reset();
    else
        m_state.layout = layout;
    rebuild();
}

void FrameCommandBars::setOptions(const qor::BarOptions& options)
{
    m_state.options = options;
    applyOptions();
}

void FrameCommandBars::rebuild()
{
    const qor::BarLayout& l = layout();
    // The buttons that stay in place keep their widgets.
    QList<QAction*> wanted;
    int separators = 0;
    for (size_t i = 0; i < l.toolbar.size(); ++i) {
        // A group mark on the first control is ignored, so the toolbar does not begin with a
        // separator.
        if (l.toolbar[i].beginGroup && i > 0) {
            // Separator actions are reused in order; a new one is made only when the layout has
            // more groups than before.
            if (separators == m_toolbarSeparators.size()) {
                auto* separator = new QAction(this);
                separator->setSeparator(true);
                m_toolbarSeparators << separator;
            }
            wanted << m_toolbarSeparators[separators++];
        }
        wanted << m_toolbarActions.at(l.toolbar[i].command);
    }
    // Compares place by place and changes only what differs. With A B C shown and A C B wanted,
    // place 1 differs, so C is moved in front of B and A keeps its widget. Past the end, value(i)
    // is null and insertAction appends.
    for (int i = 0; i < wanted.size(); ++i)
        if (m_toolbar->actions().value(i) != wanted[i])
            m_toolbar->insertAction(m_toolbar->actions().value(i), wanted[i]);
    // What now stands behind the wanted actions is surplus; mid() returns a copy, so removing
    // inside the loop is allowed.
    for (QAction* a : m_toolbar->actions().mid(wanted.size()))
        m_toolbar->removeAction(a);
    // The unused separators have just left the toolbar and can be deleted.
    while (m_toolbarSeparators.size() > separators)
        delete m_toolbarSeparators.takeLast();
    // A newly inserted action has a new button, so the filter is installed after every rebuild. On
    // a button that has it already, Qt only moves it to the front, so no event is filtered twice.
    for (QAction* a : m_toolbar->actions())
        if (QWidget* button = m_toolbar->widgetForAction(a)) button->installEventFilter(this);

    std::vector<QMenu*> menus;
    for (size_t i = 0; i < l.menuBar.size(); ++i) {
        // Menu objects are reused by position, whatever they showed before: going from three menus
        // to two refills the first two and drops the third.
        if (i < m_barMenus.size()) {
            menus.push_back(m_barMenus[i]);
            continue;
        }
        auto* menu = new QMenu(menuBar());
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { emit menuAboutToShow(menu); });
        menus.push_back(menu);
    }
    for (size_t i = l.menuBar.size(); i < m_barMenus.size(); ++i) {
        menuBar()->removeAction(m_barMenus[i]->menuAction());
        m_menuControls.erase(m_barMenus[i]);
        // Deletion waits for the event loop, so an event that the menu is still handling can
        // finish.
        m_barMenus[i]->deleteLater();
    }
    m_barMenus = menus;
    QList<QAction*> titles;
    for (size_t i = 0; i < menus.size(); ++i) {
        fillMenu(menus[i], l.menuBar[i]);
        titles << menus[i]->menuAction();
    }
    // The lists hold actions, not texts, so a change inside the menus leaves the menu bar itself
    // alone.
    if (menuBar()->actions() != titles) {
        for (QAction* a : menuBar()->actions())
            menuBar()->removeAction(a);
        menuBar()->addActions(titles);
    }
    // The toolbar's minimum size depends on whether the new layout has buttons, so the options are
    // applied again.
    applyOptions();
    // New menus were created without a title and get it only here.
    syncCaptions();
}

void FrameCommandBars::fillMenu(QMenu* menu, const qor::BarControl& popup)
{
    for (QMenu* sub : menu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) {
        // The map is keyed by the menu's address, so the entry must go before the menu does.
        m_menuControls.erase(sub);
        delete sub;
    }
    // Separators and the recent files' entries belong to the menu and go with it.
    menu->clear();
    QList<QAction*> controls;
    for (size_t k = 0; k < popup.items.size(); ++k) {
        const qor::BarControl& c = popup.items[k];
        if (c.beginGroup && k > 0) menu->addSeparator();
        if (!c.isPopup()) {
            // The bars show the very action held in m_menuActions, so its shortcut, check mark and
            // enabled state come with it.
            QAction* a = m_menuActions.at(c.command);
            menu->addAction(a);
            controls << a;
            continue;
        }
        auto* sub = new QMenu(menu);
        connect(sub, &QMenu::aboutToShow, this, [this, sub] { emit menuAboutToShow(sub); });
        fillMenu(sub, c);
        menu->addMenu(sub);
        controls << sub->menuAction();
    }
    // Separators are not in this list, so entry k belongs to popup.items[k]; syncCaptions relies
    // on that match.
    m_menuControls[menu] = controls;
    // A menu refilled while open has just lost its recent files, and the signal lets the frame add
    // them again.
    if (menu->isVisible()) emit menuAboutToShow(menu);
}

QMenu* FrameCommandBars::barMenu(int position) const
{
    return position >= 0 && position < int(m_barMenus.size()) ? m_barMenus[size_t(position)] : nullptr;
}

int FrameCommandBars::barMenuPosition(const QMenu* menu) const
{
    const auto it = std::find(m_barMenus.begin(), m_barMenus.end(), menu);
    return it == m_barMenus.end() ? -1 : int(it - m_barMenus.begin());
}

QList<QAction*> FrameCommandBars::toolbarControls() const
{
    QList<QAction*> controls;
    for (QAction* a : m_toolbar->actions())
        if (!a->isSeparator()) controls << a;
    return controls;
}

QList<QAction*> FrameCommandBars::menuControls(int position) const
{
    // A position off the menu bar gives a null menu, which has no entry, and so an empty list.
    const auto it = m_menuControls.find(barMenu(position));
    return it == m_menuControls.end() ? QList<QAction*>() : it->second;
}

QString FrameCommandBars::toolkitText(const char* name, UINT stringId) const
{
    const QString text = language_loadstringa(name);
    // The resource string is used only when the language has no text for the name.
    return text.isEmpty() ? qor::loadString(stringId) : text;
}

QString FrameCommandBars::newMenuCaption() const
{
    return toolkitText("IDS_CUSTOMIZE_NEW_MENU", kNewMenuText);
}

QString FrameCommandBars::controlCaption(const qor::BarControl& control) const
{
    if (!control.isPopup()) {
        const auto it = m_menuActions.find(control.command);
        return it == m_menuActions.end() ? QString() : qor::plainCaption(it->second->text());
    }
    // The control's own caption comes before its popup number, so a renamed built-in menu keeps
    // the user's text.
    if (!control.caption.isEmpty()) return control.caption;
    if (control.popup == qor::kUserPopup) return newMenuCaption();
    // A number outside the known popups gives an empty caption instead of an access past the list.
    if (control.popup < 0 || control.popup >= int(m_builtinPopups.size())) return QString();
    return m_builtinPopups[size_t(control.popup)]->menuAction()->text();
}

QIcon FrameCommandBars::controlIcon(const qor::BarControl& control) const
{
    return control.isPopup() ? QIcon() : qor::loadIcon(control.command);
}

void FrameCommandBars::syncCaptions()
{
    // Menu titles keep their mnemonic; the user's captions are shown as typed.
    const std::function<void(QMenu*, const qor::BarControl&)> title = [&](QMenu* menu,
                                                                          const qor::BarControl& popup) {
        const QString caption = controlCaption(popup);
        // This also runs when a catalogue action changes its check mark or shortcut, so a text
        // that is already right is not set again.
        if (menu->title() != caption) menu->setTitle(caption);
        const QList<QAction*> controls = m_menuControls[menu];
        for (size_t k = 0; k < popup.items.size() && int(k) < controls.size(); ++k)
            if (popup.items[k].isPopup() && controls[int(k)]->menu())
                title(controls[int(k)]->menu(), popup.items[k]);
    };
    const qor::BarLayout& l = layout();
    for (size_t i = 0; i < l.menuBar.size() && i < m_barMenus.size(); ++i)
        title(m_barMenus[i], l.menuBar[i]);
    for (const auto& [id, a] : m_toolbarActions) {
        const auto key = m_toolbarKeyTexts.find(id);
        const QString caption =
            key != m_toolbarKeyTexts.end() ? key->second : controlCaption(qor::BarControl::ofCommand(id));
        if (a->text() != caption) a->setText(caption);
    }
    updateToolTips();
}

void FrameCommandBars::applyOptions()
{
    const qor::BarOptions& o = m_state.options;
    m_toolbar->setIconSize(qor::toolbarIconSize(o));
    m_toolbar->setToolButtonStyle(buttonStyle(o.text));
    // An empty toolbar keeps a place to drop commands on.
    const QSize empty(qor::toolbarIconSize(o).width() * 2, qor::toolbarIconSize(o).height());
    // A size of 0 by 0 takes the minimum back once the toolbar has a button.
    m_toolbar->setMinimumSize(layout().toolbar.empty() ? empty : QSize(0, 0));
    updateToolTips();
}

void FrameCommandBars::applyShortcuts()
{
    const std::map<UINT, QString> shortcuts = qor::effectiveShortcuts(m_state);
    // The menu item carries the shortcut; a second copy on the button would make it ambiguous.
    for (const auto& [id, a] : m_menuActions) {
        auto it = shortcuts.find(id);
        // A command without an entry has its shortcut cleared, so a key that is no longer assigned
        // stops working.
        a->setShortcut(it == shortcuts.end() ? QKeySequence() : QKeySequence(it->second));
    }
    updateToolTips();
}

void FrameCommandBars::updateToolTips()
{
    for (const auto& [id, a] : m_toolbarActions) {
        QString tip;
        const auto menu = m_menuActions.find(id);
        // The keys are read from the menu item because the button's action has none.
        const QKeySequence keys = menu == m_menuActions.end() ? QKeySequence() : menu->second->shortcut();
        // "Save..." with Ctrl+S gives "Save (Ctrl+S)". Otherwise the tip stays empty, and QAction
        // falls back to its own text.
        if (m_state.options.shortcutsInTips && !keys.isEmpty())
            tip = QStringLiteral("%1 (%2)").arg(tipText(a->text()), keys.toString(QKeySequence::NativeText));
        a->setToolTip(tip);
    }
}

bool FrameCommandBars::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true swallows the event, so no tip appears; the filter acts only on widgets inside
    // the toolbar.
    if (event->type() == QEvent::ToolTip && !m_state.options.screenTips &&
        m_toolbar->isAncestorOf(qobject_cast<QWidget*>(watched)))
        return true;
    return QObject::eventFilter(watched, event);
}

void FrameCommandBars::relabel(const qor::TextLookup& text)
{
    for (const qor::ToolbarButton& b : qor::kToolbar80)
        m_toolbarKeyTexts[b.command] = text(QString::fromLatin1(b.textKey));
    // The texts have only been stored so far; this puts them on the buttons.
    syncCaptions();
}

QMenu* FrameCommandBars::createPopupMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    QAction* bar = menu->addAction(m_toolbar->windowTitle(), this, &FrameCommandBars::toggleToolbar);
    bar->setCheckable(true);
    bar->setChecked(m_toolbar->isVisibleTo(m_frame));
    menu->addSeparator();
    // This entry calls the handler directly, without the customize-mode test that addCommand puts
    // in front of commands.
    menu->addAction(language_loadstringa("IDS_CUSTOMIZE_MENU"), this, [this] { m_onCommand(kCustomize); });
    return menu;
}

std::vector<qor::PaletteCategory> FrameCommandBars::palette() const
{
    std::vector<qor::PaletteCategory> palette;
    const auto caption = [this](const qor::BarControl& c) { return controlCaption(c); };
    // The categories come from the shipped layout, not the current one, so a command that was
    // taken off the bars can still be found.
    for (const qor::CommandCategory& category :
         qor::commandCategories(m_shipped, caption, {qor::kRecentFilesCommand})) {
        qor::PaletteCategory entry;
        switch (category.kind) {
        case qor::CategoryKind::Menu:
            // A temporary control with only the popup number set lets controlCaption look up the
            // title.
            entry.caption =
                qor::plainCaption(controlCaption(qor::BarControl{0, category.popup, {}, false, {}}));
            break;
        case qor::CategoryKind::AllCommands:
            entry.caption = toolkitText("IDS_CUSTOMIZE_ALL_COMMANDS", kAllCommandsText);
            break;
        case qor::CategoryKind::BuiltinMenus:
            entry.caption = toolkitText("IDS_CUSTOMIZE_BUILTIN_MENUS", kBuiltinMenusText);
            break;
        case qor::CategoryKind::NewMenu:
            entry.caption = newMenuCaption();
            break;
        }
        for (const qor::BarControl& c : category.controls)
            entry.entries.push_back({controlIcon(c), qor::plainCaption(controlCaption(c)), c});
        palette.push_back(std::move(entry));
    }
    return palette;
}

void FrameCommandBars::customize(QMenu* menu)
{
    // A second call only brings the open sheet forward, so m_beforeCustomize keeps the state from
    // before its first change.
    if (m_sheet) {
        m_sheet->raise();
        m_sheet->activateWindow();
        return;
    }
    m_beforeCustomize = m_state;
    auto* sheet =
        new CCustomizeDialog(menu, qor::effectiveShortcuts(m_state), m_state.options, palette(), m_frame);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // The flags are set before show(), because changing them hides a window that is already
    // visible.
    sheet->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    m_sheet = sheet;
    m_customizer = std::make_unique<BarCustomizer>(*this, sheet);
    // Options take effect at once while the sheet is open; shortcuts wait for OK.
    connect(sheet->optionsPage(), &CustomizeOptionsPage::optionsChanged, this, &FrameCommandBars::setOptions);
    connect(sheet->commandsPage(), &CustomizeCommandsPage::resetRequested, this, &FrameCommandBars::askReset);
    connect(sheet, &QDialog::finished, this,
            [this](int result) { endCustomize(result == QDialog::Accepted); });
    sheet->show();
}

bool FrameCommandBars::customizing() const
{
    return !m_sheet.isNull();
}

CCustomizeDialog* FrameCommandBars::sheet() const
{
    return m_sheet.data();
}

void FrameCommandBars::endCustomize(bool keep)
{
    // The customize mode ends first, so it is no longer active when the bars are rebuilt.
    m_customizer.reset();
    if (keep) {
        m_state.shortcuts = m_sheet->shortcuts();
        applyShortcuts();
    } else {
        // Only layout and options go back. Shortcuts were not yet touched, and a toolbar shown or
        // hidden meanwhile stays that way.
        m_state.layout = m_beforeCustomize.layout;
        m_state.options = m_beforeCustomize.options;
        rebuild();
    }
    // The sheet still exists while its finished signal is handled, so its shortcuts could be read
    // above. Clearing the pointer ends customizing() at once, and commands run again.
    m_sheet = nullptr;
}

void FrameCommandBars::askReset()
{
    const int answer = qor::MessageBox(m_sheet, language_loadstringa("IDS_CUSTOMIZE_RESET_ASK"), QString(),
                                       MB_YESNO | MB_ICONQUESTION);
    // The reset is a layout change like others made in the sheet: Cancel still undoes it, and
    // options and shortcuts are not reset.
    if (answer == IDYES) setLayout(m_shipped);
}
