// The scrolling mix-in: its arithmetic as tables, and a panel of 30 rows of 50 pixels scrolled
// by the wheel and by its scroll bar's arrow, groove and thumb, then resized at the bottom.
#include "carousel_fixture.h"

#include "actionlib/widgets/scroll_steps.h"

#include <memory>

namespace
{

using carouseltest::barPart;
using carouseltest::Host;
using carouseltest::RowsPanel;
using carouseltest::turnWheel;
using carouseltest::WheelLines;

TEST(ScrollAxis, UpdateTable)
{
    struct Row {
        const char* what;
        int content, visible, oldPage, oldPos, barPos;
        int page, pos, delta;
        ScrollBarInfo bar;
    };
    const Row rows[] = {
        {"at most content - visible - 1", 1000, 400, 400, 600, 600, 400, 599, 1, {0, 999, 400, 599}},
        {"content as tall as the view", 400, 400, 300, 50, 50, 0, 0, 50, {0, 0, 0, 0}},
        {"content shorter than the view", 300, 400, 0, 0, 0, 0, 0, 0, {0, 0, 0, 0}},
        {"first page", 1000, 300, 0, 0, 0, 300, 0, 0, {0, 999, 300, 0}},
        {"a larger page rescales the position", 1000, 500, 250, 100, 100, 500, 200, -100, {0, 999, 500, 200}},
        {"rescaled positions are truncated", 1000, 200, 300, 100, 100, 200, 66, 34, {0, 999, 200, 66}},
        {"resized at the bottom", 1500, 500, 400, 1100, 1100, 500, 999, 101, {0, 1499, 500, 999}},
        {"no page yet: the position is kept", 1000, 400, 0, 300, 300, 400, 300, 0, {0, 999, 400, 300}},
        {"the delta comes from the bar", 1000, 400, 400, 200, 260, 400, 200, 60, {0, 999, 400, 200}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const ScrollAxisUpdate u = UpdateScrollAxis(r.content, r.visible, r.oldPage, r.oldPos, r.barPos);
        EXPECT_EQ(u.page, r.page);
        EXPECT_EQ(u.pos, r.pos);
        EXPECT_EQ(u.delta, r.delta);
        EXPECT_EQ(u.bar, r.bar);
    }
}

TEST(ScrollAxis, StepClamp)
{
    struct Row {
        int p, d, m, applied;
    };
    const Row rows[] = {
        {0, -60, 1100, 0},                        // at the top nothing scrolls up
        {30, -60, 1100, -30},                     // up to the top
        {590, 60, 600, 10},                       // down to the limit
        {600, 60, 600, 0},                        // at the limit
        {300, 60, 600, 60},   {0, -20, -50, -50}, // both limits apply: the upper one wins
    };
    for (const Row& r : rows)
        EXPECT_EQ(ClampScrollStep(r.p, r.d, r.m), r.applied) << r.p << " " << r.d << " " << r.m;
}

TEST(ScrollAxis, RequestsAndWheelSteps)
{
    EXPECT_EQ(ScrollRequestChange(SB_LINEUP, 400, 100, 0), -60);
    EXPECT_EQ(ScrollRequestChange(SB_LINEDOWN, 400, 100, 0), 60);
    EXPECT_EQ(ScrollRequestChange(SB_PAGEUP, 400, 100, 0), -400);
    EXPECT_EQ(ScrollRequestChange(SB_PAGEDOWN, 400, 100, 0), 400);
    EXPECT_EQ(ScrollRequestChange(SB_THUMBTRACK, 400, 100, 350), 250);
    EXPECT_EQ(ScrollRequestChange(SB_THUMBPOSITION, 400, 100, 40), -60);
    EXPECT_EQ(ScrollRequestChange(SB_TOP, 400, 100, 0), 0);
    EXPECT_EQ(ScrollRequestChange(SB_ENDSCROLL, 400, 100, 0), 0);

    struct Row {
        int delta, lines;
        WheelSteps steps;
    };
    const Row rows[] = {
        {120, 3, {1, -60}}, {240, 3, {2, -60}},   {60, 3, {1, -60}},
        {-120, 3, {1, 60}}, {120, -1, {1, -400}}, {-120, -1, {1, 400}},
        {360, 1, {1, -60}}, {0, 3, {1, 60}},      {-32768, 3, {273, 60}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(WheelScrollSteps(r.delta, r.lines, 400), r.steps) << r.delta << " " << r.lines;
}

TEST(ScrollAxis, RowsInViewTable)
{
    // Rows from 2 down, 50 high, 52 apart.
    struct Row {
        const char* what;
        int pos, view, margin;
        size_t count;
        RowSpan span;
    };
    const Row rows[] = {
        {"the top of a long list", 0, 500, 0, 1000, {0, 10}},
        {"a row starting just below the view", 0, 470, 0, 1000, {0, 9}},
        {"a row whose last pixel is the view's first", 207, 100, 0, 1000, {3, 6}},
        {"a row just above the view", 208, 100, 0, 1000, {4, 6}},
        {"a margin above and below", 5200, 500, 500, 1000, {90, 120}},
        {"the margin stops at the first row", 100, 500, 500, 1000, {0, 22}},
        {"the end of the list", 52 * 995, 500, 500, 1000, {985, 1000}},
        {"fewer rows than the view holds", 0, 500, 500, 3, {0, 3}},
        {"no rows", 0, 500, 500, 0, {}},
        {"no height", 0, 0, 500, 1000, {}},
        {"scrolled past every row", 52 * 2000, 100, 0, 1000, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const RowSpan span = RowsInView(r.pos, r.view, r.margin, r.count, 2, 52, 50);
        EXPECT_EQ(span.first, r.span.first);
        EXPECT_EQ(span.last, r.span.last);
        // What a row-by-row walk finds.
        size_t first = r.count, last = 0;
        for (size_t i = 0; i < r.count && r.view > 0; ++i) {
            const int64_t y = 2 + int64_t(i) * 52;
            if (y < r.pos + r.view + r.margin && y + 50 > r.pos - r.margin) {
                first = std::min(first, i);
                last = i + 1;
            }
        }
        if (first < last)
            EXPECT_EQ(span, (RowSpan{first, last}));
        else
            EXPECT_EQ(span, RowSpan{});
    }
}

class ScrollPanelTest : public ::testing::Test
{
protected:
    // A panel of rows x 50 pixels, 300 x 400, in a shown host.
    RowsPanel* makePanel(int rows)
    {
        host = std::make_unique<Host>();
        host->setGeometry(100, 100, 400, 500);
        auto* made = new RowsPanel(rows, 50);
        made->setParent(host.get());
        made->Create(QRect(10, 10, 300, 400), host.get(), 1000);
        host->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        return made;
    }

    // The rows lie at their content place minus the position; the bar shows the position.
    static void expectScrolledTo(RowsPanel* panel, int pos)
    {
        EXPECT_EQ(panel->GetScrollPos().y(), pos);
        EXPECT_EQ(panel->GetVScrollBar()->value(), pos);
        EXPECT_EQ(panel->rows.front()->y(), -pos);
        EXPECT_EQ(panel->rows[5]->y(), 250 - pos);
    }

    std::unique_ptr<Host> host;
};

TEST_F(ScrollPanelTest, ThirtyRowsScrollByWheelLinePageAndThumb)
{
    WheelLines lines(3);
    RowsPanel* panel = makePanel(30);
    QScrollBar* bar = panel->GetVScrollBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(panel->GetPageSize(), QSize(0, 400));
    EXPECT_EQ(panel->GetVScrollInfo(), (ScrollBarInfo{0, 1499, 400, 0}));
    EXPECT_FALSE(panel->GetHScrollBar()->isVisible());
    // Along the right edge, over the rows.
    EXPECT_EQ(bar->geometry().right(), 299);
    EXPECT_EQ(bar->height(), 400);

    // The wheel over a row: one notch down is 60 pixels; up past the top stops there.
    turnWheel(panel->rows[2], -120);
    expectScrolledTo(panel, 60);
    EXPECT_EQ(host->wheels, 0);
    turnWheel(panel->rows[3], 240);
    expectScrolledTo(panel, 0);

    // The arrow at the bottom of the bar: a line.
    QTest::mouseClick(bar, Qt::LeftButton, {}, barPart(bar, QStyle::SC_ScrollBarAddLine).center());
    expectScrolledTo(panel, 60);
    // The groove below the thumb: a page.
    QTest::mouseClick(bar, Qt::LeftButton, {}, barPart(bar, QStyle::SC_ScrollBarAddPage).center());
    expectScrolledTo(panel, 460);
    // The bar stays at the panel's edge as the rows move.
    EXPECT_EQ(bar->geometry(), QRect(300 - bar->width(), 0, bar->width(), 400));

    // The thumb dragged past the end: the last position scrolling reaches.
    const QPoint grip = barPart(bar, QStyle::SC_ScrollBarSlider).center();
    QTest::mousePress(bar, Qt::LeftButton, {}, grip);
    QTest::mouseMove(bar, grip + QPoint(0, 100));
    const int dragged = panel->GetScrollPos().y();
    EXPECT_GT(dragged, 460);
    expectScrolledTo(panel, dragged);
    QTest::mouseMove(bar, grip + QPoint(0, 600));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, grip + QPoint(0, 600));
    expectScrolledTo(panel, 1100);
    EXPECT_EQ(panel->rows.back()->geometry().bottom(), 399);

    // Nothing below the end.
    turnWheel(panel->rows[29], -120);
    expectScrolledTo(panel, 1100);

    // Resized at the bottom: the position is rescaled and held one short of the end.
    panel->resize(300, 500);
    expectScrolledTo(panel, 999);
    EXPECT_EQ(panel->GetVScrollInfo(), (ScrollBarInfo{0, 1499, 500, 999}));
    EXPECT_EQ(bar->geometry(), QRect(300 - bar->width(), 0, bar->width(), 500));
}

TEST_F(ScrollPanelTest, WheelTable)
{
    struct Row {
        short delta;
        int lines;
        int change;
    };
    const Row rows[] = {
        {120, 3, -60}, {240, 3, -120}, {60, 3, -60}, {-120, 3, 60}, {120, -1, -400}, {-120, -1, 400},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.delta << " " << r.lines);
        WheelLines lines(r.lines);
        RowsPanel* panel = makePanel(30);
        for (int i = 0; i < 10; ++i)
            panel->ScrollVertical(SB_LINEDOWN);
        ASSERT_EQ(panel->GetScrollPos().y(), 600);
        EXPECT_EQ(panel->OnWheel(r.delta), 1);
        expectScrolledTo(panel, 600 + r.change);
    }
}

TEST_F(ScrollPanelTest, ContentThatFitsLetsTheWheelPassOn)
{
    WheelLines lines(3);
    RowsPanel* panel = makePanel(8); // 400 pixels: exactly as tall as the panel
    EXPECT_FALSE(panel->GetVScrollBar()->isVisible());
    EXPECT_EQ(panel->GetVScrollInfo(), (ScrollBarInfo{0, 0, 0, 0}));
    EXPECT_EQ(panel->OnWheel(-120), 0);
    turnWheel(panel->rows[1], -120);
    EXPECT_EQ(host->wheels, 1);
    panel->ScrollVertical(SB_LINEDOWN);
    expectScrolledTo(panel, 0);

    // Scrolled, then grown until the content fits: back to the top, the rows with it.
    panel->resize(300, 200);
    panel->ScrollVertical(SB_PAGEDOWN);
    expectScrolledTo(panel, 200);
    panel->resize(300, 450);
    expectScrolledTo(panel, 0);
    EXPECT_FALSE(panel->GetVScrollBar()->isVisible());
}

TEST_F(ScrollPanelTest, PageRequestsAndTheHorizontalBar)
{
    RowsPanel* panel = makePanel(30);
    panel->ScrollVertical(SB_PAGEDOWN);
    expectScrolledTo(panel, 400);
    panel->ScrollVertical(SB_LINEUP);
    expectScrolledTo(panel, 340);
    panel->ScrollVertical(SB_PAGEUP);
    expectScrolledTo(panel, 0);
    panel->ScrollVertical(SB_TOP); // codes without a meaning do nothing
    expectScrolledTo(panel, 0);

    // Narrower than its rows: the horizontal bar shows the hidden width; the rows do not move
    // sideways.
    panel->resize(200, 400);
    QScrollBar* across = panel->GetHScrollBar();
    EXPECT_TRUE(across->isVisible());
    EXPECT_EQ(panel->GetHScrollInfo(), (ScrollBarInfo{0, 299, 200, 0}));
    EXPECT_EQ(across->geometry(),
              QRect(0, 400 - across->height(), 200 - panel->GetVScrollBar()->width(), across->height()));
    QTest::mouseClick(across, Qt::LeftButton, {}, QPoint(across->width() - 40, across->height() / 2));
    EXPECT_EQ(panel->GetScrollPos().x(), 0);
    EXPECT_EQ(panel->rows.front()->x(), 0);
}

TEST_F(ScrollPanelTest, AttachedWindowClearedAndBarsGoneWhenDetached)
{
    RowsPanel* panel = makePanel(30);
    QPointer<QScrollBar> bar = panel->GetVScrollBar();
    panel->DetachWnd();
    EXPECT_EQ(panel->GetAttachedWnd(), nullptr);
    EXPECT_TRUE(bar.isNull());
    // Without a window nothing is routed or scrolled.
    panel->UpdateScrollBars();
    panel->ScrollVertical(SB_LINEDOWN);
    EXPECT_EQ(panel->GetScrollPos().y(), 0);
    turnWheel(panel->rows[1], -120);
    EXPECT_EQ(host->wheels, 1);
}

} // namespace
