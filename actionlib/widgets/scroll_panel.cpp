#include "actionlib/widgets/scroll_panel.h"

#include "platform/uibase/resources.h"

#include <QMouseEvent>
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
    SetDisplaySize(width(), bottom);
    UpdateScrollBars();
}

void CRowListPanel::LayoutChildren()
{
    LayoutRows();
}

UINT CRowListPanel::FreeRowId(UINT first) const
{
    for (UINT id = first;; ++id) {
        bool taken = false;
        for (size_t i = 0; i < RowCount() && !taken; ++i)
            taken = UINT(qor::GetDlgCtrlID(RowAt(i))) == id;
        if (!taken) return id;
    }
}
