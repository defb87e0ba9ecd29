// The bars' layout without a window: placing, moving and taking away controls with their group
// marks, what each bar may hold, the check of a saved layout, the commands page's categories,
// and the saved command-bar state with the layout and the options (earlier states included).
#include "app/bar_layout.h"
#include "app/command_bars.h"

#include <QDataStream>
#include <QIODevice>

#include <gtest/gtest.h>

namespace
{

using qor::Bar;
using qor::BarControl;
using qor::BarLayout;
using qor::BarPlace;

// "1 2 |3 4": commands, "|" marks the start of a group.
std::vector<BarControl> commands(const QString& text)
{
    // Reads the notation that text() writes back, so a table can state a bar before and after an
    // edit as one short string. Spaces separate controls and runs of them are skipped, so an empty
    // string gives an empty list.
    std::vector<BarControl> list;
    for (QString word : text.split(' ', Qt::SkipEmptyParts)) {
        BarControl c = BarControl::ofCommand(0);
        // The mark has to be read before the next line, because remove() changes the word itself:
        // "|3" gives beginGroup and then command 3.
        c.beginGroup = word.startsWith('|');
        c.command = word.remove('|').toUInt();
        list.push_back(c);
    }
    return list;
}
QString text(const std::vector<BarControl>& list)
{
    // The inverse of commands() for plain commands. A popup is written as P and its number without
    // its items, so a test that cares about the items must print them separately.
    QStringList words;
    for (const BarControl& c : list)
        words << (c.beginGroup ? "|" : "") +
                     (c.isPopup() ? QString("P%1").arg(c.popup) : QString::number(c.command));
    return words.join(' ');
}
BarControl popup(int number, const QString& items)
{
    // The caption is left at its default, and items takes the commands() notation, so deeper
    // popups have to be pushed onto items afterwards.
    BarControl p;
    p.popup = number;
    p.items = commands(items);
    return p;
}
// File (0) and Device (1), and View (2) with the Panes submenu (3).
BarLayout sample()
{
    // Each popup's number equals its position on the menu bar here, and Panes sits at place 2
    // inside View. The places used in the tables below depend on this arrangement.
    BarLayout l;
    l.toolbar = commands("1 2 |3 4");
    BarControl view = popup(2, "20 21");
    view.items.push_back(popup(3, "30 31"));
    l.menuBar = {popup(0, "10 11 |12"), popup(1, "13 14"), view};
    return l;
}

// Each case edits a fresh sample(), whose toolbar is "1 2 |3 4", and compares the whole bar as
// text. A place is the bar, the menu's position (-1 where the bar is not a menu) and the index
// within it.
TEST(BarLayout, ToolbarEditsKeepEachGroupMarkWhereThePointerShowedIt)
{
    const struct {
        const char* what;
        std::function<bool(BarLayout&)> edit;
        const char* toolbar;
    } cases[] = {
        {"before a group's first button, from the gap",
         [](BarLayout& l) {
             // Index 2 is both the end of the first group and the start of the second. Without the
             // last argument the new button joins the first group and 3 keeps its mark.
             return qor::insertControl(l, {Bar::Toolbar, -1, 2}, BarControl::ofCommand(9));
         },
         "1 2 9 |3 4"},
        {"before a group's first button, on the button",
         [](BarLayout& l) {
             // The same index with true puts 9 inside the second group: it takes over the mark and
             // 3 loses it.
             return qor::insertControl(l, {Bar::Toolbar, -1, 2}, BarControl::ofCommand(9), true);
         },
         "1 2 |9 3 4"},
        {"past the end",
         [](BarLayout& l) {
             // An index beyond the end is not an error; the button is appended.
             return qor::insertControl(l, {Bar::Toolbar, -1, 99}, BarControl::ofCommand(9));
         },
         "1 2 |3 4 9"},
        {"a command already there moves",
         [](BarLayout& l) {
             // A command stands on the toolbar once, so the 3 at index 2 goes when the new one
             // arrives at 0. Its mark passes to 4, which now starts the group.
             return qor::insertControl(l, {Bar::Toolbar, -1, 0}, BarControl::ofCommand(3));
         },
         "3 1 2 |4"},
        {"taken away, the mark goes to the next",
         [](BarLayout& l) {
             return qor::removeControl(l, {Bar::Toolbar, -1, 2}).has_value();
         },
         "1 2 |4"},
        {"the first taken away leaves no leading mark",
         [](BarLayout& l) {
             // With 1 gone, 2 would be first and still marked, but a group mark at the very start
             // separates nothing and is dropped.
             l.toolbar = commands("1 |2 3");
             return qor::removeControl(l, {Bar::Toolbar, -1, 0}).has_value();
         },
         "2 3"},
        {"moved to the end",
         [](BarLayout& l) {
             // The target index counts the bar as it was before the move: 4 is the gap after the
             // last of four buttons, although three remain once 1 is lifted out.
             return qor::moveControl(l, {Bar::Toolbar, -1, 0}, {Bar::Toolbar, -1, 4});
         },
         "2 |3 4 1"},
        {"moved onto itself keeps its mark",
         [](BarLayout& l) {
             return qor::moveControl(l, {Bar::Toolbar, -1, 2}, {Bar::Toolbar, -1, 2}, true);
         },
         "1 2 |3 4"},
        {"moved from a menu",
         [](BarLayout& l) {
             // 12 starts a group in its menu but arrives unmarked between 1 and 2, so the mark
             // does not travel with the command.
             return qor::moveControl(l, {Bar::Menu, 0, 2}, {Bar::Toolbar, -1, 1});
         },
         "1 12 2 |3 4"},
        {"a popup is refused",
         [](BarLayout& l) {
             // Refusals are negated so that every case returns true; the text compared afterwards
             // shows that the refused edit left the bar alone.
             return !qor::insertControl(l, {Bar::Toolbar, -1, 0}, popup(0, "10"));
         },
         "1 2 |3 4"},
        {"no control to take",
         [](BarLayout& l) {
             return !qor::removeControl(l, {Bar::Toolbar, -1, 4}) &&
                    !qor::moveControl(l, {Bar::Toolbar, -1, -1}, {Bar::Toolbar, -1, 0});
         },
         "1 2 |3 4"},
    };
    for (const auto& c : cases) {
        BarLayout l = sample();
        EXPECT_TRUE(c.edit(l)) << c.what;
        EXPECT_EQ(text(l.toolbar), QString(c.toolbar)) << c.what;
    }
}

// Unlike the toolbar table, each case states whether the edit is accepted. The menu bar is
// compared either way, so a refused edit must also leave it unchanged.
TEST(BarLayout, MenusHoldCommandsAndOneLevelOfPopups)
{
    const struct {
        const char* what;
        std::function<bool(BarLayout&)> edit;
        bool done;
        const char* menuBar; // each popup with its items
    } cases[] = {
        {"a command into a menu",
         [](BarLayout& l) {
             return qor::insertControl(l, {Bar::Menu, 1, 1}, BarControl::ofCommand(1));
         },
         true, "P0[10 11 |12] P1[13 1 14] P2[20 21 P3]"},
        {"a command on the menu bar",
         [](BarLayout& l) {
             return qor::insertControl(l, {Bar::MenuBar, -1, 0}, BarControl::ofCommand(1));
         },
         false, "P0[10 11 |12] P1[13 14] P2[20 21 P3]"},
        {"a new menu on the menu bar",
         [](BarLayout& l) {
             return qor::insertControl(l, {Bar::MenuBar, -1, 3}, BarControl::userPopup());
         },
         true, "P0[10 11 |12] P1[13 14] P2[20 21 P3] P-1[]"},
        {"two new menus are two menus",
         [](BarLayout& l) {
             // User popups share the number -1, so that number must not count as a duplicate the
             // way a built-in menu's number does in the next case.
             return qor::insertControl(l, {Bar::MenuBar, -1, 0}, BarControl::userPopup()) &&
                    qor::insertControl(l, {Bar::MenuBar, -1, 0}, BarControl::userPopup());
         },
         true, "P-1[] P-1[] P0[10 11 |12] P1[13 14] P2[20 21 P3]"},
        {"a built-in menu placed again moves",
         [](BarLayout& l) {
             // The old menu 0 leaves and the inserted one stays with its own items, hence P0[10]
             // instead of the full list. Index 3 is again counted before the old one is removed.
             return qor::insertControl(l, {Bar::MenuBar, -1, 3}, popup(0, "10"));
         },
         true, "P1[13 14] P2[20 21 P3] P0[10]"},
        {"a menu title moved before the first",
         [](BarLayout& l) {
             return qor::moveControl(l, {Bar::MenuBar, -1, 2}, {Bar::MenuBar, -1, 0});
         },
         true, "P2[20 21 P3] P0[10 11 |12] P1[13 14]"},
        {"a menu into a later menu",
         [](BarLayout& l) {
             // Target menu 1 is named by its position before the move. Lifting out menu 0 shifts
             // it to position 0, and the popup must still land in P1, not in P2.
             return qor::moveControl(l, {Bar::MenuBar, -1, 0}, {Bar::Menu, 1, 0});
         },
         true, "P1[P0 13 14] P2[20 21 P3]"},
        {"a menu with a submenu into a menu",
         [](BarLayout& l) {
             // View already contains Panes, so inside another menu Panes would become a third
             // level.
             return qor::moveControl(l, {Bar::MenuBar, -1, 2}, {Bar::Menu, 0, 0});
         },
         false, "P0[10 11 |12] P1[13 14] P2[20 21 P3]"},
        {"a menu into itself",
         [](BarLayout& l) {
             return qor::moveControl(l, {Bar::MenuBar, -1, 1}, {Bar::Menu, 1, 0});
         },
         false, "P0[10 11 |12] P1[13 14] P2[20 21 P3]"},
        {"a submenu onto the menu bar",
         [](BarLayout& l) {
             return qor::moveControl(l, {Bar::Menu, 2, 2}, {Bar::MenuBar, -1, 0});
         },
         true, "P3[30 31] P0[10 11 |12] P1[13 14] P2[20 21]"},
        {"a menu that does not exist",
         [](BarLayout& l) {
             return qor::insertControl(l, {Bar::Menu, 3, 0}, BarControl::ofCommand(1));
         },
         false, "P0[10 11 |12] P1[13 14] P2[20 21 P3]"},
    };
    for (const auto& c : cases) {
        BarLayout l = sample();
        EXPECT_EQ(c.edit(l), c.done) << c.what;
        QStringList menus;
        for (const BarControl& p : l.menuBar)
            menus << QString("P%1[%2]").arg(p.popup).arg(text(p.items));
        EXPECT_EQ(menus.join(' '), QString(c.menuBar)) << c.what;
    }
}

TEST(BarLayout, RenameTrimsAndRefusesAnEmptyName)
{
    BarLayout l = sample();
    EXPECT_TRUE(qor::renamePopup(l, 1, "  Robot  "));
    EXPECT_EQ(l.menuBar[1].caption, QString("Robot"));
    EXPECT_FALSE(qor::renamePopup(l, 1, "   "));
    // 3 is the number of the Panes submenu, but the menu bar has positions 0 to 2, so the rename
    // does not reach it.
    EXPECT_FALSE(qor::renamePopup(l, 3, "Other"));
    EXPECT_EQ(l.menuBar[1].caption, QString("Robot"));
    // An overlong name is accepted and cut to kMaxCaption, not refused.
    EXPECT_TRUE(qor::renamePopup(l, 0, QString(400, 'x')));
    EXPECT_EQ(l.menuBar[0].caption.size(), qor::kMaxCaption);
}

TEST(BarLayout, ASavedLayoutKeepsOnlyWhatTheProgramHas)
{
    BarLayout l;
    l.toolbar = commands("|1 99 2 1 |3");
    l.toolbar.push_back(popup(0, "1"));
    BarControl deep = popup(2, "1");
    deep.items.push_back(popup(3, "2"));
    deep.items.back().items.push_back(popup(0, "3")); // a third level
    BarControl named = BarControl::userPopup();
    named.caption = QString(300, 'n');
    l.menuBar = {BarControl::ofCommand(1),
                 popup(7, "1"),
                 popup(-2, "1"),
                 popup(0, "|99 1 2 1"),
                 popup(0, "3"),
                 deep,
                 named};

    // Commands 1 to 3 and popup numbers 0 to 3 are known. The toolbar loses 99, the second 1, the
    // popup and the leading mark. The menu bar loses the plain command, popups 7 and -2 and the
    // second popup 0. Command 1 survives in the toolbar and in two menus, since repeats are judged
    // within each list.
    qor::sanitizeLayout(l, {1, 2, 3}, 4);
    EXPECT_EQ(text(l.toolbar), QString("1 2 |3"));
    ASSERT_EQ(l.menuBar.size(), 3u);
    EXPECT_EQ(text(l.menuBar[0].items), QString("1 2"));
    EXPECT_EQ(text(l.menuBar[1].items), QString("1 P3"));
    EXPECT_EQ(text(l.menuBar[1].items[1].items), QString("2"));
    EXPECT_EQ(l.menuBar[2].caption.size(), qor::kMaxCaption);
}

TEST(BarLayout, CategoriesListEachMenusCommandsThenAllCommandsMenusAndTheNewMenu)
{
    BarLayout shipped = sample();
    shipped.toolbar = commands("1 10");
    const std::map<UINT, QString> captions{{1, "b"},  {10, "d"}, {11, "c"}, {12, "e"}, {13, "a"},
                                           {14, "f"}, {20, "g"}, {21, "h"}, {30, "i"}, {31, "j"}};
    // at() throws for a command without a caption, so every command whose caption is asked for
    // needs an entry in the map. The toolbar was replaced above because 2, 3 and 4 have none.
    const auto caption = [&](const BarControl& c) { return captions.at(c.command); };
    // The last argument leaves command 11 out of the command lists, as "10 12" shows for the first
    // menu.
    const std::vector<qor::CommandCategory> categories = qor::commandCategories(shipped, caption, {11});
    ASSERT_EQ(categories.size(), 6u);
    EXPECT_EQ(categories[0].kind, qor::CategoryKind::Menu);
    EXPECT_EQ(categories[0].popup, 0);
    EXPECT_EQ(text(categories[0].controls), QString("10 12"));
    EXPECT_EQ(text(categories[1].controls), QString("13 14"));
    EXPECT_EQ(categories[2].popup, 2);
    // The Panes submenu gets no category of its own; its commands 30 and 31 follow those of View.
    EXPECT_EQ(text(categories[2].controls), QString("20 21 30 31"));
    EXPECT_EQ(categories[3].kind, qor::CategoryKind::AllCommands);
    // The order is by caption, not by number: 13 is "a", 1 is "b", 10 is "d". Command 10 is on the
    // toolbar and in a menu but is listed once.
    EXPECT_EQ(text(categories[3].controls), QString("13 1 10 12 14 20 21 30 31"));
    EXPECT_EQ(categories[4].kind, qor::CategoryKind::BuiltinMenus);
    EXPECT_EQ(categories[4].controls, shipped.menuBar);
    EXPECT_EQ(categories[5].kind, qor::CategoryKind::NewMenu);
    EXPECT_EQ(categories[5].controls, std::vector<BarControl>{BarControl::userPopup()});
}

TEST(CommandBars, LayoutAndOptionsRoundTripAndDamagedStatesAreRefused)
{
    qor::CommandBarsState state;
    state.toolbarVisible = false;
    state.shortcuts = {{57600, "Ctrl+Shift+N"}};
    state.options = {false, true, true, qor::ToolbarText::TextOnly};
    BarLayout layout = sample();
    layout.menuBar[1].caption = "Robot 机器人";
    state.layout = layout;
    const QByteArray bytes = qor::encodeCommandBars(state);
    ASSERT_EQ(qor::decodeCommandBars(bytes), state);
    // Without a layout: as shipped.
    qor::CommandBarsState shipped = state;
    shipped.layout.reset();
    ASSERT_EQ(qor::decodeCommandBars(qor::encodeCommandBars(shipped)), shipped);

    // Every shorter prefix, the empty one included, must be refused, so a cut-off state never
    // loads in part. Extra bytes are refused as well.
    for (int n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(qor::decodeCommandBars(bytes.left(n)).has_value()) << n;
    EXPECT_FALSE(qor::decodeCommandBars(bytes + QByteArray(1, '\0')).has_value());

    // Byte 8 holds the version; the options come after the one shortcut.
    QByteArray later = bytes;
    // The version is a big-endian 32-bit number at indexes 4 to 7, so index 7 is its lowest byte.
    later[7] = 3;
    EXPECT_FALSE(qor::decodeCommandBars(later).has_value());
    // The terms are the leading number, the version, the toolbar flag, the shortcut count, the
    // command, the string's length in bytes and the 12 UTF-16 characters of "Ctrl+Shift+N": 45 in
    // all. A change to the shortcut or to the format moves this offset.
    const int optionsAt = 4 + 4 + 1 + 4 + 4 + 4 + 2 * 12;
    QByteArray badText = qor::encodeCommandBars(shipped);
    // Guards the hand-computed offset: if the format changes, the test stops here instead of
    // damaging some other byte and passing for the wrong reason.
    ASSERT_EQ(badText.size(), optionsAt + 3);
    badText[optionsAt + 1] = 4;
    EXPECT_FALSE(qor::decodeCommandBars(badText).has_value());
    QByteArray badFlags = qor::encodeCommandBars(shipped);
    badFlags[optionsAt] = char(0x80);
    EXPECT_FALSE(qor::decodeCommandBars(badFlags).has_value());

    // A layout nested past a menu in a menu.
    qor::CommandBarsState deep;
    deep.layout = BarLayout{};
    BarControl three = popup(0, "");
    three.items.push_back(popup(1, ""));
    three.items.back().items.push_back(popup(2, "1"));
    deep.layout->menuBar.push_back(three);
    EXPECT_FALSE(qor::decodeCommandBars(qor::encodeCommandBars(deep)).has_value());
    // Once emptied, the same third-level popup decodes, so the decoder's depth limit falls on the
    // items inside it and not on the popup itself.
    deep.layout->menuBar.back().items.back().items.back().items.clear();
    EXPECT_TRUE(qor::decodeCommandBars(qor::encodeCommandBars(deep)).has_value());
}

TEST(CommandBars, AStateOfTheFirstVersionStillLoadsItsShortcuts)
{
    // As the program wrote "CommandBars" before the bars' layout and options were kept.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Pins the stream format so the bytes stay the same whichever Qt 6 builds the test.
    out.setVersion(QDataStream::Qt_6_0);
    out << quint32(0x51434231) << quint32(1) << false << quint32(2) << quint32(32780) << QString("Ctrl+N")
        << quint32(57600) << QString("");
    const auto state = qor::decodeCommandBars(bytes);
    ASSERT_TRUE(state.has_value());
    EXPECT_FALSE(state->toolbarVisible);
    // A shortcut stored as an empty string stays in the map as an entry of its own; it is not
    // dropped as if the command had never been listed.
    EXPECT_EQ(state->shortcuts, (std::map<UINT, QString>{{32780, "Ctrl+N"}, {57600, ""}}));
    EXPECT_EQ(state->options, qor::BarOptions());
    EXPECT_FALSE(state->layout.has_value());
    EXPECT_FALSE(qor::decodeCommandBars(bytes + QByteArray(1, '\0')).has_value());
}

} // namespace
