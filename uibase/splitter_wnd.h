// CXSplitterWnd: a horizontal splitter bar between windows above and below it. Dragging it
// moves it vertically, grows or shrinks the windows above (their bottom edge follows the bar)
// and below (their top edge follows the bar); no window is made lower than its side's limit.
// User-interface thread only.
#pragma once

#include "common/qor_types.h"
#include "uibase/uibase_export.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

class QOR_UIBASE_EXPORT CXSplitterWnd : public QWidget
{
    Q_OBJECT

public:
    CXSplitterWnd();

    // The least heights of the windows above and below.
    void SetMinHeight(int minUp, int minDown);
    // Takes the place (parent and geometry) of control controlId of dialog, which is hidden.
    // False when the dialog has no such control.
    bool BindWithControl(QWidget* dialog, DWORD controlId);
    void AddUpWnd(QWidget* wnd);
    void AddDownWnd(QWidget* wnd);
    void SetBkColor(COLORREF color);

    // How far the bar may move for a wanted move of dy pixels: the limits of every window on
    // both sides applied.
    static int clampMove(int dy, const QList<int>& upHeights, const QList<int>& downHeights, int minUp,
                         int minDown);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void moveBy(int dy);

    int m_nMinUp = 0;
    int m_nMinDown = 0;
    QColor m_color;
    QList<QPointer<QWidget>> m_up;
    QList<QPointer<QWidget>> m_down;
    bool m_bDragging = false;
    int m_nGrabY = 0; // where the bar was grabbed, in its own coordinates
};
