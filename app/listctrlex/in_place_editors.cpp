/*
 * Carries one edit of one list cell from opening to commit. open() commits a pending editor of the
 * same class, creates a child of the list's viewport and gives it the focus. Enter, Escape and a
 * closing drop-down list go through endEdit(), a lost focus through focusOutEvent(), and both lead
 * to commit(), which lets go of the process-wide pointer, sends the text to the list and posts the
 * WM_CLOSE that removes the widget. The cancelled and committed flags in InPlaceState decide which
 * text is sent and that it is sent once. The edit box also checks typed, composed and pasted text
 * against its allowed characters.
 */
#include "app/listctrlex/in_place_editors.h"

#include "app/listctrlex/list_ctrl_ex.h"
#include "platform/message.h"
#include "uibase/resources.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>

namespace ListCtrlEx
{
namespace
{

// Guarded pointers, because an editor can be destroyed with its list without ever reaching
// commit(). They are cleared at commit, so an editor that only waits for its WM_CLOSE no longer
// counts as open.
QPointer<CInPlaceCombo> s_combo;
QPointer<CInPlaceEdit> s_edit;

bool isEndKey(const QKeyEvent* e)
{
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape;
}

// Text that typing would insert (control characters such as backspace or Ctrl+C insert none).
bool isTyped(const QString& text)
{
    // Arrow and function keys carry no text; they must not count as typed, or the filter would
    // block them.
    if (text.isEmpty()) return false;
    for (const QChar ch : text)
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7f) return false;
    return true;
}

// A menu or drop-down list holds the focus only while it is open; the editor gets it back.
bool focusWentToAPopup(const QFocusEvent* e)
{
    if (e->reason() == Qt::PopupFocusReason || QApplication::activePopupWidget()) return true;
    const QWidget* active = QApplication::activeWindow();
    return active && active->windowType() == Qt::Popup;
}

// The structure and the text it points to last only for this call, so the receiver copies what it
// keeps. cchTextMax carries the length in UTF-16 units without the terminator: "abc" gives 3.
void sendEndLabelEdit(CListCtrlEx* list, const InPlaceState& s, const QString& text)
{
    const HWND hwnd = qor::windowHandle(list);
    const int id = qor::GetDlgCtrlID(list);
    NMLVDISPINFO info{};
    info.hdr = NMHDR{hwnd, UINT_PTR(id), LVN_ENDLABELEDIT};
    info.item.mask = LVIF_TEXT;
    info.item.iItem = s.row;
    info.item.iSubItem = s.column;
    info.item.pszText = reinterpret_cast<const char16_t*>(text.utf16());
    info.item.cchTextMax = int(text.size());
    qor::SendMessage(hwnd, WM_NOTIFY, WPARAM(id), LPARAM(&info));
}

} // namespace

// --- both editors ----------------------------------------------------------------------------

template <class Base>
InPlaceEditor<Base>::InPlaceEditor(CListCtrlEx* list, int controlId, int row, int column,
                                   const QString& initialText, const QRect& cell)
    : Base(list->viewport()), m_list(list)
{
    m_state.row = row;
    m_state.column = column;
    m_state.initialText = initialText;
    this->setProperty("id", controlId);
    this->setGeometry(cell);
    this->setFont(list->font());
    // Closed by a posted WM_CLOSE once it has committed.
    qor::messageWindow(this)->on(WM_CLOSE, [this](WPARAM, LPARAM) {
        this->hide();
        // Deletion is deferred because this handler is registered on the very widget it removes.
        this->deleteLater();
        return LRESULT(0);
    });
}

template <class Base> bool InPlaceEditor<Base>::event(QEvent* e)
{
    // Enter and Escape are the editor's before any dialog or shortcut sees them.
    if (e->type() == QEvent::ShortcutOverride && isEndKey(static_cast<QKeyEvent*>(e))) {
        // Accepting the override makes Qt deliver the key as an ordinary press, which then reaches
        // takeEndKey().
        e->accept();
        return true;
    }
    return Base::event(e);
}

template <class Base> bool InPlaceEditor<Base>::takeEndKey(QKeyEvent* e)
{
    if (!isEndKey(e)) return false;
    endEdit(e->key() == Qt::Key_Escape);
    return true;
}

template <class Base> void InPlaceEditor<Base>::focusOutEvent(QFocusEvent* e)
{
    Base::focusOutEvent(e);
    if (!focusWentToAPopup(e)) // such as the combo's own drop-down list
        commit();
}

template <class Base> void InPlaceEditor<Base>::endEdit(bool cancel)
{
    // The queued call from hidePopup() can arrive after a focus loss has already committed; it
    // must not pull the focus back to the list then.
    if (m_state.committed) return;
    // Set before the focus moves, since setFocus() can run focusOutEvent() and commit() at once,
    // and commit() reads this flag.
    if (cancel) m_state.cancelled = 1;
    if (m_list) m_list->setFocus(Qt::OtherFocusReason);
    commit(); // when the focus move did not reach us (an inactive window)
}

template <class Base> void InPlaceEditor<Base>::commit()
{
    if (m_state.committed) return;
    // The flag and released() come before the message: a handler that moves the focus or opens
    // another editor would otherwise commit this one a second time.
    m_state.committed = true;
    released();
    if (m_list) sendEndLabelEdit(m_list, m_state, m_state.cancelled ? m_state.initialText : editorText());
    // Posted rather than done here, because commit() is often called from inside this widget's own
    // focus or key handler.
    qor::PostMessage(qor::windowHandle(this), WM_CLOSE, 0, 0);
}

// The template's members are defined in this source file, so each base class in use needs its
// instantiation here.
template class InPlaceEditor<QComboBox>;
template class InPlaceEditor<QLineEdit>;

// --- CInPlaceCombo ---------------------------------------------------------------------------

CInPlaceCombo::CInPlaceCombo(CListCtrlEx* list, int row, int column, const QString& text, const QRect& cell)
    : InPlaceEditor(list, kInPlaceComboId, row, column, text, cell)
{
}

CInPlaceCombo* CInPlaceCombo::open(CListCtrlEx* list, int row, int column, const QStringList& items,
                                   const QString& text, const QRect& cell)
{
    if (CInPlaceCombo* open = s_combo.data()) open->commit();
    auto* combo = new CInPlaceCombo(list, row, column, text, cell);
    s_combo = combo;
    combo->clear();
    combo->addItems(items);
    // The match ignores case, so the text "yes" selects a choice "Yes", and an unchanged edit then
    // commits "Yes". Without a match findText() gives -1, which selects nothing.
    combo->setCurrentIndex(combo->findText(text, Qt::MatchFixedString));
    combo->show();
    combo->setFocus(Qt::OtherFocusReason);
    return combo;
}

CInPlaceCombo* CInPlaceCombo::current()
{
    return s_combo.data();
}

void CInPlaceCombo::released()
{
    // Compared with this so that releasing one editor cannot clear the pointer to a newer one.
    if (s_combo == this) s_combo = nullptr;
}

void CInPlaceCombo::keyPressEvent(QKeyEvent* e)
{
    if (takeEndKey(e)) return;
    QComboBox::keyPressEvent(e);
}

// Closing the list ends the edit without cancelling it, whether or not the choice changed. The
// queued call has this as its context, so it is dropped if the combo is destroyed first.
void CInPlaceCombo::hidePopup()
{
    QComboBox::hidePopup();
    // The list chooses the clicked entry only after closing: leave once that is done.
    QMetaObject::invokeMethod(
        this, [this] { endEdit(false); }, Qt::QueuedConnection);
}

// --- CInPlaceEdit ----------------------------------------------------------------------------

CInPlaceEdit::CInPlaceEdit(CListCtrlEx* list, int row, int column, const QString& text, const QRect& cell)
    : InPlaceEditor(list, kInPlaceEditId, row, column, text, cell)
{
    setFrame(false);
    // Text dropped by the mouse would bypass the character filter.
    setAcceptDrops(false);
}

CInPlaceEdit* CInPlaceEdit::open(CListCtrlEx* list, int row, int column, const QString& allowed,
                                 const QString& text, const QRect& cell)
{
    if (CInPlaceEdit* open = s_edit.data()) open->commit();
    auto* edit = new CInPlaceEdit(list, row, column, text, cell);
    s_edit = edit;
    edit->m_allowed = allowed;
    edit->show();
    // setText() does not pass the filter, so the initial text may hold characters that could not
    // be typed.
    edit->setText(text);
    edit->selectAll(); // leaves the caret at the end, in view
    edit->setFocus(Qt::OtherFocusReason);
    return edit;
}

CInPlaceEdit* CInPlaceEdit::current()
{
    return s_edit.data();
}

void CInPlaceEdit::released()
{
    if (s_edit == this) s_edit = nullptr;
}

bool CInPlaceEdit::allowedText(const QString& text) const
{
    // One foreign character refuses the whole text: with "0123456789" allowed, "12a" is rejected,
    // not shortened to "12". Empty text passes.
    for (const QChar ch : text)
        if (!m_allowed.contains(ch)) return false;
    return true;
}

bool CInPlaceEdit::pasteAllowed(const QString& clipboardText) const
{
    return m_allowed.isEmpty() || (!clipboardText.isEmpty() && allowedText(clipboardText));
}

void CInPlaceEdit::keyPressEvent(QKeyEvent* e)
{
    if (takeEndKey(e)) return;
    if (!m_allowed.isEmpty()) {
        // Ctrl+V carries a control character that isTyped() does not count, so a paste has to be
        // recognised by its key sequence. A refused paste is dropped without a beep.
        if (e->matches(QKeySequence::Paste)) {
            if (!pasteAllowed(QGuiApplication::clipboard()->text())) return;
        } else if (isTyped(e->text()) && !allowedText(e->text())) {
            QApplication::beep();
            return;
        }
    }
    QLineEdit::keyPressEvent(e);
}

void CInPlaceEdit::inputMethodEvent(QInputMethodEvent* e)
{
    if (!m_allowed.isEmpty() && !e->commitString().isEmpty() && !allowedText(e->commitString())) {
        QApplication::beep();
        // Only the commit string is withheld; the preedit text still goes on, so the composition
        // shown in the box stays up to date.
        QInputMethodEvent withoutCommit(e->preeditString(), e->attributes());
        QLineEdit::inputMethodEvent(&withoutCommit);
        return;
    }
    QLineEdit::inputMethodEvent(e);
}

void CInPlaceEdit::mouseReleaseEvent(QMouseEvent* e)
{
    // The middle button pastes the selection; it is a paste like any other.
    if (e->button() == Qt::MiddleButton && !m_allowed.isEmpty() &&
        !pasteAllowed(QGuiApplication::clipboard()->text(QClipboard::Selection))) {
        e->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}

void CInPlaceEdit::contextMenuEvent(QContextMenuEvent* e)
{
    // The menu is a child of the edit box and dies with it if the box is destroyed while exec()
    // runs; the guarded pointer is then null and the delete below does nothing.
    const QPointer<QMenu> menu = createStandardContextMenu();
    if (!m_allowed.isEmpty()) {
        // The standard menu's paste item, known by its (translated) caption.
        const QString caption = QCoreApplication::translate("QLineEdit", "&Paste");
        for (QAction* paste : menu->actions()) {
            // Compared by its beginning, because the item's text may go on with a tab and the
            // shortcut.
            if (!paste->text().startsWith(caption)) continue;
            // Drops the item's direct connection to paste(), which would insert unfiltered text.
            // The replacement reads the clipboard when the item is chosen, not when the menu
            // opens.
            paste->disconnect();
            connect(paste, &QAction::triggered, this, [this] {
                if (pasteAllowed(QGuiApplication::clipboard()->text())) QLineEdit::paste();
            });
        }
    }
    menu->exec(e->globalPos());
    delete menu.data();
}

} // namespace ListCtrlEx
