// The picture carousel and its banner: the fitting and stepping arithmetic as tables; the banner
// of pictures A, B and C paged by its buttons, by the move message and by timer 1000 on the
// steppable clock; pictures that do not load and layouts without extent.
#include "carousel_fixture.h"

#include "actionlib/lib/registered_names.h"
#include "actionlib/widgets/carousel_strip.h"
#include "actionlib/widgets/image_browser.h"
#include "actionlib/widgets/image_view_panel.h"
#include "actionlib/widgets/img_view_ctrl.h"
#include "actionlib/widgets/my_button.h"
#include "common/testing/manual_clock.h"
#include "platform/message.h"
#include "uibase/resources.h"

#include <QTemporaryDir>

#include <deque>
#include <memory>
#include <string>

namespace
{

using carouseltest::deliverPosts;
using carouseltest::plainPicture;

TEST(CarouselStrip, FitTable)
{
    struct Row {
        QSize picture, client, fitted;
    };
    const Row rows[] = {
        {{800, 200}, {800, 200}, {800, 200}},  // same aspect: the client area
        {{800, 200}, {400, 200}, {400, 100}},  // relatively wider: full width
        {{800, 200}, {1000, 200}, {800, 200}}, // relatively taller: full height
        {{800, 200}, {1000, 220}, {880, 220}},
        {{300, 200}, {100, 100}, {100, 66}}, // truncated
        {{800, 200}, {800, 0}, {}},          // no height: nothing to lay out
        {{800, 200}, {0, 200}, {}},
        {{0, 0}, {800, 200}, {}}, // a picture that did not load
        {{800, 0}, {800, 200}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.picture.width() << "x" << r.picture.height() << " in "
                                        << r.client.width() << "x" << r.client.height());
        EXPECT_EQ(FitPictureSize(r.picture, r.client), r.fitted);
    }
    EXPECT_EQ(CentredPictureRect(QSize(880, 220), QSize(1000, 220)), QRect(60, 0, 880, 220));
    EXPECT_EQ(CentredPictureRect(QSize(400, 100), QSize(400, 200)), QRect(0, 50, 400, 100));
    EXPECT_EQ(StripRect(QRect(60, 0, 880, 220), 0, 2), QRect(60 - 1760, 0, 880, 220));
    EXPECT_EQ(StripRect(QRect(60, 0, 880, 220), 3, 2), QRect(940, 0, 880, 220));
}

TEST(CarouselStrip, StepTable)
{
    struct Row {
        std::string order;
        int current, direction;
        std::string after;
        int currentAfter;
    };
    const Row rows[] = {
        {"ABC", 0, -1, "ABC", 1},                           // next
        {"ABC", 1, -1, "ABC", 2}, {"ABC", 2, -1, "BCA", 2}, // past the last: the first moves to the back
        {"BCA", 2, -1, "CAB", 2}, {"ABC", 2, 1, "ABC", 1},  // previous
        {"ABC", 0, 1, "CAB", 0},                            // before the first: the last moves to the front
        {"A", 0, -1, "A", 0},                               // one picture returns to itself
        {"A", 0, 1, "A", 0},      {"ABC", 1, 0, "ABC", 1},  // no direction
        {"", 0, -1, "", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.order + " " + std::to_string(r.current) + " " + std::to_string(r.direction));
        std::deque<char> order(r.order.begin(), r.order.end());
        int current = r.current;
        StepCarousel(order, current, r.direction);
        EXPECT_EQ(std::string(order.begin(), order.end()), r.after);
        EXPECT_EQ(current, r.currentAfter);
    }
}

class CarouselTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        a = plainPicture(tmp, QStringLiteral("a.png"), Qt::red);
        b = plainPicture(tmp, QStringLiteral("b.png"), Qt::green);
        c = plainPicture(tmp, QStringLiteral("c.png"), Qt::blue);
        host.setGeometry(100, 100, 1000, 300);
    }

    // The banner as the home panels make it: 1000 x 220, pictures 800 x 200, A, B and C.
    CImageViewPanel* makeBanner(const QStringList& pictures)
    {
        auto* panel = new CImageViewPanel;
        panel->setParent(&host);
        panel->Create(QRect(0, 0, 1000, 220), &host, 3000);
        panel->SetBackColor(RGB(0xEE, 0xEE, 0xEE));
        panel->SetBrowserAreaSize(800, 200);
        for (const QString& p : pictures)
            panel->GetBrowser()->AddImage(p);
        host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
        // The owner's next resize lays the pictures out.
        panel->resize(1000, 221);
        panel->resize(1000, 220);
        return panel;
    }

    // Which picture shows: its colour in the middle of the browser; and that it is the only one
    // shown.
    static QColor shown(CImageBrowser* browser)
    {
        browser->FinishSlide();
        int visible = 0;
        for (CIMGViewCtrl* ctrl : browser->GetPictures())
            visible += ctrl->isVisible() ? 1 : 0;
        EXPECT_EQ(visible, 1);
        EXPECT_TRUE(browser->GetCurrent()->isVisible());
        EXPECT_EQ(browser->GetCurrent()->geometry(), browser->GetPictureRect());
        return QColor(browser->grab().toImage().pixel(browser->width() / 2, browser->height() / 2));
    }

    static void click(CMyButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(20, 35));
        deliverPosts();
    }

    QTemporaryDir tmp;
    QString a, b, c;
    QWidget host;
};

TEST_F(CarouselTest, BannerLayout)
{
    CImageViewPanel* panel = makeBanner({a, b, c});
    CImageBrowser* browser = panel->GetBrowser();
    EXPECT_EQ(browser->geometry(), QRect(100, 10, 800, 200));
    EXPECT_EQ(qor::GetDlgCtrlID(browser), 1001);
    EXPECT_EQ(panel->GetPageLeftButton()->geometry(), QRect(5, 75, 39, 70));
    EXPECT_EQ(panel->GetPageRightButton()->geometry(), QRect(1000 - 39 - 5, 75, 39, 70));
    EXPECT_EQ(qor::GetDlgCtrlID(panel->GetPageLeftButton()), 1002);
    EXPECT_EQ(qor::GetDlgCtrlID(panel->GetPageRightButton()), 1003);
    EXPECT_EQ(panel->GetPageLeftButton()->GetBackColor(), 0xFFEEEEEE);

    // The pictures form a strip with the current one centred.
    EXPECT_EQ(browser->GetPictureRect(), QRect(0, 0, 800, 200));
    ASSERT_EQ(browser->GetPictures().size(), 3u);
    EXPECT_EQ(browser->GetPictures()[1]->geometry(), QRect(800, 0, 800, 200));
    EXPECT_EQ(browser->GetPictures()[2]->geometry(), QRect(1600, 0, 800, 200));
    EXPECT_EQ(qor::GetDlgCtrlID(browser->GetPictures()[2]), 1003);
    EXPECT_EQ(shown(browser), QColor(Qt::red));

    // The whole panel when the owner gives no area.
    panel->SetBrowserAreaSize(0, 0);
    EXPECT_EQ(browser->geometry(), QRect(0, 0, 1000, 220));
    EXPECT_EQ(browser->GetPictureRect(), QRect(60, 0, 880, 220));

    panel->SetBackColor(RGB(0x12, 0x34, 0x56));
    EXPECT_EQ(browser->GetBackColor(), RGB(0x12, 0x34, 0x56));
    EXPECT_EQ(panel->GetPageRightButton()->GetBackColor(), qRgb(0x12, 0x34, 0x56));
    EXPECT_EQ(browser->GetPictures()[1]->GetBackColor(), qRgb(0x12, 0x34, 0x56));
}

TEST_F(CarouselTest, PageButtonsWrapRoundBothWays)
{
    CImageViewPanel* panel = makeBanner({a, b, c});
    CImageBrowser* browser = panel->GetBrowser();
    CIMGViewCtrl* pictureA = browser->GetCurrent();

    const QColor afterLeft[] = {Qt::green, Qt::blue, Qt::red};
    for (const QColor& expected : afterLeft) {
        click(panel->GetPageLeftButton());
        EXPECT_EQ(shown(browser), expected);
    }
    // A wrapped round to the back and stays current at the last position.
    EXPECT_EQ(browser->GetCurrent(), pictureA);
    EXPECT_EQ(browser->GetCurrentIndex(), 2);
    EXPECT_EQ(browser->GetPictures().back(), pictureA);
    EXPECT_EQ(browser->GetPictures()[1]->geometry(), QRect(-800, 0, 800, 200));

    // Back to the first position, then before it: the last picture.
    click(panel->GetPageRightButton());
    click(panel->GetPageRightButton());
    EXPECT_EQ(browser->GetCurrentIndex(), 0);
    EXPECT_EQ(shown(browser), QColor(Qt::green));
    click(panel->GetPageRightButton());
    EXPECT_EQ(browser->GetCurrentIndex(), 0);
    EXPECT_EQ(shown(browser), QColor(Qt::red));
    EXPECT_EQ(browser->GetPictures()[1]->geometry(), QRect(800, 0, 800, 200));
}

TEST_F(CarouselTest, FirstPageRightShowsTheLast)
{
    CImageBrowser* browser = makeBanner({a, b, c})->GetBrowser();
    browser->Move(+1);
    EXPECT_EQ(shown(browser), QColor(Qt::blue));
}

TEST_F(CarouselTest, SlideEndsInTheFinalPlaces)
{
    CImageBrowser* browser = makeBanner({a, b, c})->GetBrowser();
    CIMGViewCtrl* pictureA = browser->GetCurrent();
    browser->Move(-1);
    // The order and the current picture are final at once; the strip starts one width right.
    ASSERT_TRUE(browser->IsSliding());
    CIMGViewCtrl* pictureB = browser->GetCurrent();
    EXPECT_NE(pictureB, pictureA);
    EXPECT_EQ(pictureB->geometry(), QRect(800, 0, 800, 200));
    EXPECT_EQ(pictureA->geometry(), QRect(0, 0, 800, 200));
    EXPECT_TRUE(pictureA->isVisible());
    EXPECT_TRUE(pictureB->isVisible());
    // It slides by itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !browser->IsSliding(); }, 5000));
    EXPECT_EQ(pictureB->geometry(), QRect(0, 0, 800, 200));
    EXPECT_EQ(pictureA->geometry(), QRect(-800, 0, 800, 200));
    EXPECT_FALSE(pictureA->isVisible());

    // A move during a slide completes the first one at once.
    browser->Move(-1);
    browser->Move(-1);
    EXPECT_EQ(shown(browser), QColor(Qt::red));
}

TEST_F(CarouselTest, SinglePictureReturnsToItself)
{
    CImageBrowser* browser = makeBanner({a})->GetBrowser();
    CIMGViewCtrl* only = browser->GetCurrent();
    for (int direction : {-1, +1}) {
        browser->Move(direction);
        EXPECT_EQ(browser->GetCurrent(), only);
        EXPECT_EQ(shown(browser), QColor(Qt::red));
        EXPECT_EQ(only->geometry(), QRect(0, 0, 800, 200));
    }
}

TEST_F(CarouselTest, MoveMessageAndStepTimerOnTheSteppableClock)
{
    qor::testing::ManualClock clock;
    CImageBrowser* browser = makeBanner({a, b, c})->GetBrowser();
    const HWND hwnd = qor::windowHandle(browser);

    // "WM_MSG_IMAGEBROWSER_MOVE": the direction in lParam.
    ASSERT_TRUE(qor::PostMessage(hwnd, WM_MSG_IMAGEBROWSER_MOVE, 0, LPARAM(-1)));
    deliverPosts();
    EXPECT_EQ(shown(browser), QColor(Qt::green));
    EXPECT_EQ(qor::SendMessage(hwnd, WM_MSG_IMAGEBROWSER_MOVE, 0, LPARAM(1)), 0);
    EXPECT_EQ(shown(browser), QColor(Qt::red));

    // The owner starts timer 1000: one step to the next picture per period.
    ASSERT_EQ(qor::SetTimer(hwnd, CImageBrowser::kStepTimerId, 4000), CImageBrowser::kStepTimerId);
    clock.advance(3999);
    EXPECT_EQ(shown(browser), QColor(Qt::red));
    clock.advance(1);
    EXPECT_TRUE(browser->IsSliding());
    // The slide runs on the same clock.
    clock.advance(CImageBrowser::kSlideTickMs * (CImageBrowser::kSlideTicks + 1));
    EXPECT_FALSE(browser->IsSliding());
    EXPECT_EQ(shown(browser), QColor(Qt::green));
    const QColor next[] = {Qt::blue, Qt::red, Qt::green};
    for (const QColor& expected : next) {
        clock.advance(4000);
        EXPECT_EQ(shown(browser), expected);
    }
    qor::KillTimer(hwnd, CImageBrowser::kStepTimerId);
    clock.advance(8000);
    EXPECT_EQ(shown(browser), QColor(Qt::green));
}

TEST_F(CarouselTest, TimerEndsWithTheBrowser)
{
    qor::testing::ManualClock clock;
    CImageViewPanel* panel = makeBanner({a, b});
    const HWND hwnd = qor::windowHandle(panel->GetBrowser());
    qor::SetTimer(hwnd, CImageBrowser::kStepTimerId, 1000);
    clock.advance(1000);
    delete panel;
    EXPECT_FALSE(qor::IsWindow(hwnd));
    clock.advance(5000); // nothing left to fire
}

TEST_F(CarouselTest, PictureThatDoesNotLoadCrashesNothing)
{
    // The first picture is unreadable: it keeps its place and shows the background; the
    // size comes from the first picture that loads.
    const QString missing = tmp.filePath(QStringLiteral("missing.png"));
    CImageBrowser* browser = makeBanner({missing, b})->GetBrowser();
    EXPECT_EQ(browser->GetPictures().size(), 2u);
    EXPECT_EQ(browser->GetPictureRect(), QRect(0, 0, 800, 200));
    EXPECT_EQ(shown(browser), QColor(0xEE, 0xEE, 0xEE));
    browser->Move(-1);
    EXPECT_EQ(shown(browser), QColor(Qt::green));
    browser->Move(-1);
    EXPECT_EQ(shown(browser), QColor(0xEE, 0xEE, 0xEE));

    // With no readable picture at all, layout waits and moves still step.
    auto* lone = new CImageBrowser;
    lone->Create(QRect(0, 230, 400, 60), &host, 1001);
    lone->AddImage(missing);
    lone->AddImage(tmp.filePath(QStringLiteral("no-such-either.png")));
    lone->resize(400, 61);
    EXPECT_EQ(lone->GetPictureSize(), QSize(0, 0));
    lone->Move(-1);
    lone->Move(+1);
    lone->Move(+1);
    EXPECT_EQ(lone->GetCurrentIndex(), 0);
    EXPECT_FALSE(lone->IsSliding());
}

TEST_F(CarouselTest, LayoutAtZeroHeightLeavesTheBannerForTheNextResize)
{
    CImageBrowser* browser = makeBanner({a, b, c})->GetBrowser();
    browser->Move(-1);
    browser->resize(800, 0);
    EXPECT_EQ(browser->GetPictureRect(), QRect(0, 0, 800, 200)); // the layout waited
    browser->resize(0, 200);
    browser->resize(400, 200);
    EXPECT_EQ(browser->GetPictureSize(), QSize(400, 100));
    EXPECT_EQ(browser->GetPictureRect(), QRect(0, 50, 400, 100));
    EXPECT_EQ(shown(browser), QColor(Qt::green));
    browser->resize(800, 200);
    EXPECT_EQ(browser->GetPictureRect(), QRect(0, 0, 800, 200));
    browser->Move(-1);
    EXPECT_EQ(shown(browser), QColor(Qt::blue));
}

TEST_F(CarouselTest, PicturesWaitForTheOwnersResize)
{
    auto* browser = new CImageBrowser;
    browser->Create(QRect(0, 0, 800, 200), &host, 1001);
    browser->AddImage(a);
    browser->AddImage(b);
    // Added, not laid out: the picture size is the first picture's own.
    EXPECT_EQ(browser->GetPictureSize(), QSize(800, 200));
    EXPECT_TRUE(browser->GetPictureRect().isEmpty());
    EXPECT_EQ(browser->GetCurrent(), browser->GetPictures().front());
    EXPECT_FALSE(browser->GetPictures().back()->isVisibleTo(browser));
    // Without a layout there is no width to slide: the step is immediate.
    browser->Move(-1);
    EXPECT_FALSE(browser->IsSliding());
    EXPECT_EQ(browser->GetCurrent(), browser->GetPictures().back());
}

} // namespace
