/*
 * Climbs the parent widgets from a window of the editor and posts the play state to the widget it
 * reaches.
 */
#include "motioneditor/shell/play_state.h"

#include "common/motion_editor.h"
#include "platform/message.h"

#include <QWidget>

namespace qor::motion
{

QWidget* playStateTarget(QWidget* from, int levels)
{
    QWidget* w = from;
    // Zero levels give from itself; a null from, or a chain that is too short, gives null.
    for (int i = 0; i < levels && w; ++i)
        w = w->parentWidget();
    return w;
}

bool postPlayState(QWidget* from, int levels, WPARAM state)
{
    QWidget* target = playStateTarget(from, levels);
    if (!target) return false;
    return qor::PostMessage(qor::windowHandle(target), WM_MSG_MOTION_PLAY_STATE, state, 0);
}

} // namespace qor::motion
