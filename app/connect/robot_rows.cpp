/*
 * Keeps a robot list free of duplicate rows by scanning it for the MAC before each insertion;
 * AddRobotRow is the same insertion for callers that don't need the result.
 */
#include "app/connect/robot_rows.h"

#include <QTreeWidget>

namespace
{
constexpr int kMacColumn = 3;
}

int FindRobotRowByMac(QTreeWidget* list, const QString& mac)
{
    if (!list) return -1;
    // The comparison is case-sensitive: with "AA:01" listed, a search for "aa:01" returns -1 and
    // an insertion adds a second row.
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        if (list->topLevelItem(row)->text(kMacColumn) == mac) return row;
    return -1;
}

bool InsertRobotRowIfNew(QTreeWidget* list, const QString& name, const QString& version,
                         const QString& address, const QString& mac)
{
    if (!list || FindRobotRowByMac(list, mac) >= 0) return false;
    list->addTopLevelItem(new QTreeWidgetItem(QStringList{name, version, address, mac}));
    QTreeWidgetItem* first = list->topLevelItem(0);
    list->setCurrentItem(first);
    first->setSelected(true);
    list->setFocus();
    return true;
}

void AddRobotRow(QTreeWidget* list, QString name, QString version, QString address, QString mac)
{
    InsertRobotRowIfNew(list, name, version, address, mac);
}
