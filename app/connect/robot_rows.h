// Rows of a robot list (name, version, address, MAC in columns 0 to 3): a robot found by
// discovery gets a row unless one with its MAC is there already. User-interface thread.
#pragma once

#include <QString>

class QTreeWidget;

// The first row whose column 3 is exactly mac, or -1.
int FindRobotRowByMac(QTreeWidget* list, const QString& mac);
// Appends a row when list is there and has no row with that MAC; then the first row is
// selected and focused and the list takes the keyboard focus. True when a row was added.
bool InsertRobotRowIfNew(QTreeWidget* list, const QString& name, const QString& version,
                         const QString& address, const QString& mac);
// A robot that discovery reported, for the list.
void AddRobotRow(QTreeWidget* list, QString name, QString version, QString address, QString mac);
