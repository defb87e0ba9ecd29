/*
 * Feeds fake pointer, button and key events to the X server over a display connection of its own.
 * The constructor opens the connection and looks for XTest, and the input methods send nothing
 * unless both succeeded. Events sent are followed by sync(), which waits until the server has
 * processed them.
 */
#include "common/testing/x11_input.h"

// X headers define None, Bool and Status: after every other header.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace qor::testing
{

X11Input::X11Input() : m_display(XOpenDisplay(nullptr))
{
    int event = 0, error = 0, major = 0, minor = 0;
    // The order of the tests keeps XTestQueryExtension from getting a null display.
    m_xtest = m_display && XTestQueryExtension(m_display, &event, &error, &major, &minor);
}

X11Input::~X11Input()
{
    if (m_display) XCloseDisplay(m_display);
}

bool X11Input::usable(std::string* why) const
{
    if (why)
        *why = !m_display ? "the X display cannot be opened" : !m_xtest ? "the display has no XTest" : "";
    return m_display && m_xtest;
}

void X11Input::sync()
{
    XSync(m_display, False);
}

void X11Input::moveTo(QPoint global)
{
    if (!usable()) return;
    XTestFakeMotionEvent(m_display, DefaultScreen(m_display), global.x(), global.y(), CurrentTime);
    sync();
}

void X11Input::button(unsigned button, bool down)
{
    if (!usable()) return;
    XTestFakeButtonEvent(m_display, button, down ? True : False, CurrentTime);
    sync();
}

void X11Input::press(Button b)
{
    button(unsigned(b), true);
}

void X11Input::release(Button b)
{
    button(unsigned(b), false);
}

void X11Input::wheel(bool awayFromUser)
{
    // The wheel is buttons 4 (up) and 5 (down).
    const unsigned b = awayFromUser ? 4 : 5;
    button(b, true);
    button(b, false);
}

bool X11Input::typeCharacter(char c)
{
    if (!usable()) return false;
    const char name[2] = {c, 0};
    // Works for letters and digits, whose keysym names are the character itself; a character such
    // as '.' gives NoSymbol and ends in false unless the switch maps it.
    KeySym sym = XStringToKeysym(name);
    switch (c) { // keysyms whose names are not the character
    case '+':
        sym = XK_plus;
        break;
    case '-':
        sym = XK_minus;
        break;
    case '=':
        sym = XK_equal;
        break;
    case '_':
        sym = XK_underscore;
        break;
    case ' ':
        sym = XK_space;
        break;
    default:
        break;
    }
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(m_display, sym);
    if (!code) return false;
    // Group 0, level 0 is what the key gives without Shift. On a US map 'A' finds the key whose
    // first symbol is 'a', the two differ, and Shift is held around the key.
    const bool shift = XkbKeycodeToKeysym(m_display, code, 0, 0) != sym;
    const KeyCode shiftCode = XKeysymToKeycode(m_display, XK_Shift_L);
    if (shift) XTestFakeKeyEvent(m_display, shiftCode, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    if (shift) XTestFakeKeyEvent(m_display, shiftCode, False, CurrentTime);
    sync();
    return true;
}

} // namespace qor::testing
