// The borderless dialog: its template in each library, the caption buttons' places, dragging by
// the caption band, the caption buttons and the keys that end it, and a second run.
#include "widget_set_fixture.h"

#include "actionlib/widgets/my_button.h"
#include "actionlib/widgets/my_color_dialog.h"
#include "actionlib/widgets/static_ex.h"
#include "common/testing/when_modal.h"
#include "platform/paths.h"
#include "uibase/message_box.h"
#include "uibase/resources.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QTimer>

#include <functional>

namespace
{

using widgettest::WidgetSetTest;

// Close starts at the width less both borders, a gap of 5 and its own 25 pixels: 500 - 2 - 5 - 25
// = 468, or 1045 - 6 - 5 - 25 = 1009 with border 3. Each further button that is wanted takes the
// next 25 pixels to the left, maximise before minimise, so a missing maximise leaves no gap.
TEST(CaptionButtonLayout, CloseAtTheRightEndTheOthersToItsLeft)
{
    struct Row {
        int width, border;
        bool maximize, minimize;
        int closeX, maximizeX, minimizeX; // -1: hidden
    };
    const Row rows[] = {
        {500, 1, false, false, 468, -1, -1},
        {500, 1, false, true, 468, -1, 443}, // minimise directly left of close
        {500, 1, true, false, 468, 443, -1},
        {500, 1, true, true, 468, 443, 418},
        {500, 0, false, false, 470, -1, -1},
        {1045, 3, true, true, 1009, 984, 959},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.width << " " << r.border << " " << r.maximize << r.minimize);
        const auto rects =
            CMyColorDialog::CaptionButtonLayout(r.width, r.border, QSize(25, 25), r.maximize, r.minimize);
        EXPECT_EQ(rects.close, QRect(r.closeX, 5, 25, 25));
        EXPECT_EQ(rects.maximize, r.maximizeX < 0 ? QRect() : QRect(r.maximizeX, 5, 25, 25));
        EXPECT_EQ(rects.minimize, r.minimizeX < 0 ? QRect() : QRect(r.minimizeX, 5, 25, 25));
    }
}

// The band excludes the border at the left, right and top, and ends before the caption height.
// With these numbers x runs from 1 to 498 and y from 1 to 49, so the rows test the points on both
// sides of each edge.
TEST(CaptionBand, ThePointsThatMoveTheWindow)
{
    struct Row {
        QPoint point;
        bool inBand;
    };
    // Client width 500, border 1, caption 50.
    const Row rows[] = {
        {{100, 20}, true},  {{1, 1}, true},    {{498, 49}, true},  {{0, 20}, false},
        {{499, 20}, false}, {{100, 0}, false}, {{100, 50}, false}, {{100, 60}, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(CMyColorDialog::InCaptionBand(r.point, 500, 1, 50), r.inBand)
            << r.point.x() << "," << r.point.y();
}

TEST(ColorDialogTemplate, EachLibraryHasItsOwn)
{
    // This copy of the widget set, like QORActionLib's, builds on 4103.
    EXPECT_EQ(CMyColorDialog::IDD, 4103u);
    CMyColorDialog dialog;
    EXPECT_EQ(dialog.size(), QSize(463, 222));

    // The libraries themselves carry their templates: 309 x 137 and 316 x 183 dialog units.
    struct Row {
        const char* library;
        UINT id;
        QSize size;
    };
    // The pixel sizes fit 6/4 pixels per horizontal unit and 13/8 per vertical one, truncated: 309
    // gives 463, 137 gives 222, 316 gives 474 and 183 gives 297.
    const Row rows[] = {{"QORActionLib", 4103, QSize(463, 222)}, {"QORLogin", 8000, QSize(474, 297)}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.library);
        QLibrary library(qor::programDir() + QStringLiteral("/lib%1.so").arg(QLatin1String(r.library)));
        ASSERT_TRUE(library.load()) << library.errorString().toStdString();
        const HINSTANCE module = qor::resourceModule(QLatin1String(r.library));
        ASSERT_FALSE(qor::findResourceIn(module, QStringLiteral("dialog"), r.id).isEmpty());
        // The template is looked up in the current resource module, so the library's module is
        // made current just for the build. The build is checked with EXPECT because an ASSERT
        // would leave the test before the previous module is put back.
        const HINSTANCE previous = qor::setCurrentResourceModule(module);
        QWidget form;
        EXPECT_TRUE(qor::buildFromTemplate(&form, r.id));
        qor::setCurrentResourceModule(previous);
        EXPECT_EQ(form.size(), r.size);
    }
}

// A dialog built on the borderless one, as the library's and the login's dialogs are: it sizes
// itself in its initialisation and counts what happens to it.
class TestDialog : public CMyColorDialog
{
public:
    using CMyColorDialog::CMyColorDialog;

    BOOL OnInitDialog() override
    {
        CMyColorDialog::OnInitDialog();
        // One dialog object is run several times, so the flag is cleared for each run. It stays
        // false until the last step below, which lets OnDestroy notice that it was called in
        // between.
        initDone = false;
        // As a wait that keeps this thread's messages flowing does.
        if (deliverDuringInit) QCoreApplication::processEvents();
        ++inits;
        // The buttons are shown before the dialog gets its size, so the layout that follows the
        // resize counts them in. At width 500 and border 1 that puts close at 468, maximise at 443
        // and minimise at 418.
        if (showMinimize) GetMinimizeButton()->show();
        if (showMaximize) GetMaximizeButton()->show();
        title = new CStaticEx(this);
        title->Create(QStringLiteral("Title"), QRect(10, 10, 200, 30), this, 1020);
        setGeometry(200, 150, 500, 300);
        initDone = true;
        return TRUE;
    }
    void OnOK() override
    {
        // Counted before the base is called, so the count also rises when okEnds is false and the
        // dialog stays open.
        ++oks;
        if (okEnds) CMyColorDialog::OnOK();
    }
    void OnCancel() override
    {
        ++cancels;
        CMyColorDialog::OnCancel();
    }
    void OnDestroy() override
    {
        // Once set, the flag stays set, so a later orderly run cannot hide an early destruction.
        destroyedMidInit = destroyedMidInit || !initDone;
        ++destroys;
        // The label belongs to one run: OnInitDialog makes a new one each time, so the old one is
        // deleted here and would otherwise remain as a second child in the next run.
        delete title;
        title = nullptr;
        CMyColorDialog::OnDestroy();
    }

    bool showMinimize = false;
    bool showMaximize = false;
    bool okEnds = true;
    bool deliverDuringInit = false;
    bool initDone = false;
    bool destroyedMidInit = false;
    int inits = 0, oks = 0, cancels = 0, destroys = 0;
    CStaticEx* title = nullptr;
};

// Runs the dialog modally and does `step` once it is up.
int runModal(TestDialog& dialog, const std::function<void()>& step)
{
    // This has to be arranged before DoModal, which does not return until the dialog ends. The
    // step must therefore end the dialog itself, or the test would wait in the modal loop.
    qor::testing::whenModalOpens<CMyColorDialog>([&](CMyColorDialog* shown) {
        EXPECT_EQ(shown, &dialog);
        step();
    });
    return dialog.DoModal();
}

// Usable only while the dialog is up, because GetCloseButton returns null once a run has ended.
QRect closeRect(const TestDialog& d)
{
    return d.GetCloseButton()->geometry();
}

TEST_F(WidgetSetTest, CaptionButtonsFollowTheDialogsWidth)
{
    TestDialog dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_TRUE(dialog.IsInitialized());
    EXPECT_EQ(closeRect(dialog), QRect(468, 5, 25, 25));
    EXPECT_TRUE(dialog.GetMinimizeButton()->isHidden());
    EXPECT_TRUE(dialog.GetMaximizeButton()->isHidden());

    // 700 - 2 - 5 - 25 = 668 with the border of 1 that the dialog starts with.
    dialog.resize(700, 400);
    EXPECT_EQ(closeRect(dialog), QRect(668, 5, 25, 25));
    dialog.SetBorderWidth(2);
    dialog.GetMinimizeButton()->show();
    // No resize follows the new border and the newly shown button, so the layout is asked for
    // directly. Close moves to 700 - 4 - 5 - 25 = 666 and minimise to 666 - 25 = 641.
    dialog.LayoutCaptionButtons();
    EXPECT_EQ(closeRect(dialog), QRect(666, 5, 25, 25));
    EXPECT_EQ(dialog.GetMinimizeButton()->geometry(), QRect(641, 5, 25, 25));
}

TEST_F(WidgetSetTest, DraggingTheCaptionBandMovesTheDialog)
{
    TestDialog dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QPoint start = dialog.pos();

    QTest::mousePress(&dialog, Qt::LeftButton, {}, QPoint(300, 20));
    QTest::mouseMove(&dialog, QPoint(330, 40));
    // The points are relative to the dialog, which has already moved by now, so this one lies
    // further on the screen than the last move did. The expected offset is that of the move alone:
    // the release must add nothing.
    QTest::mouseRelease(&dialog, Qt::LeftButton, {}, QPoint(330, 40));
    EXPECT_EQ(dialog.pos(), start + QPoint(30, 20));

    // Over the caption's label the band still moves it.
    const QPoint second = dialog.pos();
    QTest::mousePress(&dialog, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseMove(&dialog, QPoint(10, 15));
    QTest::mouseRelease(&dialog, Qt::LeftButton, {}, QPoint(10, 15));
    EXPECT_EQ(dialog.pos(), second + QPoint(-10, -5));

    // Below the caption nothing moves.
    const QPoint third = dialog.pos();
    QTest::mousePress(&dialog, Qt::LeftButton, {}, QPoint(300, 60));
    QTest::mouseMove(&dialog, QPoint(330, 80));
    QTest::mouseRelease(&dialog, Qt::LeftButton, {}, QPoint(330, 80));
    EXPECT_EQ(dialog.pos(), third);
}

TEST_F(WidgetSetTest, TheCloseButtonCancels)
{
    TestDialog dialog;
    const int result = runModal(dialog, [&] { QTest::mouseClick(dialog.GetCloseButton(), Qt::LeftButton); });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dialog.cancels, 1);
    EXPECT_EQ(dialog.destroys, 1);
    // The window's end comes before DoModal returns, while the dialog object lives on. Button
    // pointers taken during a run must not be used after it.
    EXPECT_FALSE(dialog.IsInitialized());
    EXPECT_EQ(dialog.GetCloseButton(), nullptr) << "the caption buttons go with the window";
}

TEST_F(WidgetSetTest, TheMaximiseButtonTogglesAndTheMinimiseButtonMinimises)
{
    TestDialog dialog;
    // OnInitDialog reads both flags, so they are set before show() brings the dialog up.
    dialog.showMaximize = true;
    dialog.showMinimize = true;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.GetMaximizeButton()->geometry(), QRect(443, 5, 25, 25));
    EXPECT_EQ(dialog.GetMinimizeButton()->geometry(), QRect(418, 5, 25, 25));

    QTest::mouseClick(dialog.GetMaximizeButton(), Qt::LeftButton);
    // The window system may carry out a change of state later than the click, so the test waits
    // for it, for up to ten seconds, before it looks at the button and the layout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isMaximized(); }, 10000));
    EXPECT_TRUE(dialog.GetMaximizeButton()->GetChecked());
    EXPECT_EQ(closeRect(dialog).x(), dialog.width() - 2 - 5 - 25);

    QTest::mouseClick(dialog.GetMaximizeButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isMaximized(); }, 10000));
    EXPECT_FALSE(dialog.GetMaximizeButton()->GetChecked());

    // Minimising comes last, as the steps before it need the dialog on the screen to be clicked
    // and measured.
    QTest::mouseClick(dialog.GetMinimizeButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isMinimized(); }, 10000));
}

TEST_F(WidgetSetTest, EnterEndsThroughOnOkAndEscThroughOnCancel)
{
    // The same object goes through three runs and its counters are not reset, so the expected
    // counts add up from run to run.
    TestDialog dialog;
    EXPECT_EQ(runModal(dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Return); }), IDOK);
    EXPECT_EQ(dialog.oks, 1);
    EXPECT_EQ(runModal(dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); }), IDCANCEL);
    EXPECT_EQ(dialog.cancels, 1);
    // Each run initialised it again and destroyed it at its end.
    EXPECT_EQ(dialog.inits, 2);
    EXPECT_EQ(dialog.destroys, 2);

    // A dialog whose OnOK does not end it stays open on Enter.
    dialog.okEnds = false;
    // Enter on the keypad reaches OnOK too, which raises the count to 2 without ending the run.
    // The step then has to close the dialog itself, or DoModal would not return.
    const int result = runModal(dialog, [&] {
        QTest::keyClick(&dialog, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(dialog.oks, 2);
        EXPECT_TRUE(dialog.isVisible());
        dialog.close(); // a close request cancels
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dialog.cancels, 2);
}

TEST_F(WidgetSetTest, AnEscapeDeliveredWhileTheDialogInitialisesEndsTheRunOnceItIsUp)
{
    TestDialog dialog;
    dialog.deliverDuringInit = true;
    // Queued before DoModal, the key press waits until OnInitDialog processes events, and so
    // arrives while initDone is still false.
    QTimer::singleShot(0, &dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); });
    // Turns a run left in its loop with nothing shown into a failure instead of a hang.
    QTimer guard;
    guard.setSingleShot(true);
    // The qualified call goes straight to QDialog and passes over any override. Its result of -1
    // differs from IDCANCEL, so the check on DoModal fails if the guard had to step in.
    QObject::connect(&guard, &QTimer::timeout, &dialog, [&] { dialog.QDialog::done(-1); });
    guard.start(10000);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Left running, the guard could fire during the second run below and end that one with -1.
    guard.stop();
    EXPECT_EQ(dialog.cancels, 1);
    EXPECT_EQ(dialog.inits, 1);
    EXPECT_EQ(dialog.destroys, 1);
    EXPECT_FALSE(dialog.destroyedMidInit) << "the end waited for the initialisation";
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.IsInitialized());

    // The next run is an ordinary one.
    dialog.deliverDuringInit = false;
    EXPECT_EQ(runModal(dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Return); }), IDOK);
    EXPECT_EQ(dialog.inits, 2);
    EXPECT_EQ(dialog.destroys, 2);
}

TEST_F(WidgetSetTest, ADialogLooksAsItsColoursSay)
{
    TestDialog dialog;
    dialog.Create();
    dialog.resize(300, 200);
    dialog.SetBorderWidth(2);
    dialog.SetBorderColor(RGB(0, 0, 0));
    dialog.SetCaptionHeight(30);
    // The probes sit on the edges of each area at 300 x 200 with border 2. Column 1 is the last of
    // the left border; the painted caption covers 30 rows below the top border, 2 to 31, so row 32
    // is already the background; and 298, 198 is where the right and bottom borders begin.
    const QImage shot = dialog.grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(1, 100)), QColor(0, 0, 0));
    EXPECT_EQ(QColor(shot.pixel(100, 2)), QColor(0x18, 0x80, 0xC4));
    EXPECT_EQ(QColor(shot.pixel(100, 31)), QColor(0x18, 0x80, 0xC4));
    EXPECT_EQ(QColor(shot.pixel(100, 32)), QColor(255, 255, 255));
    EXPECT_EQ(QColor(shot.pixel(298, 198)), QColor(0, 0, 0));
}

} // namespace
