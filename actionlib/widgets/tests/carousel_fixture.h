// Shared pieces of the carousel, busy indicator, progress window and scrolling tests: a shown
// top-level window that counts the wheel turns passed on to it, pictures of plain colours
// written for a test, and a list panel with rows that scrolls through the mix-in.
#pragma once

#include "actionlib/widgets/color_panel.h"
#include "actionlib/widgets/my_scroll_helper.h"
#include "actionlib/widgets/widget_globals.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace carouseltest
{

// Delivers what the widgets posted to windows of this thread so far.
inline void deliverPosts()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// A top-level window that counts the wheel turns its children pass on.
class Host : public QWidget
{
public:
    int wheels = 0;

protected:
    void wheelEvent(QWheelEvent* event) override
    {
        ++wheels;
        event->accept();
    }
};

// A picture w x h of one colour; its path.
inline QString plainPicture(const QTemporaryDir& dir, const QString& name, QColor colour, int w = 800,
                            int h = 200)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path));
    return path;
}

// A list panel as the library's are made: rows of a fixed height one under the other, its
// content size told to the mix-in, the scroll bars updated on every resize, the wheel routed.
class RowsPanel : public CColorPanel, public CMyScrollHelper
{
public:
    RowsPanel(int rows, int rowHeight) : CColorPanel(0xFFFFFF), m_nRows(rows), m_nRowHeight(rowHeight) {}

    std::vector<QWidget*> rows;

protected:
    int OnCreate() override
    {
        AttachWnd(this);
        for (int i = 0; i < m_nRows; ++i) {
            auto* row = new CColorPanel(i % 2 ? RGB(0xF2, 0xF7, 0xF8) : RGB(0xE0, 0xE8, 0xF0));
            row->Create(QRect(0, i * m_nRowHeight, 300, m_nRowHeight), this, UINT(2000 + i));
            rows.push_back(row);
        }
        SetDisplaySize(300, m_nRows * m_nRowHeight);
        return 0;
    }
    void resizeEvent(QResizeEvent* event) override
    {
        CColorPanel::resizeEvent(event);
        UpdateScrollBars();
    }
    void wheelEvent(QWheelEvent* event) override
    {
        if (!RouteWheelEvent(event)) CColorPanel::wheelEvent(event);
    }

private:
    int m_nRows;
    int m_nRowHeight;
};

// Turns the wheel over the middle of a widget as the window system delivers it: to the widget
// under the cursor, then on to its parents while it is ignored, up to the window (the
// application does that only for turns that come from the window system).
inline void turnWheel(QWidget* over, int delta)
{
    const QPointF global = over->mapToGlobal(QPointF(over->width() / 2.0, over->height() / 2.0));
    for (QWidget* w = over; w; w = w->parentWidget()) {
        QWheelEvent event(w->mapFromGlobal(global), global, QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w, &event);
        if (event.isAccepted() || w->isWindow()) return;
    }
}

// Where a part of a scroll bar lies (the thumb, the groove, an arrow), in the bar's coordinates.
inline QRect barPart(QScrollBar* bar, QStyle::SubControl part)
{
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.subControls = QStyle::SC_All;
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar);
}

// Drags a vertical bar's thumb with the mouse by dy pixels (past an end: to that end).
inline void dragThumb(QScrollBar* bar, int dy)
{
    const QPoint grip = barPart(bar, QStyle::SC_ScrollBarSlider).center();
    QTest::mousePress(bar, Qt::LeftButton, {}, grip);
    QTest::mouseMove(bar, grip + QPoint(0, dy / 2));
    QTest::mouseMove(bar, grip + QPoint(0, dy));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, grip + QPoint(0, dy));
}

// Keeps the wheel lines of a test; the application's setting comes back afterwards.
struct WheelLines {
    explicit WheelLines(int lines) { CMyScrollHelper::SetWheelScrollLinesForTesting(lines); }
    ~WheelLines() { CMyScrollHelper::SetWheelScrollLinesForTesting(CMyScrollHelper::kSystemWheelLines); }
};

} // namespace carouseltest
