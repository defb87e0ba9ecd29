// The breadcrumb bar and its strip: where buttons go, what a click does, the line, and scrolling
// while the pointer rests on "<" or ">" (timers stepped with the manual clock).
#include "flowchart/flowcontrol/chartview/breadcrumb_bar.h"
#include "flowchart/flowcontrol/chartview/breadcrumb_strip.h"

#include "common/testing/manual_clock.h"
#include "common/testing/program_folder.h"
#include "flowchart/chartmodel/chart_types.h"
#include "uibase/navigation_button.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QTest>

#include <gmock/gmock.h>

using namespace qor::flow;

namespace
{

// Used through StrictMock in the fixture, so a call that a test did not expect fails that test;
// tests without an EXPECT_CALL thereby check silence too.
class MockNavigationNotify : public IUInavigationNotify
{
public:
    MOCK_METHOD(bool, OnNavigate, (int, int), (override));
    MOCK_METHOD(void, OnStopPlay, (), (override));
};

// Puts a bar 600 wide and 50 high into a plain top window, so the tests can state exact pixel
// positions. TearDown ends the bar with Release while its parent, top, is still alive.
class BreadcrumbTest : public qor::testing::UiTest
{
protected:
    void SetUp() override
    {
        top.resize(600, 50);
        bar = new CQORModuleLinkDialog;
        ASSERT_TRUE(bar->Create(&top, &notify));
        bar->setGeometry(0, 0, 600, 50);
        top.show();
        // The window must really be on screen: later tests read isVisible and place the pointer by
        // global coordinates.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
    }
    void TearDown() override { bar->Release(); }
    std::vector<int> ids() const
    {
        std::vector<int> v;
        for (QORNavigationButton* b : bar->strip()->buttons())
            v.push_back(b->GetId());
        return v;
    }
    // The pointer rests on a widget: it moves there and the widget sees the move.
    static void restOn(QWidget* w)
    {
        // Both the real cursor and a sent event are needed: the event reaches the widget at once
        // without waiting for the platform, and the cursor position is what later tells the
        // scrolling whether the pointer is still there.
        const QPoint centre = w->rect().center();
        QCursor::setPos(w->mapToGlobal(centre));
        QMouseEvent move(QEvent::MouseMove, centre, w->mapToGlobal(centre), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(w, &move);
    }

    ::testing::StrictMock<MockNavigationNotify> notify;
    QWidget top;
    CQORModuleLinkDialog* bar = nullptr;
};

TEST_F(BreadcrumbTest, ScrollButtonsAtTheEndsAndTheStripBetween)
{
    EXPECT_EQ(bar->leftButton()->geometry(), QRect(0, 0, 20, 50));
    EXPECT_EQ(bar->rightButton()->geometry(), QRect(580, 0, 20, 50));
    EXPECT_EQ(bar->strip()->geometry(), QRect(20, 0, 560, 50));
    // The layout follows the width: 400 - 20 = 380 for ">", and 400 - 2 * 20 = 360 for the strip.
    bar->setGeometry(0, 0, 400, 50);
    EXPECT_EQ(bar->rightButton()->geometry(), QRect(380, 0, 20, 50));
    EXPECT_EQ(bar->strip()->geometry(), QRect(20, 0, 360, 50));
}

TEST_F(BreadcrumbTest, ButtonsFollowEachOtherWithTheirCaptionsOnTheOrangeLine)
{
    bar->AddButton(0, u"ROOT");
    bar->AddButton(3, u"inner");
    bar->AddButton(0x1012C, u"walk");
    const auto& buttons = bar->strip()->buttons();
    ASSERT_EQ(buttons.size(), 3u);
    // Unscrolled, a button is 70 wide with 12 free before it, so the left edges step by 82: 12,
    // 94, 176.
    EXPECT_EQ(buttons[0]->geometry(), QRect(12, 10, 70, 28));
    EXPECT_EQ(buttons[1]->geometry(), QRect(94, 10, 70, 28));
    EXPECT_EQ(buttons[2]->geometry(), QRect(176, 10, 70, 28));
    EXPECT_EQ(buttons[1]->text(), QStringLiteral("inner"));
    EXPECT_EQ(buttons[1]->toolTip(), QStringLiteral("inner"));
    EXPECT_EQ(buttons[1]->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(buttons[1]->font().pixelSize(), 14);

    const QImage strip = bar->strip()->grab().toImage();
    const QColor line(GetRValue(kTerminalBarColour), GetGValue(kTerminalBarColour),
                      GetBValue(kTerminalBarColour));
    // Ten pixels from the right end is well past the last button, which ends at 176 + 70 = 246, so
    // the bare line is sampled. Rows 24 and 25 must have its colour and rows 22 and 27 must not;
    // 23 and 26 are left open.
    const int x = strip.width() - 10;
    EXPECT_EQ(strip.pixelColor(x, 24), line);
    EXPECT_EQ(strip.pixelColor(x, 25), line);
    EXPECT_NE(strip.pixelColor(x, 22), line);
    EXPECT_NE(strip.pixelColor(x, 27), line);
}

TEST_F(BreadcrumbTest, AClickDropsTheButtonsAfterItAndNavigatesWhenItWasNotTheLast)
{
    bar->AddButton(0, u"ROOT");
    bar->AddButton(3, u"A");
    bar->AddButton(7, u"B");
    {
        ::testing::InSequence order;
        // The new id comes first, then the id of the button that was last before the click. The
        // sequence also demands that the stop follows the navigation.
        EXPECT_CALL(notify, OnNavigate(3, 7)).WillOnce(::testing::Return(true));
        EXPECT_CALL(notify, OnStopPlay());
    }
    QTest::mouseClick(bar->strip()->buttons()[1], Qt::LeftButton);
    EXPECT_EQ(ids(), (std::vector<int>{0, 3}));
    ::testing::Mock::VerifyAndClearExpectations(&notify);

    // The last one, or an id without a button: nothing (the strict mock refuses any call).
    QTest::mouseClick(bar->strip()->buttons()[1], Qt::LeftButton);
    bar->strip()->OnButtonClicked(99);
    EXPECT_EQ(ids(), (std::vector<int>{0, 3}));
}

TEST_F(BreadcrumbTest, PointerRestingOnTheArrowsScrollsEvery20MsUntilItLeaves)
{
    qor::testing::ManualClock clock;
    // Ten buttons at a step of 80 need about 800 pixels and the strip has 560, so there is
    // something to scroll to.
    for (int i = 0; i < 10; ++i)
        bar->AddButton(i, u"level");
    CQORCreatButtonDialog* strip = bar->strip();
    // "<" does nothing while the first button is whole.
    restOn(bar->leftButton());
    clock.advance(20);
    EXPECT_EQ(strip->scrollOffset(), 0);

    restOn(bar->rightButton());
    clock.advance(20);
    EXPECT_EQ(strip->scrollOffset(), -20);
    // Three more ticks of 20 ms at 20 pixels each: -20 - 60 = -80.
    clock.advance(60);
    EXPECT_EQ(strip->scrollOffset(), -80);
    // Button i at offset + 80 i; those past the right edge + 20 are hidden.
    const auto& buttons = strip->buttons();
    for (size_t i = 0; i < buttons.size(); ++i) {
        // For a strip 560 wide the limit is 580: button 7 ends at 480 + 70 = 550 and shows, button
        // 8 would end at 630 and is hidden. Button 0 at -80 is wholly off the left side, yet still
        // counts as visible.
        const int x = -80 + 80 * int(i);
        EXPECT_EQ(buttons[i]->geometry(), QRect(x, 10, 70, 28)) << i;
        EXPECT_EQ(buttons[i]->isVisible(), x + 70 <= strip->width() + 20) << i;
    }

    // The pointer leaves: the timer stops, a later rest starts it again.
    QCursor::setPos(top.mapToGlobal(QPoint(300, 25)));
    clock.advance(100);
    EXPECT_EQ(strip->scrollOffset(), -80);
    restOn(bar->leftButton());
    clock.advance(40);
    EXPECT_EQ(strip->scrollOffset(), -40);
    // Ten ticks would move it by 200, but the offset stops at 0 and does not become positive.
    clock.advance(200);
    EXPECT_EQ(strip->scrollOffset(), 0); // the first button is whole again
    // One tick with the pointer away stops the timer, so it is not left running when the clock
    // goes out of scope.
    QCursor::setPos(top.mapToGlobal(QPoint(300, 25)));
    clock.advance(20);
}

TEST_F(BreadcrumbTest, ADisabledBarTakesNoClicks)
{
    bar->AddButton(0, u"ROOT");
    bar->AddButton(3, u"A");
    // Qt disables the children along with the bar, so the button gets no press. The strict mock
    // would also report a navigation.
    bar->setEnabled(false);
    QTest::mouseClick(bar->strip()->buttons()[0], Qt::LeftButton);
    EXPECT_EQ(ids(), (std::vector<int>{0, 3}));
}

} // namespace
