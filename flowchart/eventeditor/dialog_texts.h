// Captions of template controls from the language texts, and the keys the editor's windows keep
// to themselves.
#pragma once

class QKeyEvent;
class QWidget;

namespace qor::events
{

// The caption of control id of dialog (a label or a button) becomes the language text of name; a
// name without a text keeps the template's caption.
void relabel(QWidget* dialog, int id, const char* name);

// Accepts Enter and Escape, the keys that must not end a dialog hosting the editor's windows, and
// tells whether it did; any other key is left to the window.
bool swallowDialogEndKey(QKeyEvent* event);

} // namespace qor::events
