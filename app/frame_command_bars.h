// The main frame's command bars: the command items of the menu bar and the "Standard" toolbar,
// wired to the frame's command handler; their shortcuts (table 80 and the user's own, set in
// the customize dialog); the toolbar's context menu; the state saved as "CommandBars".
// User-interface thread.
#pragma once

#include "app/command_bars.h"
#include "app/menu_relabel.h"
#include "common/qor_types.h"

#include <QList>
#include <QObject>

#include <functional>
#include <map>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;

class FrameCommandBars : public QObject
{
    Q_OBJECT

public:
    using CommandHandler = std::function<void(UINT command)>;
    // Commands without a handler stay disabled.
    using HandledCheck = std::function<bool(UINT command)>;

    FrameCommandBars(QMainWindow* frame, CommandHandler onCommand, HandledCheck handled);

    // Wires every command item of the menu (submenus included).
    void wireMenu(QMenu* menu);
    // Adds the toolbar at the top; its images are the resource library's icons of the commands.
    void createToolbar();
    QToolBar* toolbar() const { return m_toolbar; }
    // The menu items and toolbar buttons of a command.
    QList<QAction*> commandActions(UINT command) const;
    void setChecked(UINT command, bool checked);

    // "CommandBars" as saved; bytes that are no such state leave the defaults.
    void load(const QByteArray& state);
    QByteArray save() const;
    // The View command: shows or hides the toolbar.
    void toggleToolbar();

    // The toolbar's captions; always set (a name without a text empties the caption).
    void relabel(const qor::TextLookup& text);
    // The context menu of the bars: the toolbar and "Customize..." (command 35001).
    QMenu* createPopupMenu(QWidget* parent);
    // The customize dialog over the commands of menu, modal; OK applies its shortcuts.
    void customize(QMenu* menu);

signals:
    void toolbarShownChanged();

private:
    void addCommand(QAction* action, UINT command);
    void applyShortcuts();

    QMainWindow* m_frame;
    CommandHandler m_onCommand;
    HandledCheck m_handled;
    QToolBar* m_toolbar = nullptr;
    qor::CommandBarsState m_state;
    std::map<UINT, QList<QAction*>> m_commands;
};
