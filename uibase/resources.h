// Resource modules: the dialog templates, menus, string tables and icons that each library
// compiles in as Qt resources, and the per-thread choice of the module they are read from.
//
// A library's (or program's) module is named after its file: libQORMotionEditor.so is
// "QORMotionEditor", the program ActionStudio is "ActionStudio".
// Layout of a module named N (made by qor_add_resources in CMake):
//   :/qor/N/dialog/<id>.ui     dialog template: a Qt Designer form whose widgets carry the
//                              control id as the integer property "id"; geometry in pixels,
//                              converted from dialog units (dluToPixels)
//   :/qor/N/menu/<id>.xml      menu: <MENU><POPUP text=..><ITEM id=.. text=../><SEPARATOR/>..
//   :/qor/N/stringtable.xml    string table: <STRINGTABLE><STRING id="..">text</STRING>..
//   :/qor/N/icon/<id>.png      icon
//   :/qor/N/png/<id>.png       picture (a "PNG" resource)
//
// Rules:
// - A handle names a module for the life of the process and is never freed; a module whose
//   library was unloaded simply has no resources any more.
// - Lookups read the calling thread's current module first (set by the resource guards,
//   CAutolockRes and CQORDllAutolockRes), then every module that joined the process search,
//   in the order they joined. Null current module: the search alone.
// - Dialogs and menus are widgets: build and touch them on the user-interface thread only.
#pragma once

#include "common/qor_types.h"
#include "common/resource_guard.h"
#include "uibase/uibase_export.h"

#include <QIcon>
#include <QImage>
#include <QRect>
#include <QString>

class QAction;
class QMenu;
class QWidget;

struct QorModuleTag;
using HINSTANCE = QorModuleTag*;
// A menu resource: a QMenu whose actions are the top-level popups (each a submenu) and whose
// command items carry their command id as data(). The caller deletes it (DestroyMenu).
using HMENU = QMenu*;

namespace qor
{

// The module of that name (made on first use). Never null for a non-empty name.
QOR_UIBASE_EXPORT HINSTANCE resourceModule(const QString& name);
// The module of the library or program whose code or data holds address; null when none does.
QOR_UIBASE_EXPORT HINSTANCE moduleOfAddress(const void* address);
// The module of the library that compiles this call in.
inline HINSTANCE ownResourceModule()
{
    return moduleOfAddress(&qor::detail::kResourceModuleAnchor);
}
QOR_UIBASE_EXPORT QString resourceModuleName(HINSTANCE module);
// Adds the module to the process search (once; later calls do nothing).
QOR_UIBASE_EXPORT void joinResourceSearch(HINSTANCE module);

// The calling thread's current module; set returns the previous one.
QOR_UIBASE_EXPORT HINSTANCE currentResourceModule();
QOR_UIBASE_EXPORT HINSTANCE setCurrentResourceModule(HINSTANCE module);

// The Qt resource path of a resource by the lookup order above; empty when no module has it.
// kind is "dialog", "menu", "icon" or "png".
QOR_UIBASE_EXPORT QString findResource(const QString& kind, UINT id);
// The same, in one module only.
QOR_UIBASE_EXPORT QString findResourceIn(HINSTANCE module, const QString& kind, UINT id);

// Dialog units of the templates' font to pixels: 6 x 13 pixels per base unit, a dialog unit
// being a quarter of the base width and an eighth of the base height.
constexpr int dluToPixelsX(int x)
{
    return x * 6 / 4;
}
constexpr int dluToPixelsY(int y)
{
    return y * 13 / 8;
}
inline QRect dluToPixels(const QRect& r)
{
    return QRect(dluToPixelsX(r.x()), dluToPixelsY(r.y()), dluToPixelsX(r.width()), dluToPixelsY(r.height()));
}

// Fills `dialog` with the controls of template id: its size, caption and every control, which
// keep the template's geometry and "id" property. False (dialog untouched) when no module has
// the template or it cannot be read.
QOR_UIBASE_EXPORT bool buildFromTemplate(QWidget* dialog, UINT id);

// The first descendant of dialog whose "id" property is id, or null.
QOR_UIBASE_EXPORT QWidget* GetDlgItem(QWidget* dialog, int id);
// The "id" property of a control, 0 when it has none.
QOR_UIBASE_EXPORT int GetDlgCtrlID(const QWidget* control);
// Gives a control made at run time its id, as a template gives its controls theirs.
QOR_UIBASE_EXPORT void SetDlgCtrlID(QWidget* control, int id);
// Puts control in the place of the dialog's control id, such as a FRAME placeholder of a template:
// its parent, geometry, id, object name, enabled state, visibility, stacking and place in the tab
// order; the placeholder is deleted. False (control untouched) when the dialog has no such
// control or it is control itself.
QOR_UIBASE_EXPORT bool replaceDlgItem(QWidget* dialog, int id, QWidget* control);

// A menu resource by the lookup order above; null when absent or unreadable.
QOR_UIBASE_EXPORT HMENU loadMenu(UINT id);
// The same from one module only.
QOR_UIBASE_EXPORT HMENU loadMenuFrom(HINSTANCE module, UINT id);
QOR_UIBASE_EXPORT void DestroyMenu(HMENU menu);
// The submenu at position pos (separators count as positions), or null.
QOR_UIBASE_EXPORT QMenu* GetSubMenu(QMenu* menu, int pos);
// The command id of a menu action (0 for popups and separators).
QOR_UIBASE_EXPORT UINT menuCommandId(const QAction* action);
// The first action with that command id in the menu or its submenus, or null.
QOR_UIBASE_EXPORT QAction* findMenuCommand(QMenu* menu, UINT id);

// A string resource by the lookup order above; empty when absent.
QOR_UIBASE_EXPORT QString loadString(UINT id);
// An icon by the lookup order above; a null icon when absent.
QOR_UIBASE_EXPORT QIcon loadIcon(UINT id);
// A "PNG" picture by the lookup order above; a null image when absent or unreadable.
QOR_UIBASE_EXPORT QImage loadPng(UINT id);

} // namespace qor
