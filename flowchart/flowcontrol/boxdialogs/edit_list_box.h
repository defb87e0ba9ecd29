// A list whose items the user edits in place, with a new-item row at its end and a row menu to
// delete an item (menu 10011 of the resource library, command 32790).
//
// The user starts a new item by double-clicking the new-item row (or with Insert), edits an item
// by double-clicking it (or with F2), and deletes the selected item from the menu that a right
// click opens. Enter or leaving the field ends an edit; Escape abandons it (a new item then goes
// away). Each ended edit is reported as a signal, after the field has closed, with the list
// already showing the text typed; the receiver decides what stays (setTexts).
//
// Rules: user-interface thread only. Rows count items only; the new-item row has none.
#pragma once

#include "common/qor_types.h"

#include <QListWidget>
#include <QStringList>

namespace qor::flow
{

class CQOREditListBox : public QListWidget
{
    Q_OBJECT

public:
    // The events of the edit list, by their command ids.
    static constexpr int kItemEdited = 10031;
    static constexpr int kNewItemEntered = 10033;
    static constexpr int kItemDeleted = 10035;
    static constexpr UINT kRowMenu = 10011;
    static constexpr UINT ID_MENU_SWITCH_DELETE = 32790;

    explicit CQOREditListBox(QWidget* parent = nullptr);

    // The longest text the field takes (UTF-16 units); no limit below 1.
    void setMaxTextLength(int units) { m_maxLength = units; }
    int maxTextLength() const { return m_maxLength; }

    // The items' texts in list order, and their replacement (the current row stays where it can).
    QStringList texts() const;
    void setTexts(const QStringList& texts);
    int itemCount() const { return count() - 1; }
    // The row of the new-item row (the item count).
    int newItemRow() const { return itemCount(); }

    // Opens the field on a new item before the new-item row.
    void newItem();
    // Opens the field on the item at row.
    void editItemAt(int row);
    // Deletes the selected item; nothing when none or the new-item row is selected.
    void deleteSelectedItem();

signals:
    // 10031: the item at row was edited from oldText to newText (only when the text changed).
    void itemEdited(int row, const QString& oldText, const QString& newText);
    // 10033: a new item was entered at row with that text (also an empty one).
    void newItemEntered(int row, const QString& text);
    // 10035: the item that was at row, with that text, was deleted.
    void itemDeleted(int row, const QString& text);

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showRowMenu(const QPoint& globalPos);
    QListWidgetItem* newItemRowItem() const { return item(count() - 1); }
    static QListWidgetItem* makeItem(const QString& text);

    int m_maxLength = 0;
    // The edit under way: its row, whether it is a new item, the text before it, and whether it
    // was committed.
    int m_editRow = -1;
    bool m_editIsNew = false;
    bool m_committed = false;
    QString m_textBefore;
};

} // namespace qor::flow
