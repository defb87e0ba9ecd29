// Enter and Escape stop at an editor's windows: a field inside them that wants the key has taken
// it already, and a dialog around the editor must not close or press its default button.
#pragma once

#include <QKeyEvent>

namespace qor
{

// True (and the key taken) for Enter, Return and Escape.
inline bool swallowDialogKey(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        return true;
    default:
        return false;
    }
}

} // namespace qor
