// CMyScrollHelper: the scrolling mix-in of the library's list panels. A panel derives from it
// beside CColorPanel, attaches itself when it is created, tells it the extent of its children
// (SetDisplaySize) and calls UpdateScrollBars after every change of its content or size; the
// mix-in then shows the panel's scroll bars and moves the children (QWidget::scroll) as the
// position changes.
//
// Rules:
// - User-interface thread only. QORActionLib's alone.
// - The scroll bars are children of the panel along its right and bottom edges, shown only while
//   the content does not fit. Their line, page and thumb requests reach ScrollVertical by
//   themselves; the panel routes its wheel events through RouteWheelEvent before its default
//   processing (a wheel the panel does not use passes on to its parent).
// - Positions are in pixels; the children of a scrolled panel lie at their content place minus
//   the position.
// - Only the vertical position changes by request; the horizontal bar shows how much is hidden.
#pragma once

#include "actionlib/widgets/scroll_steps.h"

#include <QPoint>
#include <QPointer>
#include <QScrollBar>
#include <QSize>

class QWheelEvent;
class QWidget;

class CMyScrollHelper
{
public:
    CMyScrollHelper() = default;
    virtual ~CMyScrollHelper();
    CMyScrollHelper(const CMyScrollHelper&) = delete;
    CMyScrollHelper& operator=(const CMyScrollHelper&) = delete;

    // The panel (null: none); made when the panel is created. Makes its scroll bars.
    void AttachWnd(QWidget* wnd);
    void DetachWnd();
    QWidget* GetAttachedWnd() const { return m_pAttachWnd; }

    // The extent of the panel's children, set after laying them out.
    void SetDisplaySize(int width, int height);
    QSize GetDisplaySize() const { return QSize(m_nDisplayWidth, m_nDisplayHeight); }
    // The visible extent (0 in a direction that needs no scrolling) and the position.
    QSize GetPageSize() const { return QSize(m_nPageWidth, m_nPageHeight); }
    QPoint GetScrollPos() const { return QPoint(m_nScrollPosX, m_nScrollPosY); }

    // Recomputes both scroll bars from the content and the panel's size and moves the children
    // by the change of position.
    void UpdateScrollBars();
    // A scroll bar request (SB_LINEUP ...): a line of 60 pixels, a page, or to the thumb.
    void ScrollVertical(int code);
    // A wheel turn (delta 120 a notch): 1 when it scrolled, 0 when the content fits.
    int OnWheel(short delta);
    // For the panel's wheelEvent: true when the wheel was used (the event is accepted then).
    bool RouteWheelEvent(QWheelEvent* event);

    QScrollBar* GetVScrollBar() const { return m_vbar; }
    QScrollBar* GetHScrollBar() const { return m_hbar; }
    // The bars as the platform describes them.
    ScrollBarInfo GetVScrollInfo() const { return m_vinfo; }
    ScrollBarInfo GetHScrollInfo() const { return m_hinfo; }

    // The system's wheel scroll lines (-1: a page per notch): the application's setting unless a
    // test sets its own; kSystemWheelLines gives the application's back.
    static constexpr int kSystemWheelLines = -1000;
    static void SetWheelScrollLinesForTesting(int lines);
    static int WheelScrollLines();

protected:
    // Called after the children moved by a change of position (before the bars go back to the
    // edges).
    virtual void OnScrollPosChanged() {}

private:
    void scrollWindow(int dx, int dy);
    void setBar(QScrollBar* bar, ScrollBarInfo& stored, const ScrollBarInfo& info);
    void placeBars();
    void onVBarAction(int action);
    // Scrolls the vertical position by d, kept within 0 and content - page.
    void scrollStep(int d);

    QWidget* m_pAttachWnd = nullptr;
    int m_nPageWidth = 0;
    int m_nPageHeight = 0;
    int m_nDisplayWidth = 0;
    int m_nDisplayHeight = 0;
    int m_nScrollPosX = 0;
    int m_nScrollPosY = 0;

    QPointer<QScrollBar> m_vbar;
    QPointer<QScrollBar> m_hbar;
    ScrollBarInfo m_vinfo;
    ScrollBarInfo m_hinfo;
};
