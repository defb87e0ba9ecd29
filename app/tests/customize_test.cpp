// The customize sheet driven as a user drives it: commands dragged with the X server's own
// pointer (XTest) from the sheet's list onto the toolbar, into a menu and onto the menu bar,
// buttons dragged off the toolbar, a new menu renamed from its title's context menu, each option
// changed; then a second start on the same profile finds every change, and the reset brings the
// shipped bars back. The frame's components are recording fakes.
#include "app/bar_customizer.h"
#include "app/customize_dialog.h"
#include "app/frame_command_bars.h"
#include "common/testing/when_modal.h"
#include "common/testing/x11_input.h"
#include "frame_fakes.h"
#include "robotaction/testing/fake_editors.h"
#include "startup_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QInputDialog>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

namespace
{

using namespace frametest;
using Button = qor::testing::X11Input;

// The tests find buttons and menu items by these numbers, never by caption, so a lookup holds
// whatever text a control shows. The layout strings further down spell the same numbers out as
// text.
constexpr UINT kNew = 57600, kOpen = 57601, kSave = 57603, kSaveAs = 57604, kExit = 57665, kConnect = 32773,
               kDisconnect = 32775, kStop = 32778, kSettings = 32780, kAbout = 57664;
// The values double as tab indexes: openSheet clicks the tab at this index and then compares it
// with currentIndex, so the order here has to match the order of the sheet's tabs.
enum Page { Keyboard = 0, Options = 1, Commands = 2 };

// Drives one running application with real pointer input and reads the bars back through their
// actions. A test calls startIn, then openSheet, then repeats press or pressOnListed, dragTo and
// release for each edit, ends the sheet with clickButton and may go on to closeAndExit and another
// startIn. Input from the X server arrives asynchronously, so these helpers wait for a visible
// effect before the next step. Helpers that use ASSERT only return from themselves, which is why
// the tests wrap many of the calls in ASSERT_NO_FATAL_FAILURE.
class CustomizeSheet : public StartupFixture
{
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        // The skip leaves SetUp at once, and googletest then leaves out the test body but still
        // runs TearDown, so TearDown has to cope with a fixture that is only half set up.
        if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the xcb platform";
        std::string why;
        ASSERT_TRUE(input.usable(&why)) << why;
        // The factories have to be in place before startIn, since the frame is built from them.
        // The robot action factory is replaced after the fakes are copied in, or the copy would
        // overwrite it.
        factories = fakes.factories();
        factories.robotAction = CreateRobotAction;
    }
    void TearDown() override
    {
        // The button state belongs to the X server and outlives the application. A test that fails
        // in the middle of a drag would otherwise leave the button down for the next test.
        if (m_held) input.release(Button::Left);
        StartupFixture::TearDown();
        // This is a global, so it would carry its value into the next test of the same process.
        g_sServer.clear();
    }

    // Writes the language before the start, because the captions the tests compare depend on it: 2
    // gives the English ones. Returns null when the application does not start, so callers check
    // the result before they use bars().
    CMainFrame* startIn(int language)
    {
        writeConfig("[Config]\nLanguage=" + QByteArray::number(language) + "\n");
        if (!start()) return nullptr;
        CMainFrame* f = app->mainFrame();
        // EXPECT and not ASSERT, as the ASSERT macros return without a value and do not compile in
        // a function that returns one.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
        f->activateWindow();
        return f;
    }
    // Ends the run so that startIn can build a new application on the same profile. The sheet must
    // be closed first, because the frame refuses to close while it is open. Frame, sheet and menu
    // pointers from before this call are dead afterwards.
    void closeAndExit()
    {
        ASSERT_TRUE(app->mainFrame()->close());
        app->ExitInstance();
        app.reset();
    }
    // Looked up afresh on each call, so the helpers keep working after a restart has replaced the
    // frame.
    FrameCommandBars* bars() { return app->mainFrame()->findChild<FrameCommandBars*>(); }
    BarCustomizer* mode() { return bars()->customizer(); }

    // The sheet from the bars' context menu, on one of its pages.
    CCustomizeDialog* openSheet(Page page)
    {
        // createPopupMenu hands the menu over to its caller, hence the unique_ptr. The entry that
        // opens the sheet is taken by its position, the third, so a change in the order of that
        // menu's entries has to be followed here.
        std::unique_ptr<QMenu> popup(app->mainFrame()->createPopupMenu());
        popup->actions().value(2)->trigger();
        CCustomizeDialog* sheet = bars()->sheet();
        EXPECT_NE(sheet, nullptr);
        if (!sheet) return nullptr;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet));
        QTabBar* tabs = sheet->pages()->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
        EXPECT_EQ(sheet->pages()->currentIndex(), int(page));
        return sheet;
    }
    // Finds the button by role, so the caption and language do not matter, and returns once
    // customizing has ended. It therefore suits only buttons that close the sheet: AcceptRole
    // keeps the edits, RejectRole takes them back.
    void clickButton(CCustomizeDialog* sheet, QDialogButtonBox::ButtonRole role)
    {
        for (QAbstractButton* b : sheet->findChild<QDialogButtonBox*>()->buttons())
            if (sheet->findChild<QDialogButtonBox*>()->buttonRole(b) == role)
                QTest::mouseClick(b, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !bars()->customizing(); }));
    }
    // Compares the whole text exactly, dots included, and gives the first match, or null when the
    // list has none.
    static QListWidgetItem* itemNamed(QListWidget* list, const QString& text)
    {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == text) return list->item(i);
        return nullptr;
    }
    static void clickItem(QListWidget* list, const QString& text)
    {
        QListWidgetItem* item = itemNamed(list, text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        // visualItemRect is in the coordinates of the viewport, so the click goes to the viewport
        // and not to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        ASSERT_EQ(list->currentItem(), item);
    }

    // Presses the pointer on a command of the commands page's category.
    void pressOnListed(CCustomizeDialog* sheet, const QString& category, const QString& command)
    {
        // The category comes first because it decides what the command list holds; an item looked
        // up before this click could belong to another category.
        ASSERT_NO_FATAL_FAILURE(clickItem(sheet->commandsPage()->categoryList(), category));
        QListWidget* list = sheet->commandsPage()->commandList();
        QListWidgetItem* item = itemNamed(list, command);
        ASSERT_NE(item, nullptr) << command.toStdString();
        // Scrolling has to come before the rectangle is read, or the point could lie outside the
        // visible part of the list and the pointer would press on something else.
        list->scrollToItem(item);
        press(list->viewport()->mapToGlobal(list->visualItemRect(item).center()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->currentItem() == item; })) << "the press never came";
    }
    // Sets m_held so that TearDown knows about the button. Whoever releases it without release()
    // has to clear the flag as well.
    void press(QPoint global)
    {
        input.moveTo(global);
        input.press(Button::Left);
        m_held = true;
    }
    // Moves the held pointer; the drag runs and would drop at `place` (nothing: off the bars).
    void dragTo(QPoint global, std::optional<qor::BarPlace> place)
    {
        // Waits for both conditions, since an empty place alone would not show that a drag is
        // under way. In a BarPlace the middle number is the menu's position for Bar::Menu and -1
        // for the other bars; the last is the index at which the control would be inserted.
        input.moveTo(global);
        ASSERT_TRUE(QTest::qWaitFor([&] { return mode()->isDragging() && mode()->dropPlace() == place; }))
            << "the drag did not reach the place";
    }
    // Lets go and waits until the bars show the edit.
    void release()
    {
        // A copy taken before the button goes up, to compare with afterwards. A drop that leaves
        // the layout as it was runs into the timeout and fails, so this helper is only for drags
        // that change something.
        const qor::BarLayout before = bars()->layout();
        input.release(Button::Left);
        m_held = false;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !mode()->isDragging() && bars()->layout() != before; }))
            << "the drop changed nothing";
        // The next step usually takes its pointer position from a button's geometry, which is
        // stale until the toolbar has laid out its new set of buttons.
        ASSERT_TRUE(QTest::qWaitFor([&] { return toolbarLaidOut(); }))
            << "the toolbar never laid out its buttons";
    }
    // Every button shown, from left to right.
    bool toolbarLaidOut()
    {
        // Starting at -1 lets a first button at x = 0 pass. right() is the last pixel inside a
        // button, so one covering 0 to 49 may be followed by one at 50, while a new button still
        // waiting at 0 behind it fails the test.
        int right = -1;
        for (QAction* a : bars()->toolbarControls()) {
            QWidget* b = bars()->toolbar()->widgetForAction(a);
            if (!b || !b->isVisible() || b->x() <= right) return false;
            right = b->geometry().right();
        }
        return true;
    }

    // Gives the first button with the command, or null when the toolbar has none. Buttons should
    // be fetched again after an edit, as the toolbar may have made new ones.
    QToolButton* button(UINT command)
    {
        for (QAction* a : bars()->toolbarControls())
            if (a->data().toUInt() == command)
                return qobject_cast<QToolButton*>(bars()->toolbar()->widgetForAction(a));
        return nullptr;
    }
    // `across` is a fraction of the width and picks the side of the drop: on a button 50 wide, 0.8
    // gives x = 40, in the right half, which inserts after it; 0.2 gives x = 10, which inserts
    // before it.
    QPoint onButton(UINT command, double across)
    {
        QToolButton* b = button(command);
        EXPECT_NE(b, nullptr) << command;
        return b ? b->mapToGlobal(QPoint(int(b->width() * across), b->height() / 2)) : QPoint();
    }
    // Where the pointer lies on the title decides the drop: in these tests the middle leads into
    // the title's menu, while 0.2 and 0.9 lead to a place on the menu bar before or after it.
    QPoint onTitle(int position, double across = 0.5)
    {
        QMenuBar* bar = app->mainFrame()->menuBar();
        const QRect r = bar->actionGeometry(bars()->barMenu(position)->menuAction());
        return bar->mapToGlobal(QPoint(r.left() + int(r.width() * across), r.center().y()));
    }
    // Counts controls only, without separators, which is also how the index of a toolbar place
    // counts. separatorsAndButtons shows the groups.
    std::vector<UINT> toolbarCommands()
    {
        std::vector<UINT> ids;
        for (QAction* a : bars()->toolbarControls())
            ids.push_back(a->data().toUInt());
        return ids;
    }
    QStringList separatorsAndButtons()
    {
        QStringList layout;
        for (QAction* a : bars()->toolbar()->actions())
            layout << (a->isSeparator() ? QString("|") : QString::number(a->data().toUInt()));
        return layout;
    }
    QStringList titles()
    {
        QStringList texts;
        for (QAction* a : app->mainFrame()->menuBar()->actions())
            texts << a->text();
        return texts;
    }
    std::vector<UINT> menuCommands(int position)
    {
        std::vector<UINT> ids;
        for (QAction* a : bars()->menuControls(position))
            ids.push_back(qor::menuCommandId(a));
        return ids;
    }
    // Whether a tooltip request on the button shows a tip, and its text.
    QString tipShown(UINT command)
    {
        QToolTip::hideText();
        QToolButton* b = button(command);
        // The help event is sent straight to the button, which avoids the hover delay, and has
        // been handled when sendEvent returns. An empty result means that no tip is visible.
        QHelpEvent help(QEvent::ToolTip, b->rect().center(), b->mapToGlobal(b->rect().center()));
        QApplication::sendEvent(b, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }

    qor::testing::X11Input input;
    FakeComponents fakes;
    qor::testing::FakeEditorsInForce editors;
    bool m_held = false;
};

TEST_F(CustomizeSheet, CommandsPageListsTheMenusCategoriesThenTheToolkitOnes)
{
    ASSERT_NE(startIn(2), nullptr);
    CCustomizeDialog* sheet = openSheet(Commands);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->pages()->tabText(Keyboard), QString("Keyboard"));
    EXPECT_EQ(sheet->pages()->tabText(Options), QString("Options"));
    EXPECT_EQ(sheet->pages()->tabText(Commands), QString("Commands"));
    QListWidget* categories = sheet->commandsPage()->categoryList();
    QStringList names;
    for (int i = 0; i < categories->count(); ++i)
        names << categories->item(i)->text();
    EXPECT_EQ(names, QStringList({"File", "Device", "System", "View", "Help", "Login", "All Commands",
                                  "Built-in Menus", "New Menu"}));

    // The first column is clicked in the category list, the second is the exact content and order
    // expected in the command list.
    const struct {
        const char* category;
        QStringList commands;
    } cases[] = {
        {"File", {"New", "Open...", "Save", "Save As...", "Exit"}},
        {"Device", {"Connect", "Disconnect", "Stop Playing"}},
        {"Built-in Menus", {"File", "Device", "System", "View", "Help", "Login"}},
        {"New Menu", {"New Menu"}},
    };
    QListWidget* commands = sheet->commandsPage()->commandList();
    for (const auto& c : cases) {
        ASSERT_NO_FATAL_FAILURE(clickItem(categories, c.category));
        QStringList shown;
        for (int i = 0; i < commands->count(); ++i)
            shown << commands->item(i)->text();
        EXPECT_EQ(shown, c.commands) << c.category;
    }
    // The commands with an image show it.
    ASSERT_NO_FATAL_FAILURE(clickItem(categories, "File"));
    EXPECT_FALSE(commands->item(0)->icon().pixmap(commands->iconSize()).toImage().isNull());
    // Every command of the menus but the recent files' place, by caption.
    ASSERT_NO_FATAL_FAILURE(clickItem(categories, "All Commands"));
    ASSERT_EQ(commands->count(), 18);
    // Compares neighbours by the locale's order, so it starts at 1. Equal captions may stand side
    // by side.
    for (int i = 1; i < commands->count(); ++i)
        EXPECT_LE(commands->item(i - 1)->text().localeAwareCompare(commands->item(i)->text()), 0) << i;
    clickButton(sheet, QDialogButtonBox::RejectRole);
}

// One long run in which each step builds on the bars the earlier ones left, so a changed or
// removed edit shifts the positions and lists expected after it, including those after the
// restart.
TEST_F(CustomizeSheet, DraggedEditsAndOptionsComeBackAfterARestartAndTheResetUndoesTheBars)
{
    CMainFrame* f = startIn(2);
    ASSERT_NE(f, nullptr);
    CCustomizeDialog* sheet = openSheet(Commands);
    ASSERT_NE(sheet, nullptr);

    // Save As onto the right half of Save: it joins the first group of buttons.
    ASSERT_NO_FATAL_FAILURE(pressOnListed(sheet, "File", "Save As..."));
    // Save is the third button, index 2, so its right half means index 3. Connect's left side has
    // the same index; the list below shows that the new button lands before the separator.
    ASSERT_NO_FATAL_FAILURE(dragTo(onButton(kSave, 0.8), qor::BarPlace{qor::Bar::Toolbar, -1, 3}));
    ASSERT_NO_FATAL_FAILURE(release());
    EXPECT_EQ(separatorsAndButtons(), QStringList({"57600", "57601", "57603", "57604", "|", "32773", "32775",
                                                   "32780", "|", "32778"}));
    // A command without an image shows its caption.
    EXPECT_EQ(button(kSaveAs)->defaultAction()->text(), QString("Save As..."));
    // A tool button takes its text from the action's icon text, from which Qt strips the trailing
    // dots; the action keeps its full caption.
    EXPECT_EQ(button(kSaveAs)->text(), QString("Save As"));

    // Connect over the File title opens the File menu; dropped on the lower half of New it goes
    // between New and Open.
    ASSERT_NO_FATAL_FAILURE(pressOnListed(sheet, "Device", "Connect"));
    // Over the title itself the place is the end of the menu. File holds six entries, 0 to 5, so
    // that is 6.
    ASSERT_NO_FATAL_FAILURE(dragTo(onTitle(0), qor::BarPlace{qor::Bar::Menu, 0, 6}));
    QMenu* file = bars()->barMenu(0);
    ASSERT_EQ(mode()->openMenu(), file);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
    // Item geometry is only dependable once the menu is on screen, hence the wait above. Two
    // pixels up from the bottom is still inside New, index 0, in its lower half, which gives place
    // 1.
    const QRect newItem = file->actionGeometry(bars()->menuControls(0).value(0));
    ASSERT_NO_FATAL_FAILURE(dragTo(file->mapToGlobal(QPoint(newItem.center().x(), newItem.bottom() - 2)),
                                   qor::BarPlace{qor::Bar::Menu, 0, 1}));
    ASSERT_NO_FATAL_FAILURE(release());
    EXPECT_EQ(menuCommands(0), (std::vector<UINT>{kNew, kConnect, kOpen, kSave, kSaveAs, 57616, kExit}));
    // The item is the command's own: its caption and shortcut-less state follow it.
    EXPECT_EQ(bars()->menuControls(0).value(1)->text(), QString("Connect"));
    file->close();

    // Settings dragged off the toolbar onto the view: gone; its separator stays with Disconnect.
    press(onButton(kSettings, 0.5));
    ASSERT_NO_FATAL_FAILURE(
        dragTo(f->centralWidget()->mapToGlobal(f->centralWidget()->rect().center()), std::nullopt));
    ASSERT_NO_FATAL_FAILURE(release());
    EXPECT_EQ(separatorsAndButtons(),
              QStringList({"57600", "57601", "57603", "57604", "|", "32773", "32775", "|", "32778"}));

    // A new menu after Login, renamed from its title's context menu.
    ASSERT_NO_FATAL_FAILURE(pressOnListed(sheet, "New Menu", "New Menu"));
    // Login is title 5, and near its right edge the place is on the bar after it, 6. The middle of
    // the title would have meant the inside of the Login menu.
    ASSERT_NO_FATAL_FAILURE(dragTo(onTitle(5, 0.9), qor::BarPlace{qor::Bar::MenuBar, -1, 6}));
    ASSERT_NO_FATAL_FAILURE(release());
    EXPECT_EQ(titles(), QStringList({"File", "Device", "System", "View", "Help", "Login", "New Menu"}));
    bool renamed = false;
    // Each hook is set before the input that opens its window: this one before the right click,
    // the inner one before the click on Rename. They run while the wait below processes events, so
    // `renamed` has to live until that wait is over.
    qor::testing::whenPopupMenuOpens([&](QMenu* menu) {
        QAction* rename = menu->actions().value(0);
        ASSERT_NE(rename, nullptr);
        EXPECT_EQ(rename->text(), QString("Rename..."));
        qor::testing::whenModalOpens<QInputDialog>([&](QInputDialog* dialog) {
            EXPECT_EQ(dialog->textValue(), QString("New Menu"));
            dialog->setTextValue("Robot");
            dialog->accept();
            renamed = true;
        });
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(rename).center());
    });
    input.moveTo(onTitle(6));
    input.press(Button::Right);
    input.release(Button::Right);
    ASSERT_TRUE(QTest::qWaitFor([&] { return renamed && titles().value(6) == "Robot"; }));

    // About dropped on the new menu's title goes into the (empty) menu.
    ASSERT_NO_FATAL_FAILURE(pressOnListed(sheet, "Help", "About ActionStudio..."));
    ASSERT_NO_FATAL_FAILURE(dragTo(onTitle(6), qor::BarPlace{qor::Bar::Menu, 6, 0}));
    ASSERT_NO_FATAL_FAILURE(release());
    EXPECT_EQ(menuCommands(6), (std::vector<UINT>{kAbout}));
    if (mode()->openMenu()) mode()->openMenu()->close();

    // A click on a button places nothing and runs nothing.
    const qor::BarLayout edited = bars()->layout();
    // The click is tried twice, once as an event sent by Qt and once with the real pointer, since
    // the two reach the button by different ways. release() would not do here, as it insists on a
    // changed layout.
    QTest::mouseClick(button(kOpen), Qt::LeftButton);
    input.moveTo(onButton(kOpen, 0.5));
    input.press(Button::Left);
    input.release(Button::Left);
    // There is no effect to wait for, so a fixed pause gives an unwanted one time to show up. Had
    // Open run, a file dialog would have been recorded.
    QTest::qWait(50);
    EXPECT_TRUE(fileDialogs.dialogs().empty());
    EXPECT_EQ(bars()->layout(), edited);

    // Each option applies at once.
    ASSERT_NO_FATAL_FAILURE(QTest::mouseClick(sheet->pages()->tabBar(), Qt::LeftButton, {},
                                              sheet->pages()->tabBar()->tabRect(Options).center()));
    CustomizeOptionsPage* options = sheet->optionsPage();
    EXPECT_TRUE(options->screenTips()->isChecked());
    EXPECT_FALSE(options->shortcutsInTips()->isChecked());
    EXPECT_EQ(tipShown(kSave), QString("Save"));
    // Clicks 8 pixels from the left edge, on the check mark: a check box reacts only on its mark
    // and text, and its middle may be empty when the layout stretches it.
    QTest::mouseClick(options->largeIcons(), Qt::LeftButton, {},
                      QPoint(8, options->largeIcons()->height() / 2));
    EXPECT_EQ(bars()->toolbar()->iconSize(), QSize(84, 70));
    QTest::mouseClick(options->shortcutsInTips(), Qt::LeftButton, {},
                      QPoint(8, options->shortcutsInTips()->height() / 2));
    EXPECT_EQ(tipShown(kSave), QString("Save (Ctrl+S)"));
    options->textStyle()->setFocus();
    // Down selects the next entry of the closed combo box, which applies at once without opening
    // its list.
    QTest::keyClick(options->textStyle(), Qt::Key_Down);
    EXPECT_EQ(bars()->toolbar()->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    QTest::mouseClick(options->screenTips(), Qt::LeftButton, {},
                      QPoint(8, options->screenTips()->height() / 2));
    EXPECT_FALSE(options->shortcutsInTips()->isEnabled());
    EXPECT_EQ(tipShown(kSave), QString());

    clickButton(sheet, QDialogButtonBox::AcceptRole);
    closeAndExit();

    // A second start on the same profile.
    f = startIn(2);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(separatorsAndButtons(),
              QStringList({"57600", "57601", "57603", "57604", "|", "32773", "32775", "|", "32778"}));
    EXPECT_EQ(titles(), QStringList({"File", "Device", "System", "View", "Help", "Login", "Robot"}));
    EXPECT_EQ(menuCommands(0), (std::vector<UINT>{kNew, kConnect, kOpen, kSave, kSaveAs, 57616, kExit}));
    EXPECT_EQ(menuCommands(6), (std::vector<UINT>{kAbout}));
    EXPECT_EQ(bars()->toolbar()->iconSize(), QSize(84, 70));
    EXPECT_EQ(bars()->toolbar()->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_EQ(tipShown(kSave), QString());
    // The shortcut option is still stored as on, although its box was disabled when the screen
    // tips were switched off: disabling does not clear it.
    EXPECT_EQ(bars()->options(), (qor::BarOptions{false, true, true, qor::ToolbarText::BesideIcon}));
    // Shortcuts work wherever the command is.
    EXPECT_EQ(f->commandActions(kNew).value(0)->shortcut(), QKeySequence("Ctrl+N"));

    // The reset, once confirmed, brings the shipped bars back; the options stay.
    sheet = openSheet(Commands);
    ASSERT_NE(sheet, nullptr);
    // The answer has to be queued before the click, because the message box is answered while the
    // click is being handled.
    boxes.expect(IDYES, "The toolbar and the menus go back to how they were at installation, and the "
                        "changes made to them are lost. Go on?");
    QTest::mouseClick(sheet->commandsPage()->resetButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bars()->layout() == bars()->shippedLayout(); }));
    EXPECT_EQ(boxes.boxes().back().buttons, MB_YESNO);
    clickButton(sheet, QDialogButtonBox::AcceptRole);
    EXPECT_EQ(separatorsAndButtons(),
              QStringList({"57600", "57601", "57603", "|", "32773", "32775", "32780", "|", "32778"}));
    EXPECT_EQ(titles(), QStringList({"File", "Device", "System", "View", "Help", "Login"}));
    EXPECT_EQ(menuCommands(0), (std::vector<UINT>{kNew, kOpen, kSave, kSaveAs, 57616, kExit}));
    EXPECT_EQ(bars()->toolbar()->iconSize(), QSize(84, 70));
    closeAndExit();

    // A third start shows that the reset was stored too and not merely applied to the running
    // bars.
    f = startIn(2);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(separatorsAndButtons(),
              QStringList({"57600", "57601", "57603", "|", "32773", "32775", "32780", "|", "32778"}));
    EXPECT_EQ(titles(), QStringList({"File", "Device", "System", "View", "Help", "Login"}));
}

TEST_F(CustomizeSheet, MenusAndButtonsMoveByDragAndCancelPutsEverythingBack)
{
    CMainFrame* f = startIn(2);
    ASSERT_NE(f, nullptr);
    // Taken before the sheet opens, as the state that Cancel has to restore.
    const qor::BarLayout shipped = bars()->layout();
    CCustomizeDialog* sheet = openSheet(Commands);
    ASSERT_NE(sheet, nullptr);

    // The Help title dragged before File; Stop Playing dragged before New.
    press(onTitle(4));
    // Help goes from position 4 to 0 and pushes File to 1, so the rest of this test addresses the
    // File menu as 1.
    ASSERT_NO_FATAL_FAILURE(dragTo(onTitle(0, 0.2), qor::BarPlace{qor::Bar::MenuBar, -1, 0}));
    ASSERT_NO_FATAL_FAILURE(release());
    EXPECT_EQ(titles(), QStringList({"Help", "File", "Device", "System", "View", "Login"}));
    press(onButton(kStop, 0.5));
    ASSERT_NO_FATAL_FAILURE(dragTo(onButton(kNew, 0.2), qor::BarPlace{qor::Bar::Toolbar, -1, 0}));
    ASSERT_NO_FATAL_FAILURE(release());
    EXPECT_EQ(toolbarCommands(),
              (std::vector<UINT>{kStop, kNew, kOpen, kSave, kConnect, kDisconnect, kSettings}));
    // Exit dragged out of the open File menu onto the toolbar's end.
    press(onTitle(1));
    // Press and release without a move make a click, which opens the menu. The release is done by
    // hand because the layout stays the same and release() would time out.
    input.release(Button::Left);
    m_held = false;
    QMenu* file = bars()->barMenu(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return mode()->openMenu() == file; }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
    const QRect exit = file->actionGeometry(bars()->menuControls(1).back());
    press(file->mapToGlobal(exit.center()));
    // The toolbar has seven buttons with Settings last at index 6, so its right side gives 7, the
    // end.
    ASSERT_NO_FATAL_FAILURE(dragTo(onButton(kSettings, 0.9), qor::BarPlace{qor::Bar::Toolbar, -1, 7}));
    ASSERT_NO_FATAL_FAILURE(release());
    EXPECT_EQ(toolbarCommands().back(), kExit);
    EXPECT_EQ(menuCommands(1), (std::vector<UINT>{kNew, kOpen, kSave, kSaveAs, 57616}));
    // About from the list passes the File title (its menu opens) on its way to the toolbar.
    ASSERT_NO_FATAL_FAILURE(pressOnListed(sheet, "Help", "About ActionStudio..."));
    // File has lost Exit and holds five entries, so the place at its end is now 5. Reaching it
    // proves that the drag really passed through the menu before it goes on.
    ASSERT_NO_FATAL_FAILURE(dragTo(onTitle(1), qor::BarPlace{qor::Bar::Menu, 1, 5}));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bars()->barMenu(1)));
    ASSERT_NO_FATAL_FAILURE(dragTo(onButton(kExit, 0.9), qor::BarPlace{qor::Bar::Toolbar, -1, 8}));
    ASSERT_NO_FATAL_FAILURE(release());
    EXPECT_EQ(toolbarCommands().back(), kAbout);
    // The menu that was merely passed over must not have kept the command, and it has to close by
    // itself after the drop elsewhere.
    EXPECT_EQ(menuCommands(1), (std::vector<UINT>{kNew, kOpen, kSave, kSaveAs, 57616}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !bars()->barMenu(1)->isVisible(); }));

    // The frame closes only after the sheet.
    EXPECT_FALSE(f->close());
    EXPECT_TRUE(f->isVisible());

    ASSERT_NO_FATAL_FAILURE(QTest::mouseClick(sheet->pages()->tabBar(), Qt::LeftButton, {},
                                              sheet->pages()->tabBar()->tabRect(Options).center()));
    QTest::mouseClick(sheet->optionsPage()->largeIcons(), Qt::LeftButton, {},
                      QPoint(8, sheet->optionsPage()->largeIcons()->height() / 2));
    EXPECT_EQ(bars()->toolbar()->iconSize(), QSize(84, 70));
    // Options take effect while the sheet is open, so Cancel has to undo them as well as the
    // layout: the icons go from 84 by 70 back to 42 by 35.
    clickButton(sheet, QDialogButtonBox::RejectRole);
    EXPECT_EQ(bars()->layout(), shipped);
    EXPECT_EQ(titles(), QStringList({"File", "Device", "System", "View", "Help", "Login"}));
    EXPECT_EQ(bars()->toolbar()->iconSize(), QSize(42, 35));
    EXPECT_EQ(bars()->options(), qor::BarOptions());
}

} // namespace
