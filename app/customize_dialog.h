// The command bars' customize sheet (command 35001). Keyboard page: the commands of the main
// menu by their menu, each with its keyboard shortcut, which the user changes by typing a new
// one (OK applies them). Options page: the toolbar's options, applied as they change. Commands
// page: what can be dragged onto the bars (bar_customizer.h), and the reset of the bars.
// User-interface thread.
#pragma once

#include "app/customize_pages.h"
#include "common/qor_types.h"

#include <QDialog>
#include <QString>

#include <map>
#include <vector>

class QKeySequenceEdit;
class QMenu;
class QTabWidget;
class QTreeWidget;

namespace qor
{
struct MenuCommand {
    QString category; // the caption of its top-level menu
    QString caption;
    UINT command;
};
// The commands of a menu bar's popups (submenus included), in menu order, without the recent
// files' placeholder; captions without their mnemonic marks.
std::vector<MenuCommand> menuCommands(QMenu* menu);
} // namespace qor

class CCustomizeDialog : public QDialog
{
    Q_OBJECT

public:
    // shortcuts: command id -> the portable text of its current shortcut.
    CCustomizeDialog(QMenu* menu, std::map<UINT, QString> shortcuts, const qor::BarOptions& options,
                     std::vector<qor::PaletteCategory> palette, QWidget* parent = nullptr);

    QTabWidget* pages() const { return m_pages; }
    CustomizeOptionsPage* optionsPage() const { return m_options; }
    CustomizeCommandsPage* commandsPage() const { return m_commands; }

    // Every command of the menu with its shortcut (empty: none).
    const std::map<UINT, QString>& shortcuts() const { return m_shortcuts; }

    QTreeWidget* commandTree() const { return m_tree; }
    QKeySequenceEdit* editorOf(UINT command) const;
    // Takes the shortcut from the selected command.
    void clearSelected();

private:
    QWidget* makeKeyboardPage(QMenu* menu, std::map<UINT, QString> shortcuts);
    void assign(UINT command, const QString& keys);

    QTabWidget* m_pages;
    QTreeWidget* m_tree;
    CustomizeOptionsPage* m_options;
    CustomizeCommandsPage* m_commands;
    std::map<UINT, QString> m_shortcuts;
    std::map<UINT, QKeySequenceEdit*> m_editors;
};
