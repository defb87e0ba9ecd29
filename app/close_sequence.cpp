#include "app/close_sequence.h"

#include "platform/uibase/language.h"
#include "platform/uibase/message_box.h"

namespace
{

// Runs the checks of an active action component; false refuses the close.
bool mayClose(IRobotAction* action, const CloseHooks& hooks)
{
    if (action->IsPlaying()) {
        qor::AfxMessageBox(language_loadstringa("IDS_STRING_CLOSE_PLAYING_TIP"), MB_OK);
        return false;
    }
    if (!action->IsModified()) return true;
    switch (qor::AfxMessageBox(language_loadstringa("IDS_STRING_CLOSE_SAVE_TIP"),
                               MB_YESNOCANCEL | MB_ICONINFORMATION)) {
    case IDYES:
        // An unsaved action is never thrown away by a failed or cancelled save.
        return hooks.save && hooks.save();
    case IDNO:
        return true;
    default:
        return false;
    }
}

} // namespace

CloseOutcome RunCloseSequence(FrameComponents& components, const CloseHooks& hooks)
{
    if (!components.monitorRunning()) return CloseOutcome::Ignored;
    components.setMonitorRunning(false);
    if (hooks.action && !components.closing() && !mayClose(hooks.action, hooks)) {
        components.setMonitorRunning(true);
        return CloseOutcome::Refused;
    }
    // Only a close that goes ahead logs the user out.
    if (hooks.logOut) hooks.logOut();
    components.close(hooks.action);
    return CloseOutcome::GoAhead;
}
