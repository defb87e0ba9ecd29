#include "actionlib/widgets/button_rules.h"

namespace
{

// Whether the hover look follows the cursor in this mode and checked state: always for a push
// button; for a toggle, the image button keeps following it while checked (its checked picture
// has a hover frame), the colour button does not (its pressed look is its checked look); a
// checked latch keeps its look.
bool followsCursor(ButtonKind kind, const ButtonFlags& f)
{
    switch (f.mode) {
    case kButtonPush:
        return true;
    case kButtonToggle:
        return kind == ButtonKind::Image || !f.checked;
    case kButtonLatch:
        return !f.checked;
    default:
        return false;
    }
}

} // namespace

ButtonReaction TrackButton(ButtonKind kind, ButtonEvent event, ButtonFlags& f)
{
    ButtonReaction r;
    auto switchTo = [&](int state) {
        f.state = state;
        r.redraw = true;
    };
    switch (event) {
    case ButtonEvent::SetCursor:
        if (f.armed && followsCursor(kind, f)) {
            switchTo(kButtonHover);
            f.armed = 0;
        }
        break;
    case ButtonEvent::MouseLeave:
        if (followsCursor(kind, f)) {
            switchTo(kButtonNormal);
            f.armed = 1;
        }
        break;
    case ButtonEvent::LButtonDown:
        if (f.mode == kButtonPush) {
            switchTo(kButtonPressed);
        } else if (f.mode == kButtonToggle || (f.mode == kButtonLatch && !f.checked)) {
            f.checked = !f.checked;
            if (f.checked) {
                switchTo(kButtonPressed);
            } else {
                switchTo(kButtonNormal);
                f.armed = 1;
            }
        }
        break;
    case ButtonEvent::LButtonUp:
        // The image button shows its hover frame again after every toggle; the colour button
        // keeps the pressed look of a checked toggle.
        if (f.mode == kButtonPush || (f.mode == kButtonToggle && (kind == ButtonKind::Image || !f.checked)))
            switchTo(kButtonHover);
        r.click = true; // every release, also on a latched button that was already checked
        break;
    }
    return r;
}

ButtonFrame ChooseButtonFrame(int mode, int state, int checked, int frameCount)
{
    ButtonFrame frame;
    frame.index = state;
    if (mode == kButtonToggle || mode == kButtonLatch) {
        frame.checkedImage = checked != 0;
        if (state == kButtonPressed) frame.index = 0;
    }
    if (frameCount < 2)
        frame.index = 0;
    else if (frameCount == 2 && frame.index == kButtonPressed)
        frame.index = 1;
    return frame;
}
