// The screenshot tests' picture of their own window on an X display: another program's window
// standing over it stays out, the pop-ups open over it come in. xcb on a display of its own,
// where the test places both windows itself.
#include "common/testing/window_shot.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace
{

// A top-level window of one colour at a place on the screen.
void paint(QWidget& w, const QColor& colour, const QRect& at)
{
    QPalette p = w.palette();
    p.setColor(QPalette::Window, colour);
    w.setPalette(p);
    w.setAutoFillBackground(true);
    w.setGeometry(at);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
}

TEST(WindowShot, MendedAWindowOverTheTestsOwnStaysOutOfItsPictureAndItsPopUpsComeIn)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the xcb platform";
    const QRect at(40, 40, 240, 160);
    QWidget own;
    ASSERT_NO_FATAL_FAILURE(paint(own, Qt::green, at));
    // Another test's window, shown later over the same place.
    QWidget other;
    ASSERT_NO_FATAL_FAILURE(paint(other, Qt::red, at));
    other.raise();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QCoreApplication::processEvents();
        return own.screen()
                   ->grabWindow(0, at.x(), at.y(), at.width(), at.height())
                   .toImage()
                   .pixelColor(120, 80) == QColor(Qt::red);
    })) << "the screen shows the other window there";

    QImage shot = qor::testing::windowShot(&own).toImage();
    EXPECT_EQ(shot.size(), at.size());
    EXPECT_EQ(shot.pixelColor(120, 80), QColor(Qt::green));

    // A menu open over the window, and a window of the test passed along, are in the picture.
    QWidget beside;
    ASSERT_NO_FATAL_FAILURE(paint(beside, Qt::blue, QRect(at.left(), at.bottom() + 1, 50, 50)));
    QMenu menu;
    menu.addAction(QStringLiteral("An item of the menu"));
    menu.popup(own.mapToGlobal(QPoint(200, 20)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    shot = qor::testing::windowShot(&own, {&beside}).toImage();
    const QRect area = at.united(menu.geometry()).united(beside.geometry());
    EXPECT_EQ(shot.size(), area.size());
    const QPoint inMenu = menu.geometry().center() - area.topLeft();
    EXPECT_EQ(shot.pixelColor(inMenu), menu.grab().toImage().pixelColor(menu.rect().center()));
    EXPECT_EQ(shot.pixelColor(beside.geometry().center() - area.topLeft()), QColor(Qt::blue));
    EXPECT_EQ(shot.pixelColor(at.center() - area.topLeft()), QColor(Qt::green));
}

} // namespace
