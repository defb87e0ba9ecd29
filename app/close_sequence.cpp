#include "app/close_sequence.h"

#include "uibase/language.h"
#include "uibase/message_box.h"

bool MayDiscardAction(IRobotAction* action, const std::function<bool()>& save)
{
    if (!action) return true;
    if (action->IsPlaying()) {
        qor::AfxMessageBox(language_loadstringa("IDS_STRING_CLOSE_PLAYING_TIP"), MB_OK);
        return false;
    }
    if (!action->IsModified()) return true;
    switch (qor::AfxMessageBox(language_loadstringa("IDS_STRING_CLOSE_SAVE_TIP"),
                               MB_YESNOCANCEL | MB_ICONINFORMATION)) {
    case IDYES:
        // An unsaved action is never thrown away by a failed or cancelled save.
        return save && save();
    case IDNO:
        return true;
    default:
        return false;
    }
}

CloseOutcome RunCloseSequence(FrameComponents& components, const CloseHooks& hooks)
{
    if (!components.monitorRunning()) return CloseOutcome::Ignored;
    components.setMonitorRunning(false);
    if (!components.closing() && !MayDiscardAction(hooks.action, hooks.save)) {
        components.setMonitorRunning(true);
        return CloseOutcome::Refused;
    }
    // Only a close that goes ahead logs the user out.
    if (hooks.logOut) hooks.logOut();
    components.close(hooks.action);
    return CloseOutcome::GoAhead;
}
