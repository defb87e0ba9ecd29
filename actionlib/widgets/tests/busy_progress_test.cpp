// The busy indicator playing "downloading.gif" on the steppable clock, only while shown; and the
// progress window: its size, place and controls, and every way of cancelling, which asks the
// owner once and leaves the window open.
#include "carousel_fixture.h"

#include "actionlib/lib/registered_names.h"
#include "actionlib/widgets/color_button.h"
#include "actionlib/widgets/gif_progress_ctrl.h"
#include "actionlib/widgets/my_button.h"
#include "actionlib/widgets/picture_ex.h"
#include "actionlib/widgets/progress_wnd.h"
#include "actionlib/widgets/static_ex.h"
#include "common/testing/manual_clock.h"
#include "common/testing/program_folder.h"
#include "common/testing/recording_message_target.h"
#include "uibase/resources.h"

#include <QProgressBar>

#include <functional>

namespace
{

using carouseltest::deliverPosts;

// Puts the indicator in a host window with its picture loaded and drawn before the host is shown.
// The clock is declared first, so it exists before the widgets and outlives them.
class BusyIndicatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.setGeometry(100, 100, 200, 100);
        busy.setParent(&host);
        busy.Create(QRect(10, 10, 40, 37), &host, 1006);
        busy.SetBackColor(RGB(0xF2, 0xF7, 0xF8));
        ASSERT_TRUE(busy.GetAnimation()->Load(g_sImagesDir + QStringLiteral("downloading.gif")));
        busy.GetAnimation()->Draw();
        busy.GetLabel()->SetText(QStringLiteral("50%"));
        host.show();
        // Real time passes during this wait, but the manual clock stands still, so each test
        // starts at frame 0.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    int frame() const { return busy.GetAnimation()->GetCurrentFrame(); }

    qor::testing::ManualClock clock;
    QWidget host;
    // Declared after host, so it is destroyed first and leaves its parent; the host would
    // otherwise try to delete a member of the fixture.
    CGifProgressCtrl busy;
};

TEST_F(BusyIndicatorTest, PlaysWithItsLabelCentredInGreen)
{
    CPictureEx* gif = busy.GetAnimation();
    CStaticEx* label = busy.GetLabel();
    EXPECT_EQ(qor::GetDlgCtrlID(gif), 1001);
    EXPECT_EQ(qor::GetDlgCtrlID(label), 1002);
    EXPECT_EQ(gif->geometry(), QRect(0, 0, 40, 37));
    // Works out to (7, 10): the odd height difference of 21 is halved downwards.
    EXPECT_EQ(label->geometry(), QRect((40 - 26) / 2, (37 - 16) / 2, 26, 16));
    EXPECT_EQ(label->GetTextColor(), RGB(0x44, 0xB6, 0x59));
    EXPECT_EQ(label->font(), busy.GetLabelFont());
    EXPECT_EQ(busy.GetLabelFont().family(), QStringLiteral("Arial"));
    EXPECT_EQ(gif->GetBkColor(), RGB(0xF2, 0xF7, 0xF8));
    // The label lies over the picture.
    EXPECT_GT(busy.children().indexOf(label), busy.children().indexOf(gif));

    // Eight frames of 100 ms, round and round.
    EXPECT_EQ(gif->GetFrameCount(), 8);
    EXPECT_EQ(frame(), 0);
    // The pixels are kept as well as the index, to show that a new frame number also brings a new
    // image.
    const QImage first = gif->grab().toImage();
    // Stopping 1 ms short and then adding it pins the delay at exactly 100 ms.
    clock.advance(99);
    EXPECT_EQ(frame(), 0);
    clock.advance(1);
    EXPECT_EQ(frame(), 1);
    EXPECT_NE(gif->grab().toImage(), first);
    // Six more delays lead from frame 1 to frame 7, the last of eight, so the next one has to wrap
    // round to 0.
    clock.advance(600);
    EXPECT_EQ(frame(), 7);
    clock.advance(100);
    EXPECT_EQ(frame(), 0);

    // Stopped, it stays; drawn again, it starts over.
    clock.advance(300);
    gif->Stop();
    // Three delays after the wrap the picture stands at frame 3, and five more delays pass without
    // effect once it is stopped.
    clock.advance(500);
    EXPECT_EQ(frame(), 3);
    gif->Draw();
    EXPECT_EQ(frame(), 0);
    // A full delay after Draw gives frame 1, so nothing is left over from the time before the
    // stop.
    clock.advance(100);
    EXPECT_EQ(frame(), 1);
}

// Hides the indicator itself and then the window around it. In both cases the picture is hidden
// through an ancestor, not by a call on the picture.
TEST_F(BusyIndicatorTest, HiddenItDoesNotAnimate)
{
    CPictureEx* gif = busy.GetAnimation();
    busy.hide();
    EXPECT_FALSE(gif->IsAnimating());
    clock.advance(1000);
    EXPECT_EQ(frame(), 0);
    busy.show();
    EXPECT_TRUE(gif->IsAnimating());
    // The 1000 ms spent hidden are not made up: one delay after showing gives frame 1, where
    // catching up would have given 11 mod 8 = 3.
    clock.advance(100);
    EXPECT_EQ(frame(), 1);

    // Its window hidden, too.
    host.hide();
    clock.advance(1000);
    EXPECT_EQ(frame(), 1);
    host.show();
    // Goes on from frame 1, where the window was hidden, and two delays lead to frame 3.
    clock.advance(200);
    EXPECT_EQ(frame(), 3);

    // Unloaded: nothing to play.
    gif->UnLoad();
    EXPECT_FALSE(gif->IsAnimating());
    EXPECT_FALSE(gif->Draw());
    clock.advance(1000);
    // With no picture loaded the current frame is -1, which keeps it apart from the first frame,
    // 0.
    EXPECT_EQ(frame(), -1);
}

TEST(PictureEx, FileThatIsNotAPictureLoadsNothing)
{
    QTemporaryDir tmp;
    QFile junk(tmp.filePath(QStringLiteral("junk.gif")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // Begins with a genuine GIF signature, so the file has to be refused for what follows it and
    // not for its first bytes.
    junk.write("GIF89a not really");
    junk.close();
    CPictureEx gif;
    EXPECT_FALSE(gif.Load(junk.fileName()));
    // A path with no file behind it gives the same answer as a file that cannot be read as a
    // picture.
    EXPECT_FALSE(gif.Load(tmp.filePath(QStringLiteral("missing.gif"))));
    EXPECT_FALSE(gif.Draw());
    EXPECT_FALSE(gif.IsLoaded());
}

// Provides an owner window, a panel inside it and a recorder for posted messages. The tests make
// the progress window as a local, so it is gone before the panel that is its parent.
class ProgressWindowTest : public qor::testing::UiTest
{
protected:
    void SetUp() override
    {
        owner.setGeometry(200, 150, 900, 600);
        panel.setParent(&owner);
        // Smaller than the owner and off its centre, so a window centred on the panel would not
        // pass for one centred on the owner.
        panel.setGeometry(20, 20, 400, 300);
        owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    }

    // As the downloaded-actions panel makes it.
    void create(CProgressWnd& wnd)
    {
        ASSERT_TRUE(wnd.Create(&panel));
        // Differs from the 50 pixels that the controls are laid out below, so a layout that
        // followed the real caption height would show up in the geometry checks.
        wnd.SetCaptionHeight(30);
        wnd.LayoutCaptionButtons();
        wnd.SetOwner(&target.window());
        wnd.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&wnd));
    }

    QWidget owner;
    QWidget panel;
    qor::testing::RecordingMessageTarget target;
};

// Calls the static calculation directly, so neither a window nor the fixture is needed.
TEST(ProgressWindowLayout, ControlsBelowTheCaption)
{
    const auto r = CProgressWnd::ControlLayout(QSize(550, 240), 1, 50);
    EXPECT_EQ(r.progress, QRect(21, 90, 508, 30));
    EXPECT_EQ(r.label, QRect(21, 140, 508, 20));
    EXPECT_EQ(r.cancel, QRect(195, 169, 160, 50));
    // A wider border moves both sides in: 700 - 2 * 3 - 40 = 654 for the bar, and the button's top
    // is 300 - 3 - 70 = 227.
    const auto wide = CProgressWnd::ControlLayout(QSize(700, 300), 3, 50);
    EXPECT_EQ(wide.progress, QRect(23, 90, 654, 30));
    EXPECT_EQ(wide.label, QRect(23, 140, 654, 20));
    EXPECT_EQ(wide.cancel, QRect(3 + (694 - 160) / 2, 227, 160, 50));
}

TEST_F(ProgressWindowTest, SizePlaceAndControls)
{
    CProgressWnd wnd;
    create(wnd);
    EXPECT_EQ(wnd.size(), QSize(550, 240));
    // The window is a child of the panel but is centred on the frame of the top-level window;
    // (275, 120) is half its own size.
    EXPECT_EQ(wnd.frameGeometry().topLeft(), owner.frameGeometry().center() - QPoint(275, 120));
    EXPECT_EQ(wnd.GetCaptionHeight(), 30);
    EXPECT_EQ(wnd.GetCloseButton()->geometry(), QRect(550 - 2 - 5 - 25, 5, 25, 25));

    QProgressBar* bar = wnd.GetProgressBar();
    EXPECT_EQ(qor::GetDlgCtrlID(bar), 1001);
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_EQ(bar->value(), 0);
    // The top is 50 + 40 = 90 although the caption is 30 high; following the caption would give
    // 70.
    EXPECT_EQ(bar->geometry(), QRect(21, 90, 508, 30));
    EXPECT_EQ(qor::GetDlgCtrlID(wnd.GetLabel()), 1002);
    EXPECT_EQ(wnd.GetLabel()->geometry(), QRect(21, 140, 508, 20));
    EXPECT_EQ(wnd.GetLabel()->GetTextColor(), RGB(0x46, 0x46, 0x46));
    CColorButton* cancel = wnd.GetCancelButton();
    EXPECT_EQ(qor::GetDlgCtrlID(cancel), 1003);
    EXPECT_EQ(cancel->geometry(), QRect(195, 169, 160, 50));

    // The cancel button's looks: normal, hover, pressed (as normal).
    const struct {
        int slot;
        COLORREF back, text;
    } looks[] = {{0, RGB(225, 225, 225), RGB(237, 84, 79)},
                 {1, RGB(236, 236, 236), RGB(223, 151, 154)},
                 {2, RGB(225, 225, 225), RGB(237, 84, 79)}};
    for (const auto& l : looks) {
        SCOPED_TRACE(l.slot);
        EXPECT_EQ(cancel->GetStyle(l.slot).clrBk, l.back);
        EXPECT_EQ(cancel->GetStyle(l.slot).clrText, l.text);
        EXPECT_EQ(cancel->GetStyle(l.slot).nBorderWidth, 0);
        // The text comes from the language resources, so this expects English to be in use.
        EXPECT_EQ(cancel->GetStyle(l.slot).sText, QStringLiteral("Cancel"));
        EXPECT_EQ(cancel->GetStyle(l.slot).font.family(), QStringLiteral("Arial"));
    }

    // The panel drives it through its members.
    bar->setValue(40);
    wnd.GetLabel()->SetText(QStringLiteral("Synchronising"));
    EXPECT_EQ(bar->value(), 40);

    // Moved by its caption band, the controls keep their places.
    QTest::mousePress(&wnd, Qt::LeftButton, {}, QPoint(200, 15));
    // The press at y = 15 is inside the 30 pixel caption, and the drag goes 30 right and 20 down.
    // The checks are on the controls' places within the window, which a move lays out again.
    QTest::mouseMove(&wnd, QPoint(230, 35));
    QTest::mouseRelease(&wnd, Qt::LeftButton, {}, QPoint(230, 35));
    EXPECT_EQ(bar->geometry(), QRect(21, 90, 508, 30));
    EXPECT_EQ(cancel->geometry(), QRect(195, 169, 160, 50));
}

TEST_F(ProgressWindowTest, CancelTextInChinese)
{
    // Has to come before the window is made, because the button's text is read once, during
    // initialisation.
    folder.useLanguage(qor::kLanguageChinese);
    CProgressWnd wnd;
    create(wnd);
    EXPECT_EQ(wnd.GetCancelButton()->ShownText(), QStringLiteral("取消"));
}

// Runs each way of cancelling on the same window, so one that closed it would also spoil the ways
// after it.
TEST_F(ProgressWindowTest, EveryCancelAsksTheOwnerOnceAndTheWindowStaysOpen)
{
    CProgressWnd wnd;
    create(wnd);
    const struct {
        const char* how;
        std::function<void()> act;
    } ways[] = {
        {"Esc", [&] { QTest::keyClick(&wnd, Qt::Key_Escape); }},
        {"the caption's close button",
         [&] { QTest::mouseClick(wnd.GetCloseButton(), Qt::LeftButton, {}, QPoint(12, 12)); }},
        {"the cancel button",
         [&] { QTest::mouseClick(wnd.GetCancelButton(), Qt::LeftButton, {}, QPoint(80, 25)); }},
        {"a close request", [&] { wnd.close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        // Drops what the previous way recorded, so the count below belongs to this one alone.
        target.clear();
        way.act();
        ASSERT_TRUE(target.waitFor(WM_MSG_ACTION_SYNCACTION_CANCEL));
        // Waiting ends with the first message; delivering the remaining posts lets a second one
        // arrive and fail the count.
        deliverPosts();
        const auto got = target.messagesOf(WM_MSG_ACTION_SYNCACTION_CANCEL);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].wParam, 0u);
        EXPECT_EQ(got[0].lParam, 0);
        EXPECT_TRUE(wnd.isVisible());
    }

    // Enter neither cancels nor closes.
    target.clear();
    QTest::keyClick(&wnd, Qt::Key_Return);
    deliverPosts();
    // Looks at every recorded message, not just the cancel request, so Enter may not send the
    // owner anything else either.
    EXPECT_TRUE(target.messages().empty());
    EXPECT_TRUE(wnd.isVisible());
}

// SetOwner is not called here, so the request has to reach the message window of the panel passed
// to Create.
TEST_F(ProgressWindowTest, WithoutAnOwnerTheParentIsAsked)
{
    qor::MessageWindow* parentWindow = qor::messageWindow(&panel);
    int asked = 0;
    parentWindow->on(WM_MSG_ACTION_SYNCACTION_CANCEL, [&](WPARAM, LPARAM) {
        ++asked;
        return LRESULT(0);
    });
    CProgressWnd wnd;
    ASSERT_TRUE(wnd.Create(&panel));
    wnd.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wnd));
    QTest::keyClick(&wnd, Qt::Key_Escape);
    // The request is posted, not sent, so events must be pumped before the handler runs; the wait
    // gives up after 5 seconds.
    EXPECT_TRUE(qor::pumpingWait([&] { return asked == 1; }, 5000));
    EXPECT_TRUE(wnd.isVisible());

    // Hidden and shown again by its panel for the next synchronisation.
    wnd.hide();
    wnd.show();
    // Hiding is not destroying: the controls made at initialisation are still there, and so is the
    // size.
    EXPECT_NE(wnd.GetCancelButton(), nullptr);
    EXPECT_EQ(wnd.size(), QSize(550, 240));
}

} // namespace
