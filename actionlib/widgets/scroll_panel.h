// CScrollPanel: a colour panel whose content scrolls (CMyScrollHelper), the base of the library's
// scrolling panels. CRowListPanel: a scrolling list of equal rows on it.
//
// Rules:
// - User-interface thread only. QORActionLib's alone.
// - The scroll bars are attached when the panel is created (CScrollPanel::OnCreate, which a
//   derived panel calls before making its children) and go with the panel.
// - Wheel turns go to the scroll bars first; one the content does not need passes on to the
//   parent. A click on the panel itself takes the keyboard focus.
// - The rows of a CRowListPanel are child windows its derived panel keeps (RowCount, RowAt).
//   They lie from (2, 2) down, 50 high, 52 apart, as wide as the panel less 2 on each side, moved
//   up by the scroll position; the content reaches to the last row's bottom edge. They are laid
//   out on every move and resize once the panel is created, and when the panel asks (LayoutRows).
#pragma once

#include "actionlib/widgets/color_panel.h"
#include "actionlib/widgets/my_scroll_helper.h"

#include <cstddef>

class CScrollPanel : public CColorPanel, public CMyScrollHelper
{
public:
    using CColorPanel::CColorPanel;

protected:
    // Attaches the scroll bars.
    int OnCreate() override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

class CRowListPanel : public CScrollPanel
{
public:
    static constexpr int kRowMargin = 2;
    static constexpr int kRowHeight = 50;
    static constexpr int kRowPitch = 52;

    using CScrollPanel::CScrollPanel;

    // The place of the row at index in the content, before scrolling.
    QRect RowRect(size_t index) const;

protected:
    // Attaches the scroll bars, runs OnCreateList, then lays the rows out.
    int OnCreate() override;
    // The derived panel's children and first rows; -1 refuses the creation.
    virtual int OnCreateList() { return 0; }
    virtual size_t RowCount() const = 0;
    virtual QWidget* RowAt(size_t index) const = 0;

    // Places every row, then sets the content's extent and the scroll bars; nothing before the
    // panel is created.
    void LayoutRows();
    void LayoutChildren() override;
    // The lowest control id from first that no row has.
    UINT FreeRowId(UINT first) const;

private:
    bool m_bCreated = false;
};
