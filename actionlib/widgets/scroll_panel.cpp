/*
 * Keeps equal rows in place under a scroll position, either with a widget for each row or with a
 * pool of widgets that changes rows. Creation attaches the scroll bars, lets the derived panel
 * make its list, and then opens the gate for layout. A layout pass sets the content's extent and
 * the bars, and rows go to their content place less the scroll position. In the pooled panel
 * m_bound[i] shows row m_span.first + i, so the two members must change together.
 */
#include "actionlib/widgets/scroll_panel.h"

#include "uibase/resources.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

int CScrollPanel::OnCreate()
{
    AttachWnd(this);
    return 0;
}

void CScrollPanel::wheelEvent(QWheelEvent* event)
{
    if (!RouteWheelEvent(event)) CColorPanel::wheelEvent(event);
}

void CScrollPanel::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    CColorPanel::mousePressEvent(event);
}

QRect CRowListPanel::RowRect(size_t index) const
{
    return QRect(kRowMargin, kRowMargin + int(index) * kRowPitch, std::max(0, width() - 2 * kRowMargin),
                 kRowHeight);
}

int CRowListPanel::OnCreate()
{
    CScrollPanel::OnCreate();
    if (OnCreateList() == -1) return -1;
    // Set after OnCreateList, so a layout asked for while the list is being filled does nothing,
    // and a refused creation leaves layout switched off.
    m_bCreated = true;
    LayoutRows();
    return 0;
}

void CRowListPanel::LayoutRows()
{
    if (!m_bCreated) return;
    const int scroll = GetScrollPos().y();
    int bottom = 0;
    for (size_t i = 0; i < RowCount(); ++i) {
        const QRect place = RowRect(i);
        RowAt(i)->setGeometry(place.translated(0, -scroll));
        bottom = place.bottom() + 1;
    }
    // The extent is one past the last row's bottom pixel: three rows give 2 + 2 * 52 + 50 = 156,
    // no rows give 0.
    SetDisplaySize(width(), bottom);
    UpdateScrollBars();
}

void CRowListPanel::LayoutChildren()
{
    LayoutRows();
}

// Tries each id against every row, so gaps are used again: with ids 10, 11 and 13 taken, a search
// from 10 gives 12.
UINT CRowListPanel::FreeRowId(UINT first) const
{
    for (UINT id = first;; ++id) {
        bool taken = false;
        for (size_t i = 0; i < RowCount() && !taken; ++i)
            taken = UINT(qor::GetDlgCtrlID(RowAt(i))) == id;
        if (!taken) return id;
    }
}

CRecycledRowPanel::~CRecycledRowPanel()
{
    // The derived part is already gone here, so the widgets are deleted without UnbindRow, which
    // is pure virtual in this class.
    DeleteRowWidgets();
}

QRect CRecycledRowPanel::RowRect(size_t index) const
{
    return QRect(kRowMargin, kRowMargin + int(index) * kRowPitch, std::max(0, width() - 2 * kRowMargin),
                 kRowHeight);
}

QWidget* CRecycledRowPanel::RowWidget(size_t row) const
{
    return m_span.contains(row) ? m_bound[row - m_span.first] : nullptr;
}

int CRecycledRowPanel::OnCreate()
{
    CScrollPanel::OnCreate();
    if (OnCreateList() == -1) return -1;
    m_bCreated = true;
    LayoutRows();
    return 0;
}

void CRecycledRowPanel::LayoutRows()
{
    if (!m_bCreated) return;
    const size_t count = RowCount();
    SetDisplaySize(width(), count ? RowRect(count - 1).bottom() + 1 : 0);
    // The bars come before the rows, because updating them can change the scroll position that the
    // rows are placed by.
    UpdateScrollBars();
    showRowsInView();
}

void CRecycledRowPanel::LayoutChildren()
{
    LayoutRows();
}

void CRecycledRowPanel::moveEvent(QMoveEvent* event)
{
    // Calls QWidget directly, so whatever the panel classes in between do on a move is skipped.
    QWidget::moveEvent(event);
}

void CRecycledRowPanel::OnScrollPosChanged()
{
    showRowsInView();
}

void CRecycledRowPanel::putAside(QWidget* widget)
{
    widget->hide();
    qor::SetDlgCtrlID(widget, 0);
    m_spare.push_back(widget);
}

// Leaves the span empty, so the next layout binds each row in view afresh, on these widgets first.
void CRecycledRowPanel::DropRowWidgets()
{
    for (QWidget* w : m_bound)
        putAside(w);
    m_bound.clear();
    m_span = {};
}

void CRecycledRowPanel::DeleteRowWidgets()
{
    for (QWidget* w : m_bound)
        delete w;
    for (QWidget* w : m_spare)
        delete w;
    m_bound.clear();
    m_spare.clear();
    m_span = {};
}

// Keeps the widgets whose rows stay wanted, puts the others aside, then fills the gaps from the
// spares before making new ones. With a view 200 high, scrolling from 520 to 580 changes the
// wanted rows from 6..17 to 7..18: the widget of row 6 is put aside and then bound to row 18.
void CRecycledRowPanel::showRowsInView()
{
    // A row's binding may lay the panel out again; the outer pass finishes the job.
    if (!m_bCreated || m_bShowing) return;
    m_bShowing = true;
    const int pos = GetScrollPos().y();
    const size_t count = RowCount();
    // A view's height above and below: a page step finds its rows made.
    const RowSpan want = RowsInView(pos, height(), height(), count, kRowMargin, kRowPitch, kRowHeight);
    // Lined up with the wanted rows; a null entry marks a row that still needs a widget.
    std::vector<QWidget*> bound(want.last - want.first, nullptr);
    for (size_t i = 0; i < m_bound.size(); ++i) {
        const size_t row = m_span.first + i;
        if (want.contains(row)) {
            bound[row - want.first] = m_bound[i];
            continue;
        }
        // A row past the end of a shortened list has no data left to write back to.
        if (row < count) UnbindRow(m_bound[i], row);
        putAside(m_bound[i]);
    }
    bool made = false;
    for (size_t row = want.first; row < want.last; ++row) {
        QWidget*& w = bound[row - want.first];
        const QRect place = RowRect(row).translated(0, -pos);
        if (w) {
            w->setGeometry(place);
            continue;
        }
        if (!m_spare.empty()) {
            w = m_spare.back();
            m_spare.pop_back();
        } else {
            w = MakeRowWidget();
            made = true;
        }
        w->setGeometry(place);
        BindRow(w, row);
        w->show();
    }
    // Until this point RowWidget answers from the old span, so BindRow must use the widget it is
    // handed and not look it up by row.
    m_span = want;
    m_bound = std::move(bound);
    // New widgets lie over the bars, which belong on top.
    if (made) {
        if (QScrollBar* bar = GetVScrollBar()) bar->raise();
        if (QScrollBar* bar = GetHScrollBar()) bar->raise();
    }
    m_bShowing = false;
}
