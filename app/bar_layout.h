// What the user has on the toolbar and the menu bar: the controls of each bar, their order and
// group marks, edited by dragging in the customize sheet. Window-free.
//
// Rules:
// - A separator is a group mark on the control after it, never a control of its own.
// - The toolbar holds commands; the menu bar holds popups; a menu (a popup of the menu bar)
//   holds commands and popups whose own controls are all commands (two levels at most).
// - A bar or menu holds a command, or a built-in popup, at most once: placing it again moves it.
// - A control taken away hands its group mark to the control after it.
#pragma once

#include "common/qor_types.h"

#include <QString>

#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace qor
{

// The popup number of a menu the user made; built-in popups count from 0 in menu order.
inline constexpr int kUserPopup = -1;

struct BarControl {
    UINT command = 0;       // a button or menu item; 0 for a popup
    int popup = kUserPopup; // a popup: the built-in popup's number, or kUserPopup
    QString caption;        // a popup's caption given by the user; empty: its built-in one
    bool beginGroup = false;
    std::vector<BarControl> items; // a popup's controls

    bool isPopup() const { return command == 0; }
    bool operator==(const BarControl&) const = default;

    static BarControl ofCommand(UINT command) { return BarControl{command, kUserPopup, {}, false, {}}; }
    static BarControl userPopup() { return BarControl{}; }
};

struct BarLayout {
    std::vector<BarControl> toolbar;
    std::vector<BarControl> menuBar;

    bool operator==(const BarLayout&) const = default;
};

enum class Bar { Toolbar, MenuBar, Menu };

// Where a control is, or where one goes: index among the controls of the toolbar, of the menu
// bar, or of the menu at menu-bar position `menu`.
struct BarPlace {
    Bar bar = Bar::Toolbar;
    int menu = -1;
    int index = 0;

    bool operator==(const BarPlace&) const = default;
};

// The controls of a bar or menu; null for a menu position that does not exist.
std::vector<BarControl>* barControls(BarLayout& layout, Bar bar, int menu = -1);
const std::vector<BarControl>* barControls(const BarLayout& layout, Bar bar, int menu = -1);

// Whether the bar or menu may hold the control (see the rules above).
bool canHold(Bar bar, const BarControl& control);

// Puts control at place (index clamped to the end). afterGroupMark: the pointer was on the
// control at that index, after its separator, so the new control takes the mark. False (layout
// unchanged) when the place cannot hold it.
bool insertControl(BarLayout& layout, BarPlace place, BarControl control, bool afterGroupMark = false);
// Takes the control at place away; nothing when there is none.
std::optional<BarControl> removeControl(BarLayout& layout, BarPlace place);
// Moves a control; `to` counts the controls as they are before the move. False (layout
// unchanged) when there is no control at `from` or `to` cannot hold it.
bool moveControl(BarLayout& layout, BarPlace from, BarPlace to, bool afterGroupMark = false);
// The user's caption of the popup at menu-bar position menu; false when there is none or the
// caption is empty after trimming.
bool renamePopup(BarLayout& layout, int menu, const QString& caption);

// Drops what a saved layout names but this program does not have: unknown commands, popup
// numbers outside 0..builtinPopups-1, controls a place cannot hold, repeats, captions longer
// than kMaxCaption; then drops empty group marks at the start of each bar or menu.
inline constexpr int kMaxCaption = 255;
void sanitizeLayout(BarLayout& layout, const std::set<UINT>& commands, int builtinPopups);

// The categories of the commands page: one per top-level menu of the shipped layout (the
// commands of that menu, submenus included, in menu order), then all commands (sorted by
// caption), the built-in menus, and the new menu.
enum class CategoryKind { Menu, AllCommands, BuiltinMenus, NewMenu };
struct CommandCategory {
    CategoryKind kind;
    int popup = kUserPopup; // for a Menu category: the popup it lists
    std::vector<BarControl> controls;
};
// caption: the caption a control shows (for sorting); skip: commands the page does not offer.
std::vector<CommandCategory> commandCategories(const BarLayout& shipped,
                                               const std::function<QString(const BarControl&)>& caption,
                                               const std::set<UINT>& skip = {});

} // namespace qor
