// Dialog templates, menus, strings and icons of resource modules, and the guards that choose
// the module a thread reads.
#include "uibase/autolock_res.h"
#include "uibase/language.h"
#include "uibase/resources.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace
{

// The test binary carries two modules: its own ("uibase_tests") and one that joins the search.
HINSTANCE searched()
{
    return qor::resourceModule("UiBaseTestSearched");
}

// The current module, the language module and the search outlive a single test. Both ends of the
// fixture clear the first two, so each test starts with lookups that go straight to the search.
class Resources : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qor::joinResourceSearch(searched());
        qor::setCurrentResourceModule(nullptr);
        language_init(nullptr);
    }
    // Runs after a failed assertion too, so a test that stops halfway does not hand its modules to
    // the next one.
    void TearDown() override
    {
        qor::setCurrentResourceModule(nullptr);
        language_init(nullptr);
    }
};

TEST_F(Resources, ModulesAreNamedOnce)
{
    EXPECT_EQ(qor::resourceModule("uibase_tests"), qor::ownResourceModule());
    // The address of a library function identifies the library that contains it.
    // CQORDllAutolockRes relies on the same lookup further down.
    EXPECT_EQ(qor::moduleOfAddress(reinterpret_cast<const void*>(&qor::loadString)),
              qor::resourceModule("QORUIBase"));
    EXPECT_EQ(qor::moduleOfAddress(nullptr), nullptr);
    EXPECT_NE(searched(), qor::ownResourceModule());
    EXPECT_EQ(qor::resourceModuleName(searched()), QString("UiBaseTestSearched"));
    // An empty name yields null, not the test's own module.
    EXPECT_EQ(qor::resourceModule(QString()), nullptr);
}

struct Control {
    int id;
    const char* cls;
    // Position and size as x, y, width and height, relative to the dialog.
    QRect dlu;
};

// Each control is a child of the dialog of its class, id and geometry (in dialog units).
void expectControls(QDialog& dialog, std::initializer_list<Control> controls)
{
    // A missing control ends this function at the ASSERT, leaving the later ones unchecked, while
    // the calling test carries on.
    for (const Control& c : controls) {
        QWidget* w = qor::GetDlgItem(&dialog, c.id);
        ASSERT_NE(w, nullptr) << c.id;
        // Compares the exact class name, so a subclass of the expected widget fails as well.
        EXPECT_STREQ(w->metaObject()->className(), c.cls) << c.id;
        EXPECT_EQ(w->parentWidget(), &dialog) << c.id;
        EXPECT_EQ(w->geometry(), qor::dluToPixels(c.dlu)) << c.id;
        // Checks the reverse direction: the widget found by an id must report that same id.
        EXPECT_EQ(qor::GetDlgCtrlID(w), c.id);
    }
}

TEST_F(Resources, DialogFromTemplateCarriesControlIdsAndGeometry)
{
    // Must come before the build. The searched module has a template 500 of its own with another
    // title, and it would be used while no module is current.
    qor::setCurrentResourceModule(qor::ownResourceModule());
    QDialog dialog;
    ASSERT_TRUE(qor::buildFromTemplate(&dialog, 500));
    EXPECT_EQ(dialog.windowTitle(), QString("Template 500"));
    EXPECT_EQ(dialog.size(), qor::dluToPixels(QRect(0, 0, 200, 100)).size());
    // Pins the scale with plain numbers, since the line above would accept any conversion: 200
    // units across become 300 pixels and 100 units down become 162.
    EXPECT_EQ(dialog.size(), QSize(300, 162));

    expectControls(dialog, {{1010, "QLabel", {7, 7, 100, 8}},
                            {1011, "QComboBox", {7, 20, 100, 14}},
                            {1012, "QLineEdit", {7, 40, 100, 14}},
                            {1, "QPushButton", {143, 79, 50, 14}},
                            {2, "QPushButton", {90, 79, 50, 14}}});
    EXPECT_EQ(qobject_cast<QLabel*>(qor::GetDlgItem(&dialog, 1010))->text(), QString("Name:"));
    // Button 1 is the one that Enter presses.
    EXPECT_TRUE(qobject_cast<QPushButton*>(qor::GetDlgItem(&dialog, 1))->isDefault());
    EXPECT_EQ(qor::GetDlgItem(&dialog, 4242), nullptr);
    // The dialog itself is not a control of the template and answers 0.
    EXPECT_EQ(qor::GetDlgCtrlID(&dialog), 0);
}

TEST_F(Resources, EveryControlKindOfTheTemplatesIsFoundByIdWithItsGeometry)
{
    qor::setCurrentResourceModule(qor::ownResourceModule());
    QDialog dialog;
    ASSERT_TRUE(qor::buildFromTemplate(&dialog, 502));
    // Several ids share a widget class: 2001 and 2002 are both sliders, and 2007 and 2008 both
    // tree widgets. The class alone cannot tell them apart, so the checks after this list look at
    // orientation, root decoration and header.
    expectControls(dialog, {{2001, "QSlider", {7, 7, 100, 15}},
                            {2002, "QSlider", {200, 7, 12, 80}},
                            {2003, "QProgressBar", {7, 26, 100, 10}},
                            {2004, "QScrollBar", {7, 40, 100, 10}},
                            {2005, "QScrollBar", {185, 7, 10, 80}},
                            {2006, "QSpinBox", {112, 7, 30, 14}},
                            {2007, "QTreeWidget", {7, 55, 100, 50}},
                            {2008, "QTreeWidget", {112, 55, 70, 50}},
                            {2009, "QTabWidget", {7, 110, 100, 40}},
                            {2010, "QPlainTextEdit", {112, 110, 70, 30}},
                            {2011, "QTextEdit", {112, 145, 70, 25}},
                            {2012, "QLabel", {7, 155, 20, 12}},
                            {2013, "QToolButton", {30, 155, 11, 11}},
                            {2014, "QProgressBar", {45, 155, 60, 10}}});
    // As the controls start out on the platform: a trackbar of 0 to 100 lying as it is drawn, an
    // empty progress bar, a report list without tree lines, a tree without a header.
    auto* slider = qobject_cast<QSlider*>(qor::GetDlgItem(&dialog, 2001));
    EXPECT_EQ(slider->orientation(), Qt::Horizontal);
    // A new QSlider ends at 99, so 100 must have been set by the builder.
    EXPECT_EQ(slider->maximum(), 100);
    EXPECT_EQ(qobject_cast<QSlider*>(qor::GetDlgItem(&dialog, 2002))->orientation(), Qt::Vertical);
    EXPECT_EQ(qobject_cast<QScrollBar*>(qor::GetDlgItem(&dialog, 2004))->orientation(), Qt::Horizontal);
    EXPECT_EQ(qobject_cast<QScrollBar*>(qor::GetDlgItem(&dialog, 2005))->orientation(), Qt::Vertical);
    // A new QProgressBar reports -1 until it gets a value, so 0 is also the builder's doing.
    EXPECT_EQ(qobject_cast<QProgressBar*>(qor::GetDlgItem(&dialog, 2003))->value(), 0);
    EXPECT_FALSE(qobject_cast<QTreeWidget*>(qor::GetDlgItem(&dialog, 2007))->rootIsDecorated());
    EXPECT_TRUE(qobject_cast<QTreeWidget*>(qor::GetDlgItem(&dialog, 2008))->isHeaderHidden());
    EXPECT_EQ(qobject_cast<QPlainTextEdit*>(qor::GetDlgItem(&dialog, 2010))->toPlainText(),
              QString("first line"));
    // The picture keeps its own 5 by 3 pixels and is not stretched to the 20 by 12 units of the
    // control.
    EXPECT_EQ(qobject_cast<QLabel*>(qor::GetDlgItem(&dialog, 2012))->pixmap().size(), QSize(5, 3));
    EXPECT_TRUE(qobject_cast<QToolButton*>(qor::GetDlgItem(&dialog, 2013))->autoRaise()); // flat
    // A marquee bar is busy (no range) and shows no percentage.
    auto* marquee = qobject_cast<QProgressBar*>(qor::GetDlgItem(&dialog, 2014));
    // Equal limits of 0 are how Qt is told to draw a busy bar; any other range would show a fixed
    // fill.
    EXPECT_EQ(marquee->minimum(), 0);
    EXPECT_EQ(marquee->maximum(), 0);
    EXPECT_FALSE(marquee->isTextVisible());
    EXPECT_TRUE(marquee->text().isEmpty());
}

// Neither module has a template 499. The call must find that out before it touches the title or
// adds a child.
TEST_F(Resources, MissingTemplateLeavesTheDialogAlone)
{
    QDialog dialog;
    dialog.setWindowTitle("untouched");
    EXPECT_FALSE(qor::buildFromTemplate(&dialog, 499));
    EXPECT_EQ(dialog.windowTitle(), QString("untouched"));
    EXPECT_TRUE(dialog.findChildren<QWidget*>().isEmpty());
}

TEST_F(Resources, ReplacedControlTakesThePlaceholdersPlace)
{
    qor::setCurrentResourceModule(qor::ownResourceModule());
    QDialog dialog;
    ASSERT_TRUE(qor::buildFromTemplate(&dialog, 500));
    // The neighbours in the focus chain are read now because the placeholder no longer exists
    // after the replacement.
    QWidget* placeholder = qor::GetDlgItem(&dialog, 1012);
    QWidget* before = qor::GetDlgItem(&dialog, 1011);
    QWidget* after = placeholder->nextInFocusChain();
    // Both states differ from a new widget's defaults, so finding them on the list proves that
    // they were carried over.
    placeholder->setEnabled(false);
    placeholder->hide();

    // Created without a parent; the replacement makes it a child of the dialog, which deletes it
    // from then on.
    auto* list = new QTreeWidget;
    ASSERT_TRUE(qor::replaceDlgItem(&dialog, 1012, list));
    EXPECT_EQ(qor::GetDlgItem(&dialog, 1012), list);
    EXPECT_EQ(list->parentWidget(), &dialog);
    EXPECT_EQ(list->geometry(), qor::dluToPixels(QRect(7, 40, 100, 14)));
    EXPECT_FALSE(list->isEnabled());
    EXPECT_TRUE(list->isHidden());
    EXPECT_EQ(dialog.findChildren<QLineEdit*>().size(), 0); // the placeholder is gone
    // The dialog's own controls in focus-chain order (a list's parts follow the list).
    std::vector<QWidget*> chain;
    // The focus chain is a ring, so the walk ends when it comes back to the dialog.
    for (QWidget* w = dialog.nextInFocusChain(); w && w != &dialog; w = w->nextInFocusChain())
        if (w->parentWidget() == &dialog) chain.push_back(w);
    const auto at = std::find(chain.begin(), chain.end(), list);
    // These three checks guard the reads of at - 1 and at + 1 below, which need an element on each
    // side.
    ASSERT_NE(at, chain.end());
    ASSERT_NE(at, chain.begin());
    ASSERT_NE(at + 1, chain.end());
    EXPECT_EQ(*(at - 1), before);
    EXPECT_EQ(*(at + 1), after);

    QTreeWidget spare;
    // An unknown id is refused and the spare widget stays without a parent. Replacing a control
    // with itself is refused too.
    EXPECT_FALSE(qor::replaceDlgItem(&dialog, 4242, &spare));
    EXPECT_FALSE(qor::replaceDlgItem(&dialog, 1012, list));
    EXPECT_EQ(spare.parentWidget(), nullptr);
}

TEST_F(Resources, CurrentModuleFirstThenTheSearch)
{
    QDialog fromSearch;
    // No module is current yet, so lookups see only what has joined the search. String 101, icon
    // 700 and picture 701 of the test's own module are therefore not found.
    ASSERT_TRUE(qor::buildFromTemplate(&fromSearch, 500));
    EXPECT_EQ(fromSearch.windowTitle(), QString("Template 500 of the searched module"));
    EXPECT_EQ(qor::loadString(100), QString("from the search"));
    EXPECT_EQ(qor::loadString(101), QString());
    EXPECT_TRUE(qor::loadIcon(700).isNull());
    EXPECT_TRUE(qor::loadPng(701).isNull());

    // From here the own module is asked first and the search fills the gaps. String 100 exists in
    // both and now comes from the own module, 101 only there, 102 only in the search, and 103 in
    // neither, which gives an empty string.
    qor::setCurrentResourceModule(qor::ownResourceModule());
    QDialog fromOwn;
    ASSERT_TRUE(qor::buildFromTemplate(&fromOwn, 500));
    EXPECT_EQ(fromOwn.windowTitle(), QString("Template 500"));
    EXPECT_EQ(qor::loadString(100), QString("own & first"));
    EXPECT_EQ(qor::loadString(101), QString("only in the own module"));
    EXPECT_EQ(qor::loadString(102), QString("only in the searched module"));
    EXPECT_EQ(qor::loadString(103), QString());
    EXPECT_FALSE(qor::loadIcon(700).isNull());
    // Pictures by id, as libraries keep them: png/<id>.png.
    EXPECT_EQ(qor::findResource("png", 701), QString(":/qor/uibase_tests/png/701.png"));
    const QImage picture = qor::loadPng(701);
    EXPECT_EQ(picture.size(), QSize(5, 3));
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(0, 0, 255));
    EXPECT_TRUE(qor::loadPng(700).isNull()); // an icon is not a picture resource
    QDialog onlySearched;
    // Template 501 shows the same fallback for dialogs: the own module is current but lacks it.
    EXPECT_TRUE(qor::buildFromTemplate(&onlySearched, 501));
}

TEST_F(Resources, LanguageLoadmenuBuildsTheMenuWithCommandIds)
{
    // Sets the module that language_loadmenu reads first. It is separate from the thread's current
    // module, which stays null in this test.
    language_init(qor::ownResourceModule());
    HMENU menu = language_loadmenu(600);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), QString("&Edit"));
    EXPECT_EQ(menu->actions()[1]->text(), QString("&View"));

    QMenu* edit = qor::GetSubMenu(menu, 0);
    ASSERT_NE(edit, nullptr);
    const QList<QAction*> items = edit->actions();
    // Two commands, a separator and a submenu. Asserting the count first keeps the indexing below
    // within the list.
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(qor::menuCommandId(items[0]), 32772u);
    EXPECT_EQ(items[0]->text(), QString("复制(&C)"));
    EXPECT_EQ(qor::menuCommandId(items[1]), 32774u);
    EXPECT_TRUE(items[2]->isSeparator());
    EXPECT_EQ(qor::menuCommandId(items[2]), 0u);
    // An item without a submenu gives null, as do the positions 2 and -1 further down, which lie
    // outside the two top-level items.
    EXPECT_EQ(qor::GetSubMenu(edit, 2), nullptr);
    QMenu* more = qor::GetSubMenu(edit, 3);
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(qor::menuCommandId(more->actions().value(0)), 32784u);

    // The search goes down through nested menus: 32784 sits in a submenu of Edit, two levels below
    // the menu bar.
    EXPECT_EQ(qor::findMenuCommand(menu, 32784), more->actions().value(0));
    EXPECT_EQ(qor::findMenuCommand(menu, 59392), qor::GetSubMenu(menu, 1)->actions().value(0));
    EXPECT_EQ(qor::findMenuCommand(menu, 1), nullptr);
    EXPECT_EQ(qor::GetSubMenu(menu, 2), nullptr);
    EXPECT_EQ(qor::GetSubMenu(menu, -1), nullptr);
    // The caller has to destroy a loaded menu. edit, more and the actions belong to it and must
    // not be used after this line.
    qor::DestroyMenu(menu);

    EXPECT_EQ(language_loadmenu(601), nullptr);
}

TEST_F(Resources, LanguageLoadmenuWithoutALanguageModuleUsesTheSearch)
{
    // SetUp cleared the language module, so menu 600 comes from the searched module, whose first
    // entry is Other instead of &Edit.
    HMENU menu = language_loadmenu(600);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->actions().value(0)->text(), QString("Other"));
    qor::DestroyMenu(menu);
}

TEST_F(Resources, DllAutolockResMakesTheCallersLibraryCurrent)
{
    // Starting from a module other than null lets the last check tell a true restore from a plain
    // reset.
    qor::setCurrentResourceModule(searched());
    {
        // Without an argument the guard picks the module of the code that creates it, here the
        // test binary.
        CQORDllAutolockRes guard;
        EXPECT_EQ(qor::currentResourceModule(), qor::ownResourceModule());
        QDialog dialog;
        ASSERT_TRUE(qor::buildFromTemplate(&dialog, 500));
        EXPECT_EQ(dialog.windowTitle(), QString("Template 500"));
        {
            // Given an address, the guard picks the module containing it. The guards nest, and
            // each one puts back what it found: first the own module, then the searched one.
            CQORDllAutolockRes other(reinterpret_cast<const void*>(&qor::loadString));
            EXPECT_EQ(qor::currentResourceModule(), qor::resourceModule("QORUIBase"));
        }
        EXPECT_EQ(qor::currentResourceModule(), qor::ownResourceModule());
    }
    EXPECT_EQ(qor::currentResourceModule(), searched());
}

TEST_F(Resources, AutolockResSwitchesToTheLanguageModuleAndRestores)
{
    language_init(qor::ownResourceModule());
    // language_init alone does not change the current module; only the guard below does.
    EXPECT_EQ(qor::currentResourceModule(), nullptr);
    {
        CAutolockRes guard;
        EXPECT_EQ(qor::currentResourceModule(), qor::ownResourceModule());
        EXPECT_EQ(qor::loadString(100), QString("own & first"));
        // Changes the module under a live guard, so the inner guard must restore this value, not
        // the null that the outer one saved.
        qor::setCurrentResourceModule(searched());
        {
            CAutolockRes inner;
            EXPECT_EQ(qor::currentResourceModule(), qor::ownResourceModule());
        }
        EXPECT_EQ(qor::currentResourceModule(), searched());

        // Another thread keeps its own current module.
        HINSTANCE seen = qor::ownResourceModule();
        QString text;
        // The new thread starts with no current module although this thread has one, so its string
        // 100 comes from the search. join() comes before the checks so that both variables are
        // written.
        std::thread([&] {
            seen = qor::currentResourceModule();
            text = qor::loadString(100);
        }).join();
        EXPECT_EQ(seen, nullptr);
        EXPECT_EQ(text, QString("from the search"));
    }
    // The outer guard returns to the null it saved on entry, although the module was changed in
    // between.
    EXPECT_EQ(qor::currentResourceModule(), nullptr);
}

} // namespace
