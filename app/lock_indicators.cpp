// X11 headers define Status, Bool and None: they come after every Qt header.
#include "app/lock_indicators.h"

#include <QGuiApplication>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace qor
{
namespace
{
bool indicatorOn(Display* display, const char* name)
{
    const Atom atom = XInternAtom(display, name, True);
    if (atom == 0) return false;
    int on = 0;
    return XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr) && on;
}
} // namespace

LockIndicators readLockIndicators()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display) return {};
    return {indicatorOn(display, "Caps Lock"), indicatorOn(display, "Num Lock"),
            indicatorOn(display, "Scroll Lock")};
}

} // namespace qor
