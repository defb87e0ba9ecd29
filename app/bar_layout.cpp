/*
 * Edits a layout held as plain lists of controls and keeps its rules while doing so: no group mark
 * on a list's first control, no repeated command or built-in popup, no menu nested too deep. An
 * edit finds its list through barControls, asks canHold whether the control fits, and goes through
 * takeAt and insertControl, where marks are passed on and indexes corrected. sanitizeLayout brings
 * a layout from elsewhere to the same rules by rebuilding its lists. commandCategories only reads
 * the shipped layout and copies controls out of it.
 */
#include "app/bar_layout.h"

#include <algorithm>

namespace qor
{
namespace
{

// 0 for a command; a popup is one level more than its deepest control.
int depth(const BarControl& control)
{
    if (!control.isPopup()) return 0;
    // An empty popup has depth 1; a menu with one submenu of commands has 1 + 1 = 2.
    int deepest = 0;
    for (const BarControl& c : control.items)
        deepest = std::max(deepest, depth(c));
    return deepest + 1;
}

// The same command, or the same built-in popup; the user's popups are all different.
bool sameControl(const BarControl& a, const BarControl& b)
{
    if (a.isPopup() != b.isPopup()) return false;
    if (!a.isPopup()) return a.command == b.command;
    // Without the first test two user menus would match, since both carry kUserPopup, and
    // inserting one would remove the other.
    return a.popup != kUserPopup && a.popup == b.popup;
}

// A mark on the first control would separate nothing. Called after an edit, since removing or
// inserting can change which control comes first.
void dropLeadingMark(std::vector<BarControl>& list)
{
    if (!list.empty()) list.front().beginGroup = false;
}

// index must be in range. The next control inherits the mark, so the group keeps its separator:
// taking B from A | B C leaves A | C. The returned control still carries its own mark.
BarControl takeAt(std::vector<BarControl>& list, int index)
{
    BarControl taken = std::move(list[size_t(index)]);
    list.erase(list.begin() + index);
    if (taken.beginGroup && index < int(list.size())) list[size_t(index)].beginGroup = true;
    dropLeadingMark(list);
    return taken;
}

bool inRange(const std::vector<BarControl>* list, int index)
{
    return list && index >= 0 && index < int(list->size());
}

// level 0: the menu bar; 1: a menu; 2: a menu inside a menu.
void sanitizeControls(std::vector<BarControl>& list, int level, const std::set<UINT>& commands,
                      int builtinPopups)
{
    // Rebuilt in order, so of two equal controls the first one stays.
    std::vector<BarControl> kept;
    for (BarControl& c : list) {
        if (c.isPopup()) {
            // A popup at level 2 would open a third level of menus. kUserPopup (-1) passes the
            // range test: with 5 built-in popups, -1 to 4 are kept.
            if (level >= 2 || c.popup < kUserPopup || c.popup >= builtinPopups) continue;
            if (c.caption.size() > kMaxCaption) c.caption.truncate(kMaxCaption);
            sanitizeControls(c.items, level + 1, commands, builtinPopups);
        } else {
            if (level == 0 || !commands.count(c.command)) continue;
            // Popup data has no meaning on a command, and stray values would make equal layouts
            // compare as different.
            c.popup = kUserPopup;
            c.caption.clear();
            c.items.clear();
        }
        if (std::any_of(kept.begin(), kept.end(), [&](const BarControl& k) { return sameControl(k, c); }))
            continue;
        kept.push_back(std::move(c));
    }
    list = std::move(kept);
    dropLeadingMark(list);
}

// Walks the tree depth first and appends each command once, as a bare control without a mark.
// Commands already in out from earlier calls count as seen, so one list can gather several menus
// without repeats.
void collectCommands(const BarControl& control, const std::set<UINT>& skip, std::vector<BarControl>& out)
{
    if (!control.isPopup()) {
        const bool seen = std::any_of(out.begin(), out.end(),
                                      [&](const BarControl& c) { return c.command == control.command; });
        if (!seen && !skip.count(control.command)) out.push_back(BarControl::ofCommand(control.command));
        return;
    }
    for (const BarControl& c : control.items)
        collectCommands(c, skip, out);
}

} // namespace

std::vector<BarControl>* barControls(BarLayout& layout, Bar bar, int menu)
{
    switch (bar) {
    case Bar::Toolbar:
        return &layout.toolbar;
    case Bar::MenuBar:
        return &layout.menuBar;
    case Bar::Menu:
        if (menu < 0 || menu >= int(layout.menuBar.size())) return nullptr;
        return &layout.menuBar[size_t(menu)].items;
    }
    return nullptr;
}

const std::vector<BarControl>* barControls(const BarLayout& layout, Bar bar, int menu)
{
    // The cast only shares the lookup: nothing is written, and the result is const again.
    return barControls(const_cast<BarLayout&>(layout), bar, menu);
}

// A menu with a submenu has depth 2 and fits only the menu bar; a popup of plain commands has
// depth 1 and fits there or in a menu.
bool canHold(Bar bar, const BarControl& control)
{
    switch (bar) {
    case Bar::Toolbar:
        return !control.isPopup();
    case Bar::MenuBar:
        return control.isPopup() && depth(control) <= 2;
    case Bar::Menu:
        return depth(control) <= 1;
    }
    return false;
}

bool insertControl(BarLayout& layout, BarPlace place, BarControl control, bool afterGroupMark)
{
    std::vector<BarControl>* list = barControls(layout, place.bar, place.menu);
    if (!list || !canHold(place.bar, control)) return false;
    // The index counts the list before a repeat is taken out. For A B C, inserting A at 2 removes
    // it at 0, lowers the index to 1 and gives B A C.
    int index = std::clamp(place.index, 0, int(list->size()));
    for (int i = 0; i < int(list->size()); ++i)
        if (sameControl((*list)[size_t(i)], control)) {
            takeAt(*list, i);
            if (i < index) --index;
            break;
        }
    control.beginGroup = false;
    // For A | B, dropping C at index 1 gives A | C B with afterGroupMark and A C | B without it.
    if (afterGroupMark && index < int(list->size()) && (*list)[size_t(index)].beginGroup) {
        (*list)[size_t(index)].beginGroup = false;
        control.beginGroup = true;
    }
    list->insert(list->begin() + index, std::move(control));
    dropLeadingMark(*list);
    return true;
}

std::optional<BarControl> removeControl(BarLayout& layout, BarPlace place)
{
    std::vector<BarControl>* list = barControls(layout, place.bar, place.menu);
    if (!inRange(list, place.index)) return std::nullopt;
    return takeAt(*list, place.index);
}

bool moveControl(BarLayout& layout, BarPlace from, BarPlace to, bool afterGroupMark)
{
    const std::vector<BarControl>* source = barControls(std::as_const(layout), from.bar, from.menu);
    if (!inRange(source, from.index) || !canHold(to.bar, (*source)[size_t(from.index)])) return false;
    if (from.bar == Bar::MenuBar && to.bar == Bar::Menu) {
        // A menu cannot go into itself; the menus after it move up by one.
        if (to.menu == from.index) return false;
        // Moving menu 0 into menu 2 targets position 1 once menu 0 is gone.
        if (to.menu > from.index) --to.menu;
    }
    const bool sameList = from.bar == to.bar && (from.bar != Bar::Menu || from.menu == to.menu);
    if (sameList && from.index < to.index) --to.index;
    // Done on a copy, because the control is already out of its list at the point where the insert
    // can still fail.
    BarLayout edited = layout;
    std::optional<BarControl> control = removeControl(edited, from);
    if (!control || !insertControl(edited, to, std::move(*control), afterGroupMark)) return false;
    layout = std::move(edited);
    return true;
}

bool renamePopup(BarLayout& layout, int menu, const QString& caption)
{
    const QString trimmed = caption.trimmed();
    if (menu < 0 || menu >= int(layout.menuBar.size()) || trimmed.isEmpty()) return false;
    layout.menuBar[size_t(menu)].caption = trimmed.left(kMaxCaption);
    return true;
}

void sanitizeLayout(BarLayout& layout, const std::set<UINT>& commands, int builtinPopups)
{
    std::vector<BarControl> toolbar;
    for (BarControl& c : layout.toolbar) {
        if (c.isPopup() || !commands.count(c.command)) continue;
        if (std::any_of(toolbar.begin(), toolbar.end(),
                        [&](const BarControl& k) { return k.command == c.command; }))
            continue;
        // Built anew from the id and the mark, which leaves behind any popup number, caption or
        // inner controls.
        toolbar.push_back(BarControl{c.command, kUserPopup, {}, c.beginGroup, {}});
    }
    layout.toolbar = std::move(toolbar);
    dropLeadingMark(layout.toolbar);
    sanitizeControls(layout.menuBar, 0, commands, builtinPopups);
}

std::vector<CommandCategory> commandCategories(const BarLayout& shipped,
                                               const std::function<QString(const BarControl&)>& caption,
                                               const std::set<UINT>& skip)
{
    std::vector<CommandCategory> categories;
    std::vector<BarControl> all;
    for (const BarControl& popup : shipped.menuBar) {
        CommandCategory category{CategoryKind::Menu, popup.popup, {}};
        collectCommands(popup, skip, category.controls);
        // The category is already filtered by skip, so an empty set is enough; this call only
        // drops repeats between menus.
        for (const BarControl& c : category.controls)
            collectCommands(c, {}, all);
        categories.push_back(std::move(category));
    }
    for (const BarControl& c : shipped.toolbar)
        collectCommands(c, skip, all);
    std::vector<std::pair<QString, BarControl>> sorted;
    // caption(c) is evaluated before emplace_back moves c into the pair, so it still sees the
    // whole control.
    for (BarControl& c : all)
        sorted.emplace_back(caption(c), std::move(c));
    // Stable, so commands with equal captions keep their menu order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.first.localeAwareCompare(b.first) < 0; });
    CommandCategory allCommands{CategoryKind::AllCommands, kUserPopup, {}};
    for (auto& entry : sorted)
        allCommands.controls.push_back(std::move(entry.second));
    categories.push_back(std::move(allCommands));

    CommandCategory builtin{CategoryKind::BuiltinMenus, kUserPopup, shipped.menuBar};
    // Only the marks of the top-level menus are cleared; those inside the menus stay.
    for (BarControl& c : builtin.controls)
        c.beginGroup = false;
    categories.push_back(std::move(builtin));
    categories.push_back(CommandCategory{CategoryKind::NewMenu, kUserPopup, {BarControl::userPopup()}});
    return categories;
}

} // namespace qor
