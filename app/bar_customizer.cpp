/*
 * Lets the user rearrange the menu bar, its menus and the toolbar with the mouse for as long as
 * the object lives, through an event filter on the whole application. A left press stores what was
 * grabbed in m_pressed; enough movement turns it into a drag, each further move computes a new
 * target, and the release drops it there. Drops, renames and deletions edit a copy of the layout,
 * which is handed to the bars later from the event loop. Input to the rest of the frame is
 * swallowed meanwhile, while other windows such as the sheet keep working.
 */
#include "app/bar_customizer.h"

#include "app/command_bars.h"
#include "app/customize_dialog.h"
#include "app/frame_command_bars.h"
#include "uibase/language.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolBar>

namespace
{
// The line that shows where a drop goes.
class InsertMark : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), palette().color(QPalette::WindowText));
    }
};

// Whether widget is ancestor or below it through parents, across windows (a menu's popup
// belongs to the menu bar that holds it).
bool descendsFrom(const QWidget* widget, const QWidget* ancestor)
{
    // A null widget, or one whose parents never reach ancestor, ends the loop with false.
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w == ancestor) return true;
    return false;
}

// Gives one rectangle per control in the same order, so that an index into the result is also an
// index into controls and into the layout.
QList<QRect> geometries(const QList<QAction*>& controls, const std::function<QRect(QAction*)>& of)
{
    QList<QRect> rects;
    for (QAction* a : controls)
        rects << of(a);
    return rects;
}

// The place among controls laid out along one direction for a pointer at pos (x or y), and the
// line that shows it: before the first control whose middle is past pos; on that control
// itself (not in the gap before it) the new one goes after its separator.
struct Along {
    // Where to insert, from 0 to the number of controls; the latter means after the last.
    int index;
    bool afterGroupMark;
    int line;
};
Along along(const QList<QRect>& rects, int pos, bool horizontal)
{
    const auto lo = [&](const QRect& r) { return horizontal ? r.left() : r.top(); };
    // QRect's right() and bottom() are the last pixel inside, hence the 1 to get the edge behind
    // it.
    const auto hi = [&](const QRect& r) { return horizontal ? r.right() + 1 : r.bottom() + 1; };
    for (int k = 0; k < rects.size(); ++k) {
        const QRect& r = rects[k];
        const int middle = horizontal ? r.center().x() : r.center().y();
        if (pos >= middle) continue;
        const bool on = pos >= lo(r);
        // The first control has none before it whose end could carry the line, so its own start is
        // used even when the pointer is in front of it.
        return {k, on, on || k == 0 ? lo(r) : hi(rects[k - 1])};
    }
    return {int(rects.size()), false, rects.isEmpty() ? 2 : hi(rects.back())};
}
} // namespace

// bars is kept by reference and must outlive this object. The sheet may be null: there is then no
// command list to drag from.
BarCustomizer::BarCustomizer(FrameCommandBars& bars, CCustomizeDialog* sheet) : m_bars(bars), m_sheet(sheet)
{
    qApp->installEventFilter(this);
}

BarCustomizer::~BarCustomizer()
{
    // The filter goes first, so that closing the drag image and the menu does not send events back
    // into an object being destroyed.
    qApp->removeEventFilter(this);
    endDrag();
    closeBarMenu();
}

std::optional<qor::BarPlace> BarCustomizer::dropPlace() const
{
    if (!m_dragging || !m_target.valid) return std::nullopt;
    return m_target.place;
}

QMenu* BarCustomizer::openMenu() const
{
    // A popup can also close by itself, on Esc or a press outside, and m_open then still points to
    // it. Its visibility decides.
    return m_open && m_open->isVisible() ? m_open.data() : nullptr;
}

bool BarCustomizer::inBars(QWidget* widget) const
{
    return descendsFrom(widget, m_bars.toolbar()) || descendsFrom(widget, m_bars.menuBar());
}

// Tells whether input to widget is to be swallowed: everything in the frame outside the bars, and
// the frame's dock widgets when they float as windows of their own. Menus and dialogs are other
// windows and are left alone.
bool BarCustomizer::blocked(QWidget* widget) const
{
    QWidget* frame = m_bars.frame();
    QWidget* top = widget->window();
    if (top == frame) return !inBars(widget);
    auto* dock = qobject_cast<QDockWidget*>(top);
    return dock && dock->parentWidget() == frame;
}

// Returning true keeps the event from the widget. While a drag runs, presses, moves, releases and
// key presses are all kept, whichever widget they are meant for.
bool BarCustomizer::eventFilter(QObject* watched, QEvent* event)
{
    // Window-level copies of the events pass: each is judged where it reaches a widget.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (m_dragging) return true;
        if (e->button() == Qt::LeftButton) return onPress(widget, e);
        return blocked(widget);
    }
    case QEvent::MouseButtonDblClick:
        return m_dragging || inBars(widget) || blocked(widget);
    case QEvent::MouseMove: {
        const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        // The press becomes a drag after the platform's start distance, measured in screen
        // coordinates because the pointer may have changed windows since. This same move then goes
        // on to updateDrag.
        if (!m_dragging && m_pressed &&
            (global - m_pressAt).manhattanLength() >= QApplication::startDragDistance())
            startDrag();
        if (m_dragging) {
            updateDrag(global);
            return true;
        }
        // With a press pending, moves are swallowed too, so buttons and menus do not react to a
        // pointer that may be about to drag.
        return m_pressed.has_value() || blocked(widget);
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (m_dragging && e->button() == Qt::LeftButton) {
            drop(e->globalPosition().toPoint());
            return true;
        }
        if (m_pressed && e->button() == Qt::LeftButton) return onRelease();
        return m_dragging || blocked(widget);
    }
    case QEvent::KeyPress:
        if (m_dragging && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            endDrag();
            return true;
        }
        return m_dragging || blocked(widget);
    case QEvent::KeyRelease:
    case QEvent::Wheel:
        return blocked(widget);
    case QEvent::ContextMenu:
        if (inBars(widget)) {
            // The event is swallowed even where onContextMenu shows nothing, so the bars' own
            // context menus stay away.
            onContextMenu(widget, static_cast<QContextMenuEvent*>(event));
            return true;
        }
        return blocked(widget);
    default:
        return false;
    }
}

// Finds what lies under a left press and remembers it as the possible start of a drag; the result
// tells the filter whether to swallow the press. A press in the command list, an open menu, the
// toolbar or the menu bar is looked up in the layout by its index there.
bool BarCustomizer::onPress(QWidget* widget, QMouseEvent* event)
{
    const QPoint global = event->globalPosition().toPoint();
    const qor::BarLayout& layout = m_bars.layout();
    QListWidget* list = m_sheet ? m_sheet->commandsPage()->commandList() : nullptr;
    if (list && widget == list->viewport()) {
        QListWidgetItem* item = list->itemAt(event->position().toPoint());
        const auto control = item ? m_sheet->commandsPage()->controlOfRow(list->row(item)) : std::nullopt;
        // A row without a control, or the empty area, is left to the list itself.
        if (!control) return false;
        // The list never sees a press that is swallowed, so selecting the row and taking the focus
        // are done here in its place.
        list->setCurrentItem(item);
        list->setFocus(Qt::MouseFocusReason);
        m_pressed = Source{true, *control, {}};
        m_pressAt = global;
        return true;
    }
    if (!inBars(widget)) return blocked(widget);

    if (auto* menu = qobject_cast<QMenu*>(widget->window())) {
        const QPoint local = menu->mapFromGlobal(global);
        // Outside its popup: the press closes the menu, as always.
        if (!menu->rect().contains(local)) return false;
        const int position = m_bars.barMenuPosition(menu);
        const int index = m_bars.menuControls(position).indexOf(menu->actionAt(local));
        // Both numbers index the layout below. Either is negative when the popup is not one of the
        // bar's menus or the pointer is on no control of it.
        if (position >= 0 && index >= 0) {
            m_pressed = Source{false,
                               layout.menuBar[size_t(position)].items[size_t(index)],
                               {qor::Bar::Menu, position, index}};
            m_pressAt = global;
        }
        // Swallowed even when nothing was grabbed, so that no menu item is triggered.
        return true;
    }
    if (descendsFrom(widget, m_bars.toolbar())) {
        QToolBar* bar = m_bars.toolbar();
        const int index = m_bars.toolbarControls().indexOf(bar->actionAt(bar->mapFromGlobal(global)));
        // The toolbar's handle and extension button keep working.
        if (index < 0) return false;
        // The middle number of a place names the menu that holds the control; it is -1 for the
        // toolbar and for the menu bar, which lie in no menu.
        m_pressed = Source{false, layout.toolbar[size_t(index)], {qor::Bar::Toolbar, -1, index}};
        m_pressAt = global;
        return true;
    }
    QMenuBar* bar = m_bars.menuBar();
    QAction* title = bar->actionAt(bar->mapFromGlobal(global));
    // barMenu returns null past the last menu, which ends the loop; without a title under the
    // pointer it does not start.
    for (int position = 0; title && m_bars.barMenu(position); ++position)
        if (m_bars.barMenu(position)->menuAction() == title) {
            m_pressed = Source{false, layout.menuBar[size_t(position)], {qor::Bar::MenuBar, -1, position}};
            m_pressAt = global;
        }
    return true;
}

// Called with m_pressed set, when the button comes up before a drag began. The source is copied
// first because the reset destroys it.
bool BarCustomizer::onRelease()
{
    const Source pressed = *m_pressed;
    m_pressed.reset();
    // A click on a title opens or closes its menu; a click elsewhere does nothing.
    if (!pressed.fromList && pressed.place.bar == qor::Bar::MenuBar) {
        if (openMenu() && openMenu() == m_bars.barMenu(pressed.place.index))
            closeBarMenu();
        else
            openBarMenu(pressed.place.index);
    }
    return true;
}

// Needs m_pressed, which stays set until endDrag: the target, the cursor and the drop all read the
// source from it.
void BarCustomizer::startDrag()
{
    m_dragging = true;
    if (!m_pressed->fromList && m_pressed->place.bar == qor::Bar::MenuBar) closeBarMenu();
    // The image follows the pointer closely, so it is made transparent for input and does not take
    // the focus. It has no parent; closing it in endDrag is what deletes it.
    auto* image = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                                          Qt::WindowDoesNotAcceptFocus);
    image->setAttribute(Qt::WA_DeleteOnClose);
    image->setFrameShape(QFrame::Box);
    image->setMargin(3);
    image->setAutoFillBackground(true);
    image->setText(qor::plainCaption(m_bars.controlCaption(m_pressed->control)));
    m_image = image;
}

void BarCustomizer::updateDrag(QPoint global)
{
    if (m_image) {
        m_image->adjustSize();
        m_image->move(global + QPoint(16, 16));
        m_image->show();
        // Above the menus that open on the way.
        m_image->raise();
    }
    m_target = targetAt(global);
    showMark(m_target);
    // A control from the list is copied into the bars, one that is already in a bar is moved.
    setCursor(m_target.valid ? (m_pressed->fromList ? Qt::DragCopyCursor : Qt::DragMoveCursor)
                             : Qt::ForbiddenCursor);
}

// Looks at the windows from the top down: open menu, sheet, menu bar, toolbar. The first one under
// the pointer decides, even if it cannot hold the control, so nothing hidden behind it becomes a
// target. It is not a pure query: a command held over a title opens that menu.
BarCustomizer::Target BarCustomizer::targetAt(QPoint global)
{
    const qor::BarControl& control = m_pressed->control;
    Target target;
    const auto place = [&](qor::Bar bar, int menu, QWidget* on, const QList<QRect>& rects, QPoint local,
                           bool horizontal) {
        const Along a = along(rects, horizontal ? local.x() : local.y(), horizontal);
        target.valid = true;
        target.place = {bar, menu, a.index};
        target.afterGroupMark = a.afterGroupMark;
        target.markOn = on;
        target.mark =
            horizontal ? QRect(a.line - 1, 2, 2, on->height() - 4) : QRect(2, a.line - 1, on->width() - 4, 2);
    };

    if (QMenu* menu = openMenu(); menu && menu->geometry().contains(global)) {
        const int position = m_bars.barMenuPosition(menu);
        if (position >= 0 && qor::canHold(qor::Bar::Menu, control))
            place(qor::Bar::Menu, position, menu,
                  geometries(m_bars.menuControls(position),
                             [menu](QAction* a) { return menu->actionGeometry(a); }),
                  menu->mapFromGlobal(global), false);
        return target;
    }
    if (m_sheet && m_sheet->frameGeometry().contains(global)) return target;

    QMenuBar* bar = m_bars.menuBar();
    QPoint local = bar->mapFromGlobal(global);
    if (bar->isVisible() && bar->rect().contains(local)) {
        QList<QAction*> titles;
        for (int i = 0; m_bars.barMenu(i); ++i)
            titles << m_bars.barMenu(i)->menuAction();
        // A popup is placed between the titles, since the menu bar holds popups; a command goes on
        // to the loop below.
        if (control.isPopup()) {
            if (qor::canHold(qor::Bar::MenuBar, control))
                place(qor::Bar::MenuBar, -1, bar,
                      geometries(titles, [bar](QAction* a) { return bar->actionGeometry(a); }), local, true);
            return target;
        }
        // A command over a title goes into that menu, which opens to take it.
        for (int i = 0; i < titles.size(); ++i)
            if (bar->actionGeometry(titles[i]).contains(local)) {
                // The test keeps the menu from closing and opening again on each move over the
                // same title.
                if (openMenu() != m_bars.barMenu(i)) openBarMenu(i);
                QMenu* menu = m_bars.barMenu(i);
                const QList<QRect> rects = geometries(m_bars.menuControls(i),
                                                      [menu](QAction* a) { return menu->actionGeometry(a); });
                // The point just below the last item puts the line at the menu's end; the index is
                // then set to the end outright, so the command is appended.
                place(qor::Bar::Menu, i, menu, rects,
                      QPoint(0, rects.isEmpty() ? 0 : rects.back().bottom() + 1), false);
                target.place.index = int(rects.size());
                target.afterGroupMark = false;
            }
        return target;
    }

    // An open menu stays open over the toolbar: while it is up, its popup holds the pointer, and
    // the drop must reach a window of ours.
    QToolBar* toolbar = m_bars.toolbar();
    local = toolbar->mapFromGlobal(global);
    if (toolbar->isVisible() && toolbar->rect().contains(local)) {
        if (qor::canHold(qor::Bar::Toolbar, control))
            place(qor::Bar::Toolbar, -1, toolbar,
                  geometries(m_bars.toolbarControls(),
                             [toolbar](QAction* a) {
                                 QWidget* button = toolbar->widgetForAction(a);
                                 // A control without a button still yields an empty rectangle,
                                 // which keeps the later indexes in step with the layout.
                                 return button ? button->geometry() : QRect();
                             }),
                  local, true);
    }
    return target;
}

void BarCustomizer::showMark(const Target& target)
{
    if (!target.valid || !target.markOn) {
        if (m_mark) m_mark->hide();
        return;
    }
    // The mark is a child of the widget it is drawn on, so another target widget needs a new one.
    if (!m_mark || m_mark->parentWidget() != target.markOn) {
        delete m_mark;
        auto* mark = new InsertMark(target.markOn);
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_mark = mark;
    }
    m_mark->setGeometry(target.mark);
    m_mark->show();
    m_mark->raise();
}

void BarCustomizer::setCursor(Qt::CursorShape shape)
{
    // Override cursors form a stack. One is pushed per drag and then changed in place, so the
    // single restore in endDrag brings the old cursor back.
    if (m_cursorSet)
        QApplication::changeOverrideCursor(QCursor(shape));
    else
        QApplication::setOverrideCursor(QCursor(shape));
    m_cursorSet = true;
}

void BarCustomizer::drop(QPoint global)
{
    // Both are copied and computed before endDrag, which clears m_pressed and the target. The
    // place is taken anew from the release position, not from the last move.
    const Source source = *m_pressed;
    const Target target = targetAt(global);
    endDrag();
    qor::BarLayout layout = m_bars.layout();
    bool changed = false;
    // Without a valid target a control from a bar is removed from the layout, while one dragged
    // from the list is simply dropped.
    if (target.valid)
        changed = source.fromList
                      ? qor::insertControl(layout, target.place, source.control, target.afterGroupMark)
                      : qor::moveControl(layout, source.place, target.place, target.afterGroupMark);
    else if (!source.fromList)
        changed = qor::removeControl(layout, source.place).has_value();
    if (changed) applyLater(layout);
    if (openMenu() && !openMenu()->geometry().contains(global)) closeBarMenu();
}

// Also runs with no drag in progress, as from the destructor, so each step copes with there being
// nothing to undo.
void BarCustomizer::endDrag()
{
    m_dragging = false;
    m_pressed.reset();
    m_target = Target();
    if (m_image) m_image->close();
    delete m_mark;
    if (m_cursorSet) QApplication::restoreOverrideCursor();
    m_cursorSet = false;
}

void BarCustomizer::applyLater(const qor::BarLayout& layout)
{
    // The bars are changed after the current event is finished, since their widgets may still be
    // handling it. The layout is captured by value, and the call is dropped if this object dies
    // first.
    QTimer::singleShot(0, this, [this, layout] { m_bars.setLayout(layout); });
}

void BarCustomizer::openBarMenu(int position)
{
    closeBarMenu();
    // For a position without a menu the previous one is closed and nothing opens.
    QMenu* menu = m_bars.barMenu(position);
    if (!menu) return;
    QMenuBar* bar = m_bars.menuBar();
    m_open = menu;
    menu->popup(bar->mapToGlobal(bar->actionGeometry(menu->menuAction()).bottomLeft()));
}

void BarCustomizer::closeBarMenu()
{
    if (m_open && m_open->isVisible()) m_open->close();
    m_open = nullptr;
}

void BarCustomizer::onContextMenu(QWidget* widget, QContextMenuEvent* event)
{
    QMenuBar* bar = m_bars.menuBar();
    if (widget != bar || m_dragging) return;
    QAction* title = bar->actionAt(event->pos());
    int position = 0;
    while (m_bars.barMenu(position) && m_bars.barMenu(position)->menuAction() != title)
        ++position;
    if (!title || !m_bars.barMenu(position)) return;
    closeBarMenu();
    // It has no parent, so neither inBars nor blocked claims it and its clicks pass the filter.
    QMenu menu;
    QAction* rename = menu.addAction(language_loadstringa("IDS_CUSTOMIZE_RENAME"));
    QAction* remove = menu.addAction(language_loadstringa("IDS_CUSTOMIZE_DELETE"));
    // exec runs an event loop in which this object may be destroyed, so no member is touched
    // before the check. A dismissed menu returns null and matches neither action.
    const QPointer<BarCustomizer> alive(this);
    QAction* chosen = menu.exec(event->globalPos());
    if (!alive) return;
    if (chosen == rename) {
        renameMenu(position);
    } else if (chosen == remove) {
        qor::BarLayout layout = m_bars.layout();
        if (qor::removeControl(layout, {qor::Bar::MenuBar, -1, position})) applyLater(layout);
    }
}

void BarCustomizer::renameMenu(int position)
{
    QInputDialog dialog(m_sheet);
    dialog.setWindowTitle(language_loadstringa("IDS_CUSTOMIZE_RENAME_TITLE"));
    dialog.setLabelText(language_loadstringa("IDS_CUSTOMIZE_NAME"));
    dialog.setOkButtonText(language_loadstringa("IDOK"));
    dialog.setCancelButtonText(language_loadstringa("IDCANCEL"));
    dialog.setTextValue(m_bars.controlCaption(m_bars.layout().menuBar[size_t(position)]));
    const QPointer<BarCustomizer> alive(this);
    if (dialog.exec() != QDialog::Accepted || !alive) return;
    // The layout is read again after the dialog, as it may have changed while the dialog was open.
    qor::BarLayout layout = m_bars.layout();
    if (qor::renamePopup(layout, position, dialog.textValue())) applyLater(layout);
}
