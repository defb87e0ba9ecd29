/*
 * Puts looked-up captions on menus and toolbar buttons by position. menuControls drops the
 * separators, and the index that remains picks the key from a table, so each table must follow the
 * order of the menu or toolbar it describes. The loops stop at the shorter of the two, which
 * leaves surplus controls as they are.
 */
#include "app/menu_relabel.h"

#include "app/command_bars.h"

#include <QAction>
#include <QMenu>

#include <vector>

namespace qor
{
namespace
{

// Keys of each popup's items by position; null: the item keeps its caption.
const std::vector<std::vector<const char*>> kPopups = {
    {"ID_FILE_NEW", "ID_FILE_OPEN", "ID_FILE_SAVE", "ID_FILE_SAVE_AS", "ID_FILE_MRU_FILE1", "ID_APP_EXIT"},
    {"ID_DEVICE_CONNECT", "ID_DEVICE_DISCONNECT", "ID_DEVICE_PLAY"},
    {"ID_SYSTEM_SETTING"},
    {"ID_VIEW_TOOLBAR", "ID_VIEW_STATUS_BAR", "ID_VIEW_SHOWPANEL"},
    {"ID_APP_ABOUT"},
    {"ID_MENU_LOGIN", "ID_MENU_DOWNLOAD"},
};
// Runs parallel to kPopups: RelabelMainMenu uses one position for both and checks it against this
// table only, so a new top-level key needs its row there too.
const char* const kTopLevelKeys[] = {"ID_MAINMENU_FILE", "ID_MAINMENU_DEVICE", "ID_MAINMENU_SYSTEM",
                                     "ID_MAINMENU_VIEW", "ID_MAINMENU_HELP",   "ID_MAINMENU_LOGIN"};
const char* const kPaneKeys[] = {"ID_PANE_ACTION", "ID_PANE_3D", "ID_PANE_OUTPUT", "ID_PANE_ONLINE"};
constexpr int kViewPopup = 3;
constexpr int kLoginPopup = 5;
constexpr int kPaneSubmenu = 2;

void setIfText(QAction* action, const QString& text)
{
    if (action && !text.isEmpty()) action->setText(text);
}

} // namespace

QList<QAction*> menuControls(const QList<QAction*>& actions)
{
    // For New, separator, Exit the result has New at 0 and Exit at 1.
    QList<QAction*> controls;
    for (QAction* a : actions)
        if (!a->isSeparator()) controls << a;
    return controls;
}

void RelabelMainMenu(const QList<QAction*>& topLevel, const TextLookup& text)
{
    const QList<QAction*> top = menuControls(topLevel);
    for (int pos = 0; pos < int(std::size(kTopLevelKeys)) && pos < top.size(); ++pos) {
        QAction* popupAction = top[pos];
        popupAction->setText(text(QString::fromLatin1(kTopLevelKeys[pos])));
        QMenu* popup = popupAction->menu();
        if (!popup) continue;
        const QList<QAction*> items = menuControls(popup->actions());
        const auto& keys = kPopups[size_t(pos)];
        for (size_t i = 0; i < keys.size() && int(i) < items.size(); ++i)
            if (keys[i]) setIfText(items[int(i)], text(QString::fromLatin1(keys[i])));
        // The third control of the View popup got its own caption in the loop above; if it opens a
        // submenu, the pane names inside are set here.
        if (pos == kViewPopup && kPaneSubmenu < items.size())
            if (QMenu* panes = items[kPaneSubmenu]->menu()) {
                const QList<QAction*> paneItems = menuControls(panes->actions());
                for (int i = 0; i < int(std::size(kPaneKeys)) && i < paneItems.size(); ++i)
                    setIfText(paneItems[i], text(QString::fromLatin1(kPaneKeys[i])));
            }
    }
}

void RelabelToolbar(const QList<QAction*>& actions, const TextLookup& text)
{
    const QList<QAction*> controls = menuControls(actions);
    // Positions pair with the entries of kToolbar80, so the buttons must come in that order.
    for (int pos = 0; pos < int(kToolbar80.size()) && pos < controls.size(); ++pos)
        controls[pos]->setText(text(QString::fromLatin1(kToolbar80[size_t(pos)].textKey)));
}

void RelabelLoginMenu(const QList<QAction*>& topLevel, const QString& menuCaption, const QString& itemCaption,
                      const QString& downloadCaption)
{
    // value() gives null when the bar has fewer than six popups, and nothing is changed then.
    QAction* login = menuControls(topLevel).value(kLoginPopup);
    if (!login) return;
    login->setText(menuCaption);
    if (!login->menu()) return;
    const QList<QAction*> items = menuControls(login->menu()->actions());
    if (items.size() > 0) items[0]->setText(itemCaption);
    if (items.size() > 1) items[1]->setText(downloadCaption);
}

} // namespace qor
