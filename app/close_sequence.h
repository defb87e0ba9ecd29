// The main frame's close: refused while an action plays, asks to save a modified action, then
// releases the components in their order. Window-free: the frame supplies the active action
// component and the save.
//
// Rules: user-interface thread. A close requested while another one runs (its question box is
// open, say) is ignored. Boxes go through the message-box service.
#pragma once

#include "app/frame_components.h"

#include <functional>

class IRobotAction;

enum class CloseOutcome {
    Ignored, // another close is under way
    Refused, // playing, Cancel, or the save failed: the window stays open
    GoAhead, // the components are released; the frame saves its layout and closes
};

struct CloseHooks {
    IRobotAction* action = nullptr; // the active view's component; null: no questions
    // The File Save command; true when the document was saved (false also for a cancelled
    // Save As of an untitled document).
    std::function<bool()> save;
    // Puts the login menu back to logged out and clears the logged-in flag.
    std::function<void()> logOut;
};

CloseOutcome RunCloseSequence(FrameComponents& components, const CloseHooks& hooks);

// The questions before the action of `action` is thrown away (a close, a new or an opened
// document): false after the playing text, Cancel, or a failed or cancelled save, and the action
// stays; true without an action, when it is unmodified, on No, or once `save` has saved it.
bool MayDiscardAction(IRobotAction* action, const std::function<bool()>& save);
