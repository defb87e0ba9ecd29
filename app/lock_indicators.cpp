/*
 * Mirrors the X server's lock states in three status bar labels. addLockIndicators builds the
 * labels once, then a timer calls readLockIndicators four times a second and rewrites their texts.
 * Labels, timer and connection belong to the bar and end with it.
 */
#include "app/lock_indicators.h"

#include "common/qor_types.h"
#include "uibase/resources.h"

#include <QGuiApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

// X11 headers define Status, Bool and None: they come after every Qt header.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace qor
{
namespace
{
constexpr UINT kIndicatorTexts[] = {59137, 59138, 59139};
const char* const kIndicatorNames[] = {"indicatorCaps", "indicatorNum", "indicatorScroll"};
constexpr int kPollMs = 250;

bool indicatorOn(Display* display, const char* name)
{
    // With True the name is looked up but not created: a name the server does not know gives 0 and
    // counts as off.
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

void addLockIndicators(QStatusBar* bar)
{
    QLabel* labels[3];
    QString texts[3];
    for (int i = 0; i < 3; ++i) {
        texts[i] = loadString(kIndicatorTexts[i]);
        labels[i] = new QLabel(bar);
        labels[i]->setObjectName(QLatin1String(kIndicatorNames[i]));
        // Room for the text while it is off, so that the bar does not jump.
        labels[i]->setMinimumWidth(labels[i]->fontMetrics().horizontalAdvance(texts[i]) + 12);
        labels[i]->setAlignment(Qt::AlignCenter);
        bar->addPermanentWidget(labels[i]);
    }
    // Captures copies of both arrays, which are locals that are gone when the timer fires.
    auto update = [=] {
        const LockIndicators now = readLockIndicators();
        const bool on[] = {now.caps, now.num, now.scroll};
        for (int i = 0; i < 3; ++i)
            labels[i]->setText(on[i] ? texts[i] : QString());
    };
    auto* poll = new QTimer(bar);
    QObject::connect(poll, &QTimer::timeout, bar, update);
    poll->start(kPollMs);
    // Without this first run the labels would stay blank for 250 ms.
    update();
}

} // namespace qor
