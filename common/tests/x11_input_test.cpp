// The XTest input of the test kit reaches windows as a user's input does: a click, the wheel in
// both directions and typed characters that need Shift and that do not.
#include "common/testing/x11_input.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace
{

// Counts wheel events by the sign of the vertical angle; an event with a vertical angle of 0 would
// count as down.
class WheelCounter : public QWidget
{
public:
    int up = 0, down = 0;

protected:
    void wheelEvent(QWheelEvent* e) override { (e->angleDelta().y() > 0 ? up : down)++; }
};

TEST(X11Input, ClicksWheelsAndTypesIntoRealWindows)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "needs the xcb platform";
    qor::testing::X11Input input;
    std::string why;
    ASSERT_TRUE(input.usable(&why)) << why;

    QWidget top;
    auto* layout = new QVBoxLayout(&top);
    auto* button = new QPushButton(QStringLiteral("Press"));
    auto* edit = new QLineEdit;
    auto* wheel = new WheelCounter;
    wheel->setMinimumSize(100, 60);
    layout->addWidget(button);
    layout->addWidget(edit);
    layout->addWidget(wheel);
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
    // A line edit has the keyboard focus only in an active window, and the wait for hasFocus()
    // below depends on it.
    top.activateWindow();

    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    input.moveTo(button->mapToGlobal(button->rect().center()));
    input.press(qor::testing::X11Input::Left);
    input.release(qor::testing::X11Input::Left);
    // The input comes back through the X server as ordinary events, so the wait has to run the
    // event loop before the click can be counted.
    EXPECT_TRUE(QTest::qWaitFor([&] { return clicks == 1; }, 10000));

    // Wheel events go to the widget under the pointer. Two steps up against one down would expose
    // swapped directions, which would count 1 and 2.
    input.moveTo(wheel->mapToGlobal(wheel->rect().center()));
    input.wheel(true);
    input.wheel(true);
    input.wheel(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return wheel->up == 2 && wheel->down == 1; }, 10000))
        << wheel->up << " up, " << wheel->down << " down";

    input.moveTo(edit->mapToGlobal(edit->rect().center()));
    input.press(qor::testing::X11Input::Left);
    input.release(qor::testing::X11Input::Left);
    // Typed keys go to the widget with the focus, so typing waits until the click has moved it
    // here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }, 10000));
    // On a US layout "+" and "=" share a key, as do "-" and "_", so a Shift wrongly held or left
    // out changes the text.
    for (char c : std::string("a+-=_ B"))
        EXPECT_TRUE(input.typeCharacter(c)) << c;
    EXPECT_TRUE(QTest::qWaitFor([&] { return edit->text() == QStringLiteral("a+-=_ B"); }, 10000))
        << edit->text().toStdString();
    EXPECT_FALSE(input.typeCharacter('\x01'));
}

} // namespace
