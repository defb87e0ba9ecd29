// Where a user clicks in the handler list: the check box of a row.
#pragma once

#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableWidget>

namespace qor::events::testing
{

// The centre of the check box of row, in the list's viewport.
inline QPoint checkBoxCentre(QTableWidget* list, int row)
{
    QStyleOptionViewItem option;
    option.initFrom(list->viewport());
    option.rect = list->visualItemRect(list->item(row, 0));
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = list->item(row, 0)->text();
    option.checkState = list->item(row, 0)->checkState();
    return list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list).center();
}

} // namespace qor::events::testing
