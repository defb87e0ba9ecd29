/*
 * A list edited in place, whose last row is a "+" mark that starts a new item. newItem() inserts
 * an empty row and opens the field on it; edit() records the row and its old text, commitData()
 * notes that the text was taken, and closeEditor() turns these notes into one signal or removes an
 * abandoned new row. The mark must stay the last row, since itemCount() is count() - 1 and the row
 * checks rest on it. Signals go out after the list has changed and the notes are cleared, so a
 * receiver may call setTexts().
 */
#include "flowchart/flowcontrol/boxdialogs/edit_list_box.h"

#include "uibase/language.h"
#include "uibase/resources.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QStyledItemDelegate>

namespace qor::flow
{

namespace
{

// The in-place field, with the list's text limit.
class FieldDelegate : public QStyledItemDelegate
{
public:
    explicit FieldDelegate(CQOREditListBox* list) : QStyledItemDelegate(list), m_list(list) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // The limit is read each time a field opens, so a change to it applies from the next edit
        // on.
        if (auto* field = qobject_cast<QLineEdit*>(editor); field && m_list->maxTextLength() > 0)
            field->setMaxLength(m_list->maxTextLength());
        return editor;
    }

private:
    CQOREditListBox* m_list;
};

} // namespace

CQOREditListBox::CQOREditListBox(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setItemDelegate(new FieldDelegate(this));
    // The new-item row: a mark to double-click, never an item.
    auto* newRow = new QListWidgetItem(QStringLiteral("+"));
    // Without ItemIsEditable the view itself opens no field on the mark; the mouse and key
    // handlers call newItem() instead.
    newRow->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    newRow->setTextAlignment(Qt::AlignCenter);
    newRow->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
    addItem(newRow);
}

QListWidgetItem* CQOREditListBox::makeItem(const QString& text)
{
    auto* it = new QListWidgetItem(text);
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    return it;
}

QStringList CQOREditListBox::texts() const
{
    QStringList list;
    for (int row = 0; row < itemCount(); ++row)
        list.append(item(row)->text());
    return list;
}

void CQOREditListBox::setTexts(const QStringList& list)
{
    const int current = currentRow();
    // The mark is taken out first because clear() deletes the items still in the list; it goes
    // back in after the new texts.
    QListWidgetItem* newRow = takeItem(count() - 1);
    clear(); // also ends an edit under way, without reporting it
    m_editRow = -1;
    m_editIsNew = false;
    for (const QString& text : list)
        addItem(makeItem(text));
    addItem(newRow);
    // The old row is capped to the last item: row 5 with three new texts becomes row 2. With no
    // texts, row 0 is the mark itself.
    if (current >= 0) setCurrentRow(std::min(current, itemCount() > 0 ? itemCount() - 1 : 0));
}

void CQOREditListBox::newItem()
{
    if (state() == EditingState) return;
    // itemCount() is also the mark's row, so inserting there pushes the mark down: with two items
    // the new one gets row 2 and the mark moves to 3.
    const int row = itemCount();
    insertItem(row, makeItem(QString()));
    setCurrentRow(row);
    // Set before editItem(), which leads into edit(), where the flag is picked up for the edit
    // that opens.
    m_editIsNew = true;
    editItem(item(row));
    if (state() != EditingState) { // could not open the field
        m_editIsNew = false;
        delete takeItem(row);
    }
}

void CQOREditListBox::editItemAt(int row)
{
    if (row < 0 || row >= itemCount() || state() == EditingState) return;
    setCurrentRow(row);
    editItem(item(row));
}

void CQOREditListBox::deleteSelectedItem()
{
    const QList<QListWidgetItem*> selected = selectedItems();
    if (selected.isEmpty()) return;
    const int r = row(selected.first());
    // The mark can be selected as well; its row equals itemCount(), so it is turned away here.
    if (r < 0 || r >= itemCount()) return;
    const QString text = selected.first()->text();
    delete takeItem(r);
    emit itemDeleted(r, text);
}

bool CQOREditListBox::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool wasEditing = state() == EditingState;
    // Read before the base call and written back after it, since a closeEditor() running in
    // between would reset the flag.
    const bool isNew = m_editIsNew;
    const bool editing = QListWidget::edit(index, trigger, event);
    // The view also calls edit() for triggers that open nothing; notes are taken only when a field
    // has really opened.
    if (editing && !wasEditing) {
        m_editRow = index.row();
        m_editIsNew = isNew;
        m_committed = false;
        m_textBefore = index.data().toString(); // the text before the edit
    }
    return editing;
}

// Enter, Tab and loss of focus commit before the field closes, while Escape closes it without a
// commit. The flag lets closeEditor() tell the two apart.
void CQOREditListBox::commitData(QWidget* editor)
{
    QListWidget::commitData(editor);
    m_committed = true;
}

void CQOREditListBox::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The notes are copied and reset first, because a receiver of the signals below may start
    // another edit or replace the items.
    const int editRow = m_editRow;
    const bool isNew = m_editIsNew;
    const bool committed = m_committed;
    const QString before = m_textBefore;
    m_editRow = -1;
    m_editIsNew = false;
    m_committed = false;
    // One edit at a time: Tab ends this one without opening the next.
    if (hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem)
        hint = QAbstractItemDelegate::NoHint;
    QListWidget::closeEditor(editor, hint);
    if (editRow < 0 || editRow >= itemCount()) return;
    const QString text = item(editRow)->text();
    if (isNew) {
        if (!committed) {
            delete takeItem(editRow); // abandoned
            return;
        }
        // A committed new item is reported even when its text is empty. An existing item is
        // reported only if its text differs: "abc" confirmed as "abc" emits nothing.
        emit newItemEntered(editRow, text);
    } else if (committed && text != before) {
        emit itemEdited(editRow, before, text);
    }
}

void CQOREditListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListWidgetItem* hit = itemAt(event->position().toPoint());
    // A double click on the blank area below the rows hits no item and starts a new one too.
    if (event->button() == Qt::LeftButton && (!hit || row(hit) == newItemRow())) {
        newItem();
        return;
    }
    QListWidget::mouseDoubleClickEvent(event);
}

void CQOREditListBox::mousePressEvent(QMouseEvent* event)
{
    // The base handles the press first, so the row under the pointer is selected before the menu
    // acts on the selection.
    QListWidget::mousePressEvent(event);
    if (event->button() == Qt::RightButton) showRowMenu(event->globalPosition().toPoint());
}

void CQOREditListBox::contextMenuEvent(QContextMenuEvent* event)
{
    // The right button's press has opened the menu already; the menu key opens it here.
    if (event->reason() != QContextMenuEvent::Mouse) {
        QListWidgetItem* current = currentItem();
        const QPoint at = current ? visualItemRect(current).center() : QPoint(0, 0);
        showRowMenu(viewport()->mapToGlobal(at));
    }
    // Accepted for the mouse case as well, so that the event does not travel on to the parent.
    event->accept();
}

void CQOREditListBox::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool onNewRow = currentRow() == newItemRow();
    // Insert starts a new item from whichever row is current; F2 and Enter do so only on the mark,
    // and on other rows go to the base.
    if (state() != EditingState &&
        (key == Qt::Key_Insert ||
         (onNewRow && (key == Qt::Key_F2 || key == Qt::Key_Return || key == Qt::Key_Enter)))) {
        newItem();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void CQOREditListBox::showRowMenu(const QPoint& globalPos)
{
    HMENU menu = language_loadmenu(kRowMenu);
    if (!menu) return;
    if (QMenu* popup = qor::GetSubMenu(menu, 0)) {
        if (QAction* del = qor::findMenuCommand(popup, ID_MENU_SWITCH_DELETE)) {
            const QString text = language_loadstringa("ID_MENU_SWITCH_DELETE");
            // If the language has no text for the command, the menu keeps its own caption.
            if (!text.isEmpty()) del->setText(text);
        }
        // exec() runs its own event loop, in which this list may be destroyed; the guarded pointer
        // then turns null and nothing is deleted through it.
        const QPointer<CQOREditListBox> self(this);
        QAction* chosen = popup->exec(globalPos);
        if (self && chosen && qor::menuCommandId(chosen) == ID_MENU_SWITCH_DELETE) deleteSelectedItem();
    }
    qor::DestroyMenu(menu);
}

} // namespace qor::flow
