// Synthetic pointer, wheel and key input through the X server (XTest), for tests that drive a
// window QTest cannot reach: a foreign window embedded in a widget receives these as it would a
// user's. Tests that use it run with QT_QPA_PLATFORM=xcb and the CTest RESOURCE_LOCK
// "x11-pointer" (there is one pointer per display).
//
// Every call is on the display when it returns (XSync); the receiving client still has to read
// its events (pump its event loop).
#pragma once

#include <QPoint>

#include <string>

struct _XDisplay;

namespace qor::testing
{

class X11Input
{
public:
    enum Button { Left = 1, Middle = 2, Right = 3 };

    X11Input();
    ~X11Input();
    X11Input(const X11Input&) = delete;
    X11Input& operator=(const X11Input&) = delete;

    // The display is open and has the XTest extension; otherwise false with the reason.
    bool usable(std::string* why = nullptr) const;

    // Moves the pointer to a point of the screen (global coordinates).
    void moveTo(QPoint global);
    void press(Button button);
    void release(Button button);
    // One notch of the wheel: away from the user (up) or towards the user (down).
    void wheel(bool awayFromUser);
    // Presses and releases the key that types the character (with Shift when the keyboard
    // map needs it for that character). False when no key types it.
    bool typeCharacter(char c);

private:
    void button(unsigned button, bool down);
    void sync();

    ::_XDisplay* m_display = nullptr;
    bool m_xtest = false;
};

} // namespace qor::testing
