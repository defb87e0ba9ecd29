// The main frame's command bars: the menu bar and the "Standard" toolbar, built from the bars'
// layout (as shipped: menu 80 and toolbar 80; or as the user arranged them in the customize
// sheet) and wired to the frame's command handler; their shortcuts (table 80 and the user's
// own), the toolbar's options, the bars' context menu, the customize sheet with the bars'
// customize mode, and the state saved as "CommandBars".
//
// The menu resource stays the catalogue of commands and built-in popups: captions are set on
// its actions (by position, as the resource has them), and the bars show the same actions, so a
// caption follows its command wherever the user put it.
// User-interface thread.
#pragma once

#include "app/command_bars.h"
#include "app/customize_pages.h"
#include "app/menu_relabel.h"
#include "common/qor_types.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

class BarCustomizer;
class CCustomizeDialog;
class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QToolBar;

class FrameCommandBars : public QObject
{
    Q_OBJECT

public:
    using CommandHandler = std::function<void(UINT command)>;
    // Commands without a handler stay disabled.
    using HandledCheck = std::function<bool(UINT command)>;

    FrameCommandBars(QMainWindow* frame, CommandHandler onCommand, HandledCheck handled);
    ~FrameCommandBars() override;

    // The menu resource (kept by the caller for the bars' life): wires every command item
    // (submenus included) and numbers its popups.
    void wireMenu(QMenu* menu);
    // Adds the toolbar at the top; its images are the resource library's icons of the commands.
    void createToolbar();
    QToolBar* toolbar() const { return m_toolbar; }
    QMenuBar* menuBar() const;
    QMainWindow* frame() const { return m_frame; }
    // The menu item and the toolbar button of a command (whether or not the bars show them).
    QList<QAction*> commandActions(UINT command) const;
    void setChecked(UINT command, bool checked);

    // "CommandBars" as saved; bytes that are no such state leave the defaults. Builds the bars.
    void load(const QByteArray& state);
    QByteArray save() const;
    // The View command: shows or hides the toolbar.
    void toggleToolbar();

    // The toolbar's captions of toolbar 80's commands; always set (a name without a text
    // empties the caption). Other commands' buttons show their menu item's caption.
    void relabel(const qor::TextLookup& text);
    // The context menu of the bars: the toolbar and "Customize..." (command 35001).
    QMenu* createPopupMenu(QWidget* parent);
    // Opens the customize sheet over the commands of menu and returns; while it is open the
    // bars are in customize mode and the rest of the frame takes no input. OK keeps what the
    // sheet changed and applies its shortcuts; Cancel puts the bars and options back.
    void customize(QMenu* menu);
    bool customizing() const;
    CCustomizeDialog* sheet() const;
    // The bars' customize mode while the sheet is open.
    BarCustomizer* customizer() const { return m_customizer.get(); }

    // The layout the bars show, and the shipped one.
    const qor::BarLayout& layout() const;
    const qor::BarLayout& shippedLayout() const { return m_shipped; }
    void setLayout(const qor::BarLayout& layout);
    const qor::BarOptions& options() const { return m_state.options; }
    void setOptions(const qor::BarOptions& options);

    // For the customize mode: the menu at a menu-bar position, the actions that show the
    // controls of the toolbar and of a menu (in layout order), and how a control looks.
    QMenu* barMenu(int position) const;
    int barMenuPosition(const QMenu* menu) const;
    QList<QAction*> toolbarControls() const;
    QList<QAction*> menuControls(int position) const;
    QString controlCaption(const qor::BarControl& control) const;
    QIcon controlIcon(const qor::BarControl& control) const;
    QString newMenuCaption() const;

signals:
    void toolbarShownChanged();
    // A menu of the bars is about to show (the frame fills in the recent files).
    void menuAboutToShow(QMenu* menu);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addCommand(QAction* action, UINT command);
    void numberPopups(QMenu* menu);
    qor::BarControl shippedControl(QAction* action);
    void rebuild();
    void fillMenu(QMenu* menu, const qor::BarControl& popup);
    void syncCaptions();
    void applyOptions();
    void applyShortcuts();
    void updateToolTips();
    std::vector<qor::PaletteCategory> palette() const;
    void endCustomize(bool keep);
    void askReset();
    QString toolkitText(const char* name, UINT stringId) const;

    QMainWindow* m_frame;
    CommandHandler m_onCommand;
    HandledCheck m_handled;
    QMenu* m_catalogue = nullptr;
    QToolBar* m_toolbar = nullptr;
    qor::CommandBarsState m_state;
    qor::BarLayout m_shipped;
    std::set<UINT> m_commandIds;
    std::map<UINT, QAction*> m_menuActions;
    std::map<UINT, QAction*> m_toolbarActions;
    std::map<UINT, QString> m_toolbarKeyTexts; // toolbar 80's captions
    std::vector<QMenu*> m_builtinPopups;       // the resource's popups by number
    std::vector<QMenu*> m_barMenus;            // the menus on the menu bar, by position
    std::map<const QMenu*, QList<QAction*>> m_menuControls;
    QList<QAction*> m_toolbarSeparators;
    QPointer<CCustomizeDialog> m_sheet;
    std::unique_ptr<BarCustomizer> m_customizer;
    qor::CommandBarsState m_beforeCustomize;
};
