#include "app/frame_command_bars.h"

#include "app/customize_dialog.h"
#include "platform/uibase/language.h"
#include "platform/uibase/resources.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>

namespace
{
constexpr UINT kCustomize = 35001;
}

FrameCommandBars::FrameCommandBars(QMainWindow* frame, CommandHandler onCommand, HandledCheck handled)
    : QObject(frame), m_frame(frame), m_onCommand(std::move(onCommand)), m_handled(std::move(handled))
{
}

void FrameCommandBars::addCommand(QAction* action, UINT command)
{
    action->setEnabled(m_handled(command));
    m_commands[command] << action;
    connect(action, &QAction::triggered, this, [this, command] { m_onCommand(command); });
}

void FrameCommandBars::wireMenu(QMenu* menu)
{
    for (QAction* a : menu->actions()) {
        if (QMenu* sub = a->menu())
            wireMenu(sub);
        else if (const UINT id = qor::menuCommandId(a))
            addCommand(a, id);
    }
}

void FrameCommandBars::createToolbar()
{
    m_toolbar = new QToolBar(QLatin1String(qor::kToolbarName), m_frame);
    m_toolbar->setObjectName(QLatin1String(qor::kToolbarName));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setIconSize(qor::kToolbarImageSize);
    for (const qor::ToolbarButton& b : qor::kToolbar80) {
        if (b.groupStart) m_toolbar->addSeparator();
        QAction* a = m_toolbar->addAction(qor::loadIcon(b.command), QString());
        a->setData(b.command);
        addCommand(a, b.command);
    }
    m_frame->addToolBar(Qt::TopToolBarArea, m_toolbar);
    connect(m_toolbar, &QToolBar::visibilityChanged, this, &FrameCommandBars::toolbarShownChanged);
}

QList<QAction*> FrameCommandBars::commandActions(UINT command) const
{
    auto it = m_commands.find(command);
    return it == m_commands.end() ? QList<QAction*>() : it->second;
}

void FrameCommandBars::setChecked(UINT command, bool checked)
{
    for (QAction* a : commandActions(command)) {
        a->setCheckable(true);
        a->setChecked(checked);
    }
}

void FrameCommandBars::load(const QByteArray& state)
{
    if (auto loaded = qor::decodeCommandBars(state)) m_state = *loaded;
    m_toolbar->setVisible(m_state.toolbarVisible);
    applyShortcuts();
}

QByteArray FrameCommandBars::save() const
{
    qor::CommandBarsState state = m_state;
    state.toolbarVisible = m_toolbar->isVisibleTo(m_frame);
    return qor::encodeCommandBars(state);
}

void FrameCommandBars::toggleToolbar()
{
    m_toolbar->setVisible(!m_toolbar->isVisibleTo(m_frame));
    m_state.toolbarVisible = m_toolbar->isVisibleTo(m_frame);
    emit toolbarShownChanged();
}

void FrameCommandBars::applyShortcuts()
{
    const std::map<UINT, QString> shortcuts = qor::effectiveShortcuts(m_state);
    for (const auto& [id, actions] : m_commands) {
        auto it = shortcuts.find(id);
        const QKeySequence keys = it == shortcuts.end() ? QKeySequence() : QKeySequence(it->second);
        // The menu item carries the shortcut; a second copy on the button would make it
        // ambiguous.
        for (QAction* a : actions)
            if (a->parent() != m_toolbar) a->setShortcut(keys);
    }
}

void FrameCommandBars::relabel(const qor::TextLookup& text)
{
    qor::RelabelToolbar(m_toolbar->actions(), text);
}

QMenu* FrameCommandBars::createPopupMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    QAction* bar = menu->addAction(m_toolbar->windowTitle(), this, &FrameCommandBars::toggleToolbar);
    bar->setCheckable(true);
    bar->setChecked(m_toolbar->isVisibleTo(m_frame));
    menu->addSeparator();
    menu->addAction(language_loadstringa("IDS_CUSTOMIZE_MENU"), this, [this] { m_onCommand(kCustomize); });
    return menu;
}

void FrameCommandBars::customize(QMenu* menu)
{
    CCustomizeDialog dialog(menu, qor::effectiveShortcuts(m_state), m_frame);
    if (dialog.exec() != QDialog::Accepted) return;
    m_state.shortcuts = dialog.shortcuts();
    applyShortcuts();
}
