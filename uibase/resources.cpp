/*
 * Finds dialogs, menus, strings and images in Qt's embedded resources by module and number, and
 * builds widgets and menus from them. A module is a registered name that forms part of the
 * resource path. Searches without a given module try the calling thread's current module first,
 * then the shared search list in the order modules joined it. The registry's mutex guards modules,
 * search list and parsed string tables, while the current module is separate for each thread.
 */
#include "uibase/resources.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMenu>
#include <QUiLoader>
#include <QWidget>

#include <tinyxml2.h>

#include <dlfcn.h>
#include <link.h>

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

// What a module handle points to. There is one tag per name, so handles can be compared as
// pointers.
struct QorModuleTag {
    QString name;
};

namespace qor
{
namespace
{

struct Registry {
    std::mutex mutex;
    std::vector<std::unique_ptr<QorModuleTag>> modules; // never shrinks: handles stay valid
    std::vector<HINSTANCE> search;
    // A table is not changed after insertion, and growth of the map does not move it, so pointers
    // to it are used without the lock.
    std::unordered_map<HINSTANCE, QHash<UINT, QString>> strings; // parsed string tables (node-stable)
};

Registry& registry()
{
    static Registry* r = new Registry; // outlives every library's static destructors
    return *r;
}

thread_local HINSTANCE t_current = nullptr;

QString prefix(HINSTANCE module)
{
    // Dereferences module, so callers must rule out null first; the search list never holds null.
    return QStringLiteral(":/qor/") + module->name + QLatin1Char('/');
}

QString resourcePath(HINSTANCE module, const QString& kind, UINT id)
{
    const QString ext = kind == QLatin1String("dialog") ? QStringLiteral(".ui")
                        : kind == QLatin1String("menu") ? QStringLiteral(".xml")
                                                        : QStringLiteral(".png");
    // For a module named "Abc", kind "dialog" and id 130 this gives ":/qor/Abc/dialog/130.ui".
    return prefix(module) + kind + QLatin1Char('/') + QString::number(id) + ext;
}

// The modules to read, in order: the thread's current one, then the search.
std::vector<HINSTANCE> lookupOrder()
{
    // Returns a copy so that callers read resources without the lock. stringTable takes the same
    // non-recursive mutex and would deadlock if it were still held.
    std::vector<HINSTANCE> order;
    if (t_current) order.push_back(t_current);
    Registry& r = registry();
    std::lock_guard lk(r.mutex);
    for (HINSTANCE m : r.search)
        if (m != t_current) order.push_back(m);
    return order;
}

bool parseXml(const QString& path, tinyxml2::XMLDocument& doc)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = f.readAll();
    // The document keeps its own copy of the text, so it stays valid after bytes is gone.
    return doc.Parse(bytes.constData(), size_t(bytes.size())) == tinyxml2::XML_SUCCESS;
}

QString elementText(const tinyxml2::XMLElement* e)
{
    QString text;
    for (const tinyxml2::XMLNode* n = e->FirstChild(); n; n = n->NextSibling())
        if (const tinyxml2::XMLText* t = n->ToText()) text += QString::fromUtf8(t->Value());
    return text;
}

// Recurses into each POPUP, keeping the order of the XML, and ignores elements with other names.
// The id goes into the action's data, where menuCommandId reads it; a missing id becomes 0.
void fillMenu(QMenu* menu, const tinyxml2::XMLElement* parent)
{
    for (const tinyxml2::XMLElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const QString text = QString::fromUtf8(e->Attribute("text") ? e->Attribute("text") : "");
        if (e->Name() == std::string_view("POPUP")) {
            QMenu* sub = menu->addMenu(text);
            fillMenu(sub, e);
        } else if (e->Name() == std::string_view("ITEM")) {
            QAction* a = menu->addAction(text);
            a->setData(e->UnsignedAttribute("id"));
        } else if (e->Name() == std::string_view("SEPARATOR")) {
            menu->addSeparator();
        }
    }
}

// The string table of a module, parsed once it exists.
const QHash<UINT, QString>* stringTable(HINSTANCE module)
{
    Registry& r = registry();
    {
        std::lock_guard lk(r.mutex);
        auto it = r.strings.find(module);
        if (it != r.strings.end()) return &it->second;
    }
    tinyxml2::XMLDocument doc;
    // A failure is not remembered, so a module whose table is not available yet is tried again at
    // the next lookup.
    if (!parseXml(prefix(module) + QStringLiteral("stringtable.xml"), doc)) return nullptr;
    QHash<UINT, QString> table;
    if (const tinyxml2::XMLElement* root = doc.FirstChildElement("STRINGTABLE"))
        for (const tinyxml2::XMLElement* e = root->FirstChildElement("STRING"); e;
             e = e->NextSiblingElement("STRING"))
            table.insert(e->UnsignedAttribute("id"), elementText(e));
    std::lock_guard lk(r.mutex);
    // Parsing ran without the lock, so another thread may have stored this table meanwhile.
    // try_emplace keeps that first one, to which pointers may already have been given out.
    return &r.strings.try_emplace(module, std::move(table)).first->second;
}

} // namespace

HINSTANCE resourceModule(const QString& name)
{
    if (name.isEmpty()) return nullptr;
    Registry& r = registry();
    std::lock_guard lk(r.mutex);
    for (const auto& m : r.modules)
        if (m->name == name) return m.get();
    r.modules.push_back(std::make_unique<QorModuleTag>(QorModuleTag{name}));
    return r.modules.back().get();
}

HINSTANCE moduleOfAddress(const void* address)
{
    Dl_info info{};
    link_map* map = nullptr;
    // The link map entry names the loaded file that contains the address.
    if (!address || !dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) || !map)
        return nullptr;
    // The program itself has an empty name in the link map.
    QString file = map->l_name && *map->l_name
                       ? QString::fromLocal8Bit(map->l_name)
                       : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    QString name = QFileInfo(file).fileName();
    if (name.startsWith(QLatin1String("lib")) && name.contains(QLatin1String(".so")))
        name = name.mid(3, name.indexOf(QLatin1String(".so")) - 3);
    return resourceModule(name);
}

QString resourceModuleName(HINSTANCE module)
{
    return module ? module->name : QString();
}

void joinResourceSearch(HINSTANCE module)
{
    if (!module) return;
    Registry& r = registry();
    std::lock_guard lk(r.mutex);
    // A module that joins again keeps its first place in the search.
    if (std::find(r.search.begin(), r.search.end(), module) == r.search.end()) r.search.push_back(module);
}

HINSTANCE currentResourceModule()
{
    return t_current;
}

// Callers put the returned value back when they finish, so nested changes must be undone in
// reverse order on the same thread.
HINSTANCE setCurrentResourceModule(HINSTANCE module)
{
    HINSTANCE previous = t_current;
    t_current = module;
    return previous;
}

QString findResourceIn(HINSTANCE module, const QString& kind, UINT id)
{
    if (!module) return QString();
    QString path = resourcePath(module, kind, id);
    return QFile::exists(path) ? path : QString();
}

QString findResource(const QString& kind, UINT id)
{
    for (HINSTANCE m : lookupOrder()) {
        QString path = findResourceIn(m, kind, id);
        if (!path.isEmpty()) return path;
    }
    return QString();
}

// Loads the template into a temporary form and moves its children to the dialog, which then owns
// them. Failures return before the dialog is changed.
bool buildFromTemplate(QWidget* dialog, UINT id)
{
    const QString path = findResource(QStringLiteral("dialog"), id);
    if (path.isEmpty() || !dialog) return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    QUiLoader loader;
    loader.clearPluginPaths(); // templates use standard widgets only
    std::unique_ptr<QWidget> form(loader.load(&f));
    if (!form) return false;
    dialog->resize(form->size());
    if (!form->windowTitle().isEmpty()) dialog->setWindowTitle(form->windowTitle());
    // A copy, because each setParent below removes a child from the form's own list.
    const QObjectList children = form->children();
    for (QObject* child : children) {
        if (auto* w = qobject_cast<QWidget*>(child)) {
            // isHidden reports the widget's own setting; isVisible would be false for all of them,
            // as the form is never shown. State and geometry are saved because setParent hides the
            // widget and moves it to (0, 0).
            const bool hidden = w->isHidden();
            const QRect geometry = w->geometry();
            w->setParent(dialog);
            w->setGeometry(geometry);
            w->setVisible(!hidden);
        } else {
            // Helper objects left behind would be destroyed with the form.
            child->setParent(dialog);
        }
    }
    return true;
}

QWidget* GetDlgItem(QWidget* dialog, int id)
{
    if (!dialog) return nullptr;
    // Searches nested widgets too and the first match wins. Asking for id 0 can return a widget
    // that has no id, since GetDlgCtrlID reports 0 for it.
    const QList<QWidget*> all = dialog->findChildren<QWidget*>();
    for (QWidget* w : all)
        if (GetDlgCtrlID(w) == id) return w;
    return nullptr;
}

int GetDlgCtrlID(const QWidget* control)
{
    if (!control) return 0;
    bool ok = false;
    int id = control->property("id").toInt(&ok);
    return ok ? id : 0;
}

void SetDlgCtrlID(QWidget* control, int id)
{
    if (control) control->setProperty("id", id);
}

// Puts control in the placeholder's place and deletes the placeholder, so earlier pointers to it
// become invalid on success. The parent takes ownership of control. On false nothing has changed.
bool replaceDlgItem(QWidget* dialog, int id, QWidget* control)
{
    QWidget* placeholder = GetDlgItem(dialog, id);
    if (!placeholder || !control || placeholder == control) return false;
    control->setParent(placeholder->parentWidget());
    control->setGeometry(placeholder->geometry());
    SetDlgCtrlID(control, id);
    control->setObjectName(placeholder->objectName());
    control->setEnabled(placeholder->isEnabled());
    // Works only between siblings, so the new parent has to be set first.
    control->stackUnder(placeholder);
    placeholder->setFocusPolicy(Qt::StrongFocus); // the tab chain links only focusable widgets
    // Links control directly after the placeholder, so deleting the placeholder leaves control at
    // its position in the tab order.
    QWidget::setTabOrder(placeholder, control);
    control->setVisible(!placeholder->isHidden());
    delete placeholder;
    return true;
}

HMENU loadMenuFrom(HINSTANCE module, UINT id)
{
    const QString path = findResourceIn(module, QStringLiteral("menu"), id);
    if (path.isEmpty()) return nullptr;
    tinyxml2::XMLDocument doc;
    if (!parseXml(path, doc)) return nullptr;
    const tinyxml2::XMLElement* root = doc.FirstChildElement("MENU");
    if (!root) return nullptr;
    // Made without a parent, so the caller owns it; its submenus go with it.
    auto* menu = new QMenu;
    fillMenu(menu, root);
    return menu;
}

HMENU loadMenu(UINT id)
{
    for (HINSTANCE m : lookupOrder())
        if (HMENU menu = loadMenuFrom(m, id)) return menu;
    return nullptr;
}

void DestroyMenu(HMENU menu)
{
    delete menu;
}

QMenu* GetSubMenu(QMenu* menu, int pos)
{
    if (!menu || pos < 0 || pos >= menu->actions().size()) return nullptr;
    // Positions count items and separators as well: after one ITEM and one SEPARATOR, a POPUP is
    // at 2. A position that holds no popup gives null.
    return menu->actions().at(pos)->menu();
}

UINT menuCommandId(const QAction* action)
{
    if (!action || action->menu() || action->isSeparator()) return 0;
    return action->data().toUInt();
}

// Searches depth first, entering a submenu before the entries after it. Pass a non-zero id,
// because separators report 0.
QAction* findMenuCommand(QMenu* menu, UINT id)
{
    if (!menu) return nullptr;
    const QList<QAction*> actions = menu->actions();
    for (QAction* a : actions) {
        if (QMenu* sub = a->menu()) {
            if (QAction* found = findMenuCommand(sub, id)) return found;
        } else if (menuCommandId(a) == id) {
            return a;
        }
    }
    return nullptr;
}

QString loadString(UINT id)
{
    for (HINSTANCE m : lookupOrder())
        if (const QHash<UINT, QString>* table = stringTable(m)) {
            auto it = table->constFind(id);
            // An entry with empty text also ends the search; only a module without the id, or
            // without a table, passes it on to the next.
            if (it != table->constEnd()) return it.value();
        }
    return QString();
}

QIcon loadIcon(UINT id)
{
    const QString path = findResource(QStringLiteral("icon"), id);
    return path.isEmpty() ? QIcon() : QIcon(path);
}

QImage loadPng(UINT id)
{
    const QString path = findResource(QStringLiteral("png"), id);
    return path.isEmpty() ? QImage() : QImage(path);
}

} // namespace qor
