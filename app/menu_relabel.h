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

// The toolbar's controls by position: always set (a name without a text empties the caption).
void RelabelToolbar(const QList<QAction*>& actions, const TextLookup& text);

// The login menu (top-level position 5): its caption, its first item's and its second item's.
void RelabelLoginMenu(const QList<QAction*>& topLevel, const QString& menuCaption, const QString& itemCaption,
                      const QString& downloadCaption);

} // namespace qor
