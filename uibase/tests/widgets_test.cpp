// The breadcrumb button and the splitter bar.
#include "uibase/navigation_button.h"
#include "uibase/splitter_wnd.h"

#include "platform/message.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace
{

TEST(NavigationButton, ClickSendsItsIdToTheParent)
{
    QWidget strip;
    std::vector<std::pair<WPARAM, LPARAM>> got;
    // Records each message the button sends to its parent, so both the count and the parameters
    // can be checked.
    qor::messageWindow(&strip)->on(WM_USER + 4, [&](WPARAM w, LPARAM l) {
        got.emplace_back(w, l);
        return LRESULT(0);
    });
    auto* button = new QORNavigationButton;
    button->SetTooltip("ROOT");
    button->SetId(0x10007);
    // Create makes strip the parent, and a Qt parent deletes its children, so the test does not
    // delete the button.
    ASSERT_TRUE(button->Create("ROOT", &strip, QRect(12, 10, 70, 28)));
    EXPECT_EQ(button->parentWidget(), &strip);
    EXPECT_EQ(button->geometry(), QRect(12, 10, 70, 28));
    EXPECT_EQ(button->text(), QString("ROOT"));
    EXPECT_EQ(button->toolTip(), QString("ROOT"));
    EXPECT_TRUE(button->isFlat());

    button->click();
    // Checked right after the click without running an event loop, so the notification has to
    // arrive during click().
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, WPARAM(0x10007));
    EXPECT_EQ(got[0].second, LPARAM(0));
}

TEST(NavigationButton, CreateNeedsAParent)
{
    QORNavigationButton button;
    EXPECT_FALSE(button.Create("x", nullptr, QRect(0, 0, 10, 10)));
    button.click(); // no parent: nothing to notify, no crash
}

// A requested move dy, the heights of the widgets above and below the bar, and the move that is
// allowed.
struct MoveCase {
    int dy;
    QList<int> up, down;
    int expected;
};

TEST(SplitterWnd, MovesAreLimitedOnBothSides)
{
    // Both minimum heights are 10. Moving up by 95 with 100 above stops at -90, and moving down by
    // 300 with 196 below stops at 186. A widget already under its minimum, such as 8, allows no
    // move towards it. With several widgets on a side the smallest decides: 45 above allows -35,
    // and 60 below allows 50.
    const MoveCase cases[] = {
        {50, {100}, {196}, 50},       {-50, {100}, {196}, -50},    {-95, {100}, {196}, -90},
        {300, {100}, {196}, 186},     {-5, {8}, {196}, 0},         {5, {100}, {8}, 0},
        {-40, {100, 45}, {196}, -35}, {200, {100}, {196, 60}, 50}, {0, {}, {}, 0},
    };
    for (const MoveCase& c : cases)
        EXPECT_EQ(CXSplitterWnd::clampMove(c.dy, c.up, c.down, 10, 10), c.expected) << c.dy;
}

// Presses the bar at y = 2 and moves the pointer by dy in the parent, as a user would: each
// event's position is local to the bar where it is at that moment.
void drag(QWidget* bar, int dy)
{
    const QPointF from(5, 2);
    // Worked out once, before the press, in the parent's coordinates, because the bar itself moves
    // during the drag.
    const QPoint target = bar->mapToParent(from.toPoint()) + QPoint(0, dy);
    auto send = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons) {
        // Converted at the time of sending. After the move event the bar lies elsewhere, so the
        // release gets a different local position for the same target.
        const QPointF local = type == QEvent::MouseButtonPress ? from : QPointF(bar->mapFromParent(target));
        QMouseEvent e(type, local, bar->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &e);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    // A move event names no button of its own; the held left button appears only in the set of
    // pressed buttons.
    send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
}

TEST(SplitterWnd, TakesTheControlsPlaceAndResizesBothSides)
{
    QWidget dialog;
    dialog.resize(200, 300);
    auto* up = new QWidget(&dialog);
    up->setGeometry(0, 0, 200, 100);
    auto* placeholder = new QWidget(&dialog);
    // BindWithControl finds the placeholder by this property.
    placeholder->setProperty("id", 18013);
    placeholder->setGeometry(0, 100, 200, 4);
    auto* down = new QWidget(&dialog);
    down->setGeometry(0, 104, 200, 196);

    auto* bar = new CXSplitterWnd;
    bar->SetMinHeight(10, 10);
    // An id that no child carries is refused, and the same bar can still be bound afterwards.
    EXPECT_FALSE(bar->BindWithControl(&dialog, 18014));
    ASSERT_TRUE(bar->BindWithControl(&dialog, 18013));
    bar->AddUpWnd(up);
    bar->AddDownWnd(down);
    bar->SetBkColor(RGB(230, 231, 233));
    EXPECT_EQ(bar->parentWidget(), &dialog);
    EXPECT_EQ(bar->geometry(), QRect(0, 100, 200, 4));
    EXPECT_TRUE(placeholder->isHidden());

    // The upper widget grows from 100 to 150, and the lower one starts 50 further down and shrinks
    // from 196 to 146.
    drag(bar, 50);
    EXPECT_EQ(up->geometry(), QRect(0, 0, 200, 150));
    EXPECT_EQ(down->geometry(), QRect(0, 154, 200, 146));
    EXPECT_EQ(bar->y(), 150);

    // Limited to -140, since the upper widget can only go from 150 to 10. The lower one gains
    // those 140: 146 + 140 = 286.
    drag(bar, -500);
    EXPECT_EQ(up->height(), 10);
    EXPECT_EQ(bar->y(), 10);
    EXPECT_EQ(down->geometry(), QRect(0, 14, 200, 286));

    // Limited to 276, which takes the lower widget from 286 to 10. Its top is then 290, and
    // QRect::bottom() is top + height - 1 = 299, the dialog's last row.
    drag(bar, 1000);
    EXPECT_EQ(down->height(), 10);
    EXPECT_EQ(down->geometry().bottom(), 299);
}

} // namespace
