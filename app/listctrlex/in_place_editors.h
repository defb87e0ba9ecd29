// The in-place combo box and edit box that the extended list opens over a choice or edit cell.
//
// Rules:
// - One of each serves every list of the process: opening one while it is still open (on this
//   or another list) commits that one first. An editor is a child of the list it edits and goes
//   away with it, uncommitted.
// - Enter moves the focus back to the list; Escape cancels, then does the same. Losing the
//   focus commits once: the list gets WM_NOTIFY with an NMLVDISPINFO (LVN_ENDLABELEDIT) holding
//   the editor's text, or the initial text when cancelled, and the editor closes itself with a
//   posted WM_CLOSE.
// - User-interface thread only.
#pragma once

#include "app/listctrlex/list_ctrl_ex_defs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

namespace ListCtrlEx
{

class CListCtrlEx;

// What both editors keep of the cell they edit.
struct InPlaceState {
    int row = -1;
    int column = -1;
    QString initialText;
    int cancelled = 0;
    bool committed = false;
};

// The behaviour both editors share: the keys that end the edit, the commit on focus loss and
// the close that follows. Base is the editor's widget class.
template <class Base> class InPlaceEditor : public Base
{
public:
    const InPlaceState& state() const { return m_state; }

protected:
    // A child of the list's viewport over the cell, in the list's font.
    InPlaceEditor(CListCtrlEx* list, int controlId, int row, int column, const QString& initialText,
                  const QRect& cell);

    // The text committed when the edit is not cancelled.
    virtual QString editorText() const = 0;
    // The editor stops being the open one of the process.
    virtual void released() = 0;

    bool event(QEvent* e) override;
    // Enter or Escape: ends the edit and returns true.
    bool takeEndKey(QKeyEvent* e);
    void focusOutEvent(QFocusEvent* e) override;
    // Moves the focus back to the list, which commits.
    void endEdit(bool cancel);
    // Sends the commit to the list once and closes the editor.
    void commit();

    QPointer<CListCtrlEx> m_list;
    InPlaceState m_state;
};

class CInPlaceCombo : public InPlaceEditor<QComboBox>
{
    Q_OBJECT

public:
    // Opens the process's combo over cell (in the list's viewport) with the choices, and
    // selects the one equal to text (case aside); none when no choice is.
    static CInPlaceCombo* open(CListCtrlEx* list, int row, int column, const QStringList& items,
                               const QString& text, const QRect& cell);
    // The open combo (not yet committed), or null.
    static CInPlaceCombo* current();

    void hidePopup() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    QString editorText() const override { return currentText(); }
    void released() override;

private:
    CInPlaceCombo(CListCtrlEx* list, int row, int column, const QString& text, const QRect& cell);
};

class CInPlaceEdit : public InPlaceEditor<QLineEdit>
{
    Q_OBJECT

public:
    // Opens the process's edit box over cell with text, all of it selected. When allowed is
    // not empty, typing a character outside it beeps and is refused, and a paste is taken only
    // when every character of the clipboard text is allowed.
    static CInPlaceEdit* open(CListCtrlEx* list, int row, int column, const QString& allowed,
                              const QString& text, const QRect& cell);
    static CInPlaceEdit* current();

    const QString& allowedChars() const { return m_allowed; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    QString editorText() const override { return text(); }
    void released() override;

private:
    CInPlaceEdit(CListCtrlEx* list, int row, int column, const QString& text, const QRect& cell);
    bool allowedText(const QString& text) const;
    bool pasteAllowed(const QString& clipboardText) const;

    QString m_allowed;
};

} // namespace ListCtrlEx
