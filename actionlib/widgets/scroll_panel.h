// CScrollPanel: a colour panel whose content scrolls (CMyScrollHelper), the base of the library's
// scrolling panels. CRowListPanel: a scrolling list of equal rows on it, a widget per row.
// CRecycledRowPanel: the same rows for long lists, with widgets only for the rows on screen.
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
// - A CRecycledRowPanel lays its rows out the same way, but only the rows on screen and those
//   within a view's height above and below have widgets; as the list scrolls or resizes, a widget
//   whose row leaves that span is put aside (hidden, control id 0) and taken for a row that
//   enters it. The derived panel keeps every row's data and state: it makes the widgets
//   (MakeRowWidget), has a widget show a row (BindRow: also its control id) and keeps what the
//   user changed on a widget before the widget leaves its row (UnbindRow). It calls LayoutRows
//   after appending rows and DropRowWidgets before replacing or removing them. Its rows are laid
//   out on resize and scroll, not when the panel moves (their places do not depend on it).
#pragma once

#include "actionlib/widgets/color_panel.h"
#include "actionlib/widgets/my_scroll_helper.h"
#include "actionlib/widgets/scroll_steps.h"

#include <cstddef>
#include <vector>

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

class CRecycledRowPanel : public CScrollPanel
{
public:
    static constexpr int kRowMargin = CRowListPanel::kRowMargin;
    static constexpr int kRowHeight = CRowListPanel::kRowHeight;
    static constexpr int kRowPitch = CRowListPanel::kRowPitch;

    using CScrollPanel::CScrollPanel;
    ~CRecycledRowPanel() override;

    // The place of the row at index in the content, before scrolling.
    QRect RowRect(size_t index) const;
    // The widget showing the row; null while the row has none.
    QWidget* RowWidget(size_t row) const;
    // The rows that have widgets.
    RowSpan RowsWithWidgets() const { return m_span; }

protected:
    // Attaches the scroll bars, runs OnCreateList, then lays the rows out.
    int OnCreate() override;
    // The derived panel's children and first rows; -1 refuses the creation.
    virtual int OnCreateList() { return 0; }
    virtual size_t RowCount() const = 0;
    // A new row widget, a child of the panel.
    virtual QWidget* MakeRowWidget() = 0;
    virtual void BindRow(QWidget* widget, size_t row) = 0;
    virtual void UnbindRow(QWidget* widget, size_t row) = 0;

    // Sets the content's extent and the scroll bars, then gives the rows in view their widgets
    // and places them; nothing before the panel is created.
    void LayoutRows();
    // Puts every widget aside without UnbindRow (their rows are going).
    void DropRowWidgets();
    // Deletes every row widget (for the derived panel's destructor).
    void DeleteRowWidgets();
    void LayoutChildren() override;
    void moveEvent(QMoveEvent* event) override;
    void OnScrollPosChanged() override;

private:
    void showRowsInView();
    void putAside(QWidget* widget);

    bool m_bCreated = false;
    bool m_bShowing = false;
    RowSpan m_span;
    std::vector<QWidget*> m_bound; // the widgets of rows m_span.first ..
    std::vector<QWidget*> m_spare; // put aside, hidden
};
