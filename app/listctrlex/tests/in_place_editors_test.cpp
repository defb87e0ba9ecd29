// The in-place edit and combo boxes, driven by clicks and keys as a user would.
#include "list_fixture.h"

#include "common/testing/when_modal.h"
#include "uibase/resources.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>

namespace listtest
{
namespace
{

using InPlace = ListFixture;

// Pastes through the platform's key combination instead of calling the widget's paste function, so
// the editor's own key handling is exercised.
void paste(QWidget* target)
{
    QTest::keySequence(target, QKeySequence(QKeySequence::Paste));
}

// Follows one edit from click to close. Typed characters are judged one by one, but a paste is
// taken or refused as a whole. The end is reported during the Return key press, while the widget
// itself lives on until its posted close is handled; the QPointer makes that visible.
TEST_F(InPlace, EditRefusesCharactersOutsideTheAllowedOnes)
{
    addRows(2);
    list->GetCellInfo(1, kColEdit).allowedChars = "0123456789";
    show();
    clickCell(1, kColEdit);
    const QPointer<CInPlaceEdit> edit = CInPlaceEdit::current();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->parentWidget(), list->viewport());
    EXPECT_EQ(edit->geometry(), cellRect(1, kColEdit));
    EXPECT_EQ(qor::GetDlgCtrlID(edit), kInPlaceEditId);
    EXPECT_EQ(edit->selectedText(), "7");
    EXPECT_TRUE(edit->hasFocus());
    // The editor opens before the click is reported, so the parent hears of the edit first.
    ASSERT_EQ(messageIds(), (std::vector<UINT>{WM_LISTEX_EDIT_BEGIN, WM_LISTEX_CLICK}));
    EXPECT_EQ(notes[0].row, 1);
    EXPECT_EQ(notes[0].column, kColEdit);

    // The old text "7" is selected, so the first accepted key replaces it; the "a" is dropped and
    // "12" remains.
    QTest::keyClicks(edit, "1a2");
    EXPECT_EQ(edit->text(), "12");
    QGuiApplication::clipboard()->setText("12a");
    paste(edit);
    // Filtering the clipboard text would have given "1212"; the whole paste is refused because of
    // the "a".
    EXPECT_EQ(edit->text(), "12");
    QGuiApplication::clipboard()->setText("34");
    paste(edit);
    EXPECT_EQ(edit->text(), "1234");
    QGuiApplication::clipboard()->clear();
    paste(edit);
    EXPECT_EQ(edit->text(), "1234");
    // Backspace has to work although it is not among the allowed characters.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), "123");

    QTest::keyClick(edit, Qt::Key_Return);
    const std::vector<Note> ends = notesOf(WM_LISTEX_EDIT_END);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].text, "123");
    EXPECT_EQ(ends[0].row, 1);
    EXPECT_EQ(ends[0].column, kColEdit);
    EXPECT_EQ(list->GetItemText(1, kColEdit), "123");
    EXPECT_TRUE(list->hasFocus());
    EXPECT_TRUE(QTest::qWaitFor([&] { return edit.isNull(); }, 10000)); // closed by its posted WM_CLOSE
}

// The menu's Paste has to obey the same limit as the keyboard. The edit starts empty, "9x" is
// refused whole and "98" is accepted; keeping the "9" of the first paste would end in "998".
TEST_F(InPlace, ContextMenuPasteObeysTheAllowedCharacters)
{
    addRows(1);
    list->GetCellInfo(0, kColEdit).allowedChars = "0123456789";
    show();
    clickCell(0, kColEdit);
    CInPlaceEdit* edit = CInPlaceEdit::current();
    ASSERT_NE(edit, nullptr);
    edit->clear();

    for (const char* clip : {"9x", "98"}) {
        QGuiApplication::clipboard()->setText(clip);
        bool found = false;
        QObject scope; // the wait ends with this paste
        // Registered before the event is sent, because the menu is handled while sendEvent runs
        // and found is checked straight after it.
        qor::testing::whenPopupMenuOpens(
            [&](QMenu* menu) {
                for (QAction* action : menu->actions()) {
                    // Compares only the start, since the action's text can carry the shortcut
                    // after the label.
                    if (action->text().startsWith("&Paste")) {
                        found = true;
                        action->trigger();
                    }
                }
                menu->close();
            },
            &scope);
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(2, 2), edit->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(edit, &e);
        EXPECT_TRUE(found);
        // The offscreen platform activates menus; the window gets its activation back here.
        QApplication::setActiveWindow(dialog.get());
        // The next pass and the checks after the loop need the edit focused again, so the test
        // waits for that instead of assuming it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }, 10000));
    }
    EXPECT_EQ(edit->text(), "98");
    EXPECT_EQ(CInPlaceEdit::current(), edit); // the menu's focus change committed nothing
    EXPECT_TRUE(notesOf(WM_LISTEX_EDIT_END).empty());
}

// Escape ends the edit through the same notification as a commit, with the original "7" in place
// of the typed "99x". The parent can't tell the two apart by the message id.
TEST_F(InPlace, EscapeRestoresTheTextAndStillReportsTheEnd)
{
    addRows(2);
    show();
    clickCell(0, kColEdit);
    CInPlaceEdit* edit = CInPlaceEdit::current();
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, "99x");
    EXPECT_EQ(edit->text(), "99x"); // no limit set
    QTest::keyClick(edit, Qt::Key_Escape);

    const std::vector<Note> ends = notesOf(WM_LISTEX_EDIT_END);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].text, "7");
    EXPECT_EQ(ends[0].wParam, WPARAM(kListId));
    EXPECT_EQ(ends[0].code, LVN_ENDLABELEDIT);
    EXPECT_EQ(ends[0].from, qor::windowHandle(list));
    EXPECT_EQ(list->GetItemText(0, kColEdit), "7");
    // No longer current as soon as the key is handled; there is no wait for the widget to be
    // destroyed.
    EXPECT_EQ(CInPlaceEdit::current(), nullptr);
}

// Clicking another cell ends the open edit first, so the parent has row 0's new text before it
// hears of row 1.
TEST_F(InPlace, ClickingElsewhereCommitsBeforeTheClickIsReported)
{
    addRows(2);
    show();
    clickCell(0, kColEdit);
    ASSERT_NE(CInPlaceEdit::current(), nullptr);
    QTest::keyClicks(CInPlaceEdit::current(), "5");
    // Drops the notes of the first opening, so that notes[0] below is the commit.
    notes.clear();

    clickCell(1, kColEdit); // commits row 0, opens row 1
    ASSERT_EQ(messageIds(), (std::vector<UINT>{WM_LISTEX_EDIT_END, WM_LISTEX_EDIT_BEGIN, WM_LISTEX_CLICK}));
    EXPECT_EQ(notes[0].text, "5");
    EXPECT_EQ(notes[0].row, 0);
    EXPECT_EQ(list->GetItemText(0, kColEdit), "5");
    EXPECT_EQ(notes[1].row, 1);
    ASSERT_NE(CInPlaceEdit::current(), nullptr);
    EXPECT_EQ(CInPlaceEdit::current()->state().row, 1);
    EXPECT_TRUE(CInPlaceEdit::current()->hasFocus());

    // A text cell opens no editor, but the click still ends the edit on row 1. That is the second
    // end since the notes were cleared, and it is reported although nothing was typed there.
    clickCell(0, kColText);
    EXPECT_EQ(notesOf(WM_LISTEX_EDIT_END).size(), 2u);
    EXPECT_EQ(CInPlaceEdit::current(), nullptr);
}

// The combo starts on the entry equal to the cell's text. Moving with Down changes the combo from
// "Beta" to "Gamma" but reports nothing; Return sends the one end notification.
TEST_F(InPlace, ChoiceOpensOnTheCellTextAndCommitsTheChosenOne)
{
    addRows(2);
    show();
    clickCell(1, kColChoice);
    const QPointer<CInPlaceCombo> combo = CInPlaceCombo::current();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(qor::GetDlgCtrlID(combo), kInPlaceComboId);
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentText(), "Beta");
    EXPECT_TRUE(combo->hasFocus());
    EXPECT_EQ(notes.at(0).msg, WM_LISTEX_EDIT_BEGIN);

    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentText(), "Gamma");
    QTest::keyClick(combo, Qt::Key_Return);
    ASSERT_EQ(notesOf(WM_LISTEX_EDIT_END).size(), 1u);
    EXPECT_EQ(notesOf(WM_LISTEX_EDIT_END)[0].text, "Gamma");
    EXPECT_EQ(list->GetItemText(1, kColChoice), "Gamma");
    EXPECT_TRUE(QTest::qWaitFor([&] { return combo.isNull(); }, 10000));
}

// Opening the drop-down list takes the focus from the combo, which must not count as leaving the
// editor. A click on an entry is what commits.
TEST_F(InPlace, ChoosingFromTheDropDownListCommits)
{
    addRows(1);
    show();
    clickCell(0, kColChoice);
    CInPlaceCombo* combo = CInPlaceCombo::current();
    ASSERT_NE(combo, nullptr);
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 10000));
    EXPECT_TRUE(notesOf(WM_LISTEX_EDIT_END).empty()); // the open list took the focus: no commit yet
    // visualRect is in the viewport's coordinates, so the click goes to the viewport and not to
    // the view.
    const QPoint alpha = view->visualRect(view->model()->index(0, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, alpha);
    // Waits for the notification, as it need not have arrived when mouseClick returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return notesOf(WM_LISTEX_EDIT_END).size() == 1; }, 10000));
    EXPECT_EQ(notesOf(WM_LISTEX_EDIT_END)[0].text, "Alpha");
    EXPECT_EQ(list->GetItemText(0, kColChoice), "Alpha");
}

// The combo of an earlier cell must not hand its text to a later, empty one.
TEST_F(InPlace, CancelledChoiceOnAnEmptyCellKeepsItEmpty)
{
    addRows(2);
    list->SetItemText(1, kColChoice, "");
    show();
    clickCell(0, kColChoice);
    ASSERT_NE(CInPlaceCombo::current(), nullptr);
    QTest::keyClick(CInPlaceCombo::current(), Qt::Key_Escape);
    EXPECT_EQ(list->GetItemText(0, kColChoice), "Beta");

    clickCell(1, kColChoice);
    CInPlaceCombo* combo = CInPlaceCombo::current();
    ASSERT_NE(combo, nullptr);
    // An empty cell matches no choice, so nothing is selected. Down then picks an entry, and
    // Escape has to go back to the empty text, not to the first choice or the "Beta" of row 0.
    EXPECT_EQ(combo->currentIndex(), -1);
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Escape);
    const std::vector<Note> ends = notesOf(WM_LISTEX_EDIT_END);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0].text, "Beta");
    EXPECT_EQ(ends[1].text, "");
    EXPECT_EQ(list->GetItemText(1, kColChoice), "");
}

// Opens the editors by direct calls, without clicks. The second call has to commit "42" to row 0
// before the editor of row 1 becomes the current one.
TEST_F(InPlace, OpeningAnotherEditorCommitsTheOpenOne)
{
    addRows(2);
    show();
    list->ShowInPlaceEditor(kCellEdit, 0, kColEdit);
    QTest::keyClicks(CInPlaceEdit::current(), "42");
    list->ShowInPlaceEditor(kCellEdit, 1, kColEdit);
    EXPECT_EQ(list->GetItemText(0, kColEdit), "42");
    ASSERT_NE(CInPlaceEdit::current(), nullptr);
    EXPECT_EQ(CInPlaceEdit::current()->state().row, 1);
    EXPECT_EQ(notesOf(WM_LISTEX_EDIT_END).size(), 1u);

    list->ShowInPlaceEditor(kCellText, 1, kColText); // no editor for other kinds
    list->ShowInPlaceEditor(kCellEdit, 5, kColEdit); // no such row
    // Still the two successful openings; a kind without an editor and row 5 of a two-row list
    // announce no edit.
    EXPECT_EQ(notesOf(WM_LISTEX_EDIT_BEGIN).size(), 2u);
}

// The editor is a child of the list's viewport and dies with it. Its destruction must not commit,
// as the list that would take the text is going away, and current() must not keep pointing to it.
TEST_F(InPlace, DestroyingTheListWithAnOpenEditorReportsNothing)
{
    addRows(1);
    show();
    clickCell(0, kColEdit);
    const QPointer<CInPlaceEdit> edit = CInPlaceEdit::current();
    ASSERT_NE(edit, nullptr);
    notes.clear();
    delete list;
    // The object is gone, so the shared pointer variable must not keep its address.
    list = nullptr;
    EXPECT_TRUE(edit.isNull());
    EXPECT_EQ(CInPlaceEdit::current(), nullptr);
    EXPECT_TRUE(notes.empty());
}

} // namespace
} // namespace listtest
