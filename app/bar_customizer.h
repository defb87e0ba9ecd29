// The bars' customize mode while the customize sheet is open: commands dragged from the sheet's
// list onto the toolbar, into a menu (a menu opens when the drag passes its title) or, for
// menus, onto the menu bar; buttons, menu items and menu titles dragged to another place or off
// the bars (which removes them); a click on a menu title opens or closes its menu; a right
// click on a title offers to rename or delete its menu. The rest of the frame takes no input,
// as under a modal window, and the bars run no commands.
//
// The drag follows the pointer through an application event filter, so it goes on across the
// sheet, the frame and the menus' popup windows alike. Layout changes are applied after the
// pointer event that made them has been delivered.
// User-interface thread.
#pragma once

#include "app/bar_layout.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <optional>

class CCustomizeDialog;
class FrameCommandBars;
class QContextMenuEvent;
class QLabel;
class QMenu;
class QMouseEvent;
class QWidget;

class BarCustomizer : public QObject
{
    Q_OBJECT

public:
    BarCustomizer(FrameCommandBars& bars, CCustomizeDialog* sheet);
    ~BarCustomizer() override;

    bool isDragging() const { return m_dragging; }
    // Where the running drag would drop (nothing: off the bars).
    std::optional<qor::BarPlace> dropPlace() const;
    // The menu of the bars that this mode opened, while it is open.
    QMenu* openMenu() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Source {
        bool fromList = false;
        qor::BarControl control;
        qor::BarPlace place; // where it is, when it is on the bars
    };
    struct Target {
        bool valid = false;
        qor::BarPlace place;
        bool afterGroupMark = false;
        QPointer<QWidget> markOn;
        QRect mark;
    };

    bool onPress(QWidget* widget, QMouseEvent* event);
    bool onRelease();
    void onContextMenu(QWidget* widget, QContextMenuEvent* event);
    // A widget of the frame outside the bars: its input waits until the sheet closes.
    bool blocked(QWidget* widget) const;
    bool inBars(QWidget* widget) const;

    void startDrag();
    void updateDrag(QPoint global);
    void drop(QPoint global);
    void endDrag();
    Target targetAt(QPoint global);
    void showMark(const Target& target);
    void setCursor(Qt::CursorShape shape);

    void openBarMenu(int position);
    void closeBarMenu();
    void renameMenu(int position);
    // Applies an edited layout once the current event is over.
    void applyLater(const qor::BarLayout& layout);

    FrameCommandBars& m_bars;
    QPointer<CCustomizeDialog> m_sheet;
    std::optional<Source> m_pressed;
    QPoint m_pressAt;
    bool m_dragging = false;
    Target m_target;
    QPointer<QMenu> m_open;
    QPointer<QWidget> m_mark;
    QPointer<QLabel> m_image;
    bool m_cursorSet = false;
};
