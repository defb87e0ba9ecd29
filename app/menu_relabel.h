// Captions of the main menu from the language texts (names as keys).
//
// Positions count commands and popups only: a separator is a mark on the item after it, not
// an item of its own. Top-level captions always take the looked-up text (a name without a
// text empties the caption); items inside the popups keep their built-in caption when the
// name has no text.
#pragma once

#include <QList>
#include <QString>

#include <functional>

class QAction;
class QMenu;

namespace qor
{

using TextLookup = std::function<QString(const QString& name)>;

// The actions of a menu without its separators.
QList<QAction*> menuControls(const QList<QAction*>& actions);

// topLevel: the menu bar's actions (each opens a popup).
void RelabelMainMenu(const QList<QAction*>& topLevel, const TextLookup& text);

} // namespace qor
