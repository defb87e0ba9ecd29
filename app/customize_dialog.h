// The command bars' customize dialog (command 35001): the commands of the main menu by their
// menu, each with its keyboard shortcut, which the user changes by typing a new one.
// User-interface thread.
#pragma once

#include "common/qor_types.h"

#include <QDialog>
#include <QString>

#include <map>
#include <vector>

class QKeySequenceEdit;
class QMenu;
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
    CCustomizeDialog(QMenu* menu, std::map<UINT, QString> shortcuts, QWidget* parent = nullptr);

    // Every command of the menu with its shortcut (empty: none).
    const std::map<UINT, QString>& shortcuts() const { return m_shortcuts; }

    QTreeWidget* commandTree() const { return m_tree; }
    QKeySequenceEdit* editorOf(UINT command) const;
    // Takes the shortcut from the selected command.
    void clearSelected();

private:
    void assign(UINT command, const QString& keys);

    QTreeWidget* m_tree;
    std::map<UINT, QString> m_shortcuts;
    std::map<UINT, QKeySequenceEdit*> m_editors;
};
