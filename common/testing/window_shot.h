// Pictures of a test's own windows for a person to look at. Every test process on a shared X
// display shows its windows there, so pixels read from the screen may hold another test's
// window: windowShot draws the test's windows itself instead.
//
// Rules:
// - User-interface thread only; the windows are shown.
// - A window Qt does not draw (an adopted OpenGL window) comes out empty: the test paints its
//   pixels over the picture from where it has them.
#pragma once

#include <QApplication>
#include <QList>
#include <QPainter>
#include <QPixmap>
#include <QRect>
#include <QWidget>

namespace qor::testing
{

namespace detail
{
// The window, the other windows given and every visible pop-up of this process (menus, combo
// lists, tooltips), in the order they stand from the bottom up.
inline QList<QWidget*> shotLayers(QWidget* window, const QList<QWidget*>& over)
{
    QList<QWidget*> layers{window};
    for (QWidget* w : over)
        if (w && w->isVisible() && !layers.contains(w)) layers << w;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !layers.contains(w) &&
            (w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip))
            layers << w;
    return layers;
}

inline QRect shotArea(const QList<QWidget*>& layers)
{
    QRect area;
    for (QWidget* w : layers)
        area |= w->frameGeometry();
    return area;
}
} // namespace detail

// The top-level window with what stands over it (the visible pop-ups of this process and the
// windows given), each drawn by its own widgets where the screen shows it.
inline QPixmap windowShot(QWidget* window, const QList<QWidget*>& over = {})
{
    const QList<QWidget*> layers = detail::shotLayers(window, over);
    const QRect area = detail::shotArea(layers);
    QPixmap shot(area.size());
    shot.fill(Qt::black);
    QPainter painter(&shot);
    for (QWidget* w : layers)
        painter.drawPixmap(w->geometry().topLeft() - area.topLeft(), w->grab());
    return shot;
}

} // namespace qor::testing
