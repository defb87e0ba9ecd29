// Captions of template controls from the language texts.
#pragma once

class QWidget;

namespace qor::events
{

// The caption of control id of dialog (a label or a button) becomes the language text of name; a
// name without a text keeps the template's caption.
void relabel(QWidget* dialog, int id, const char* name);

} // namespace qor::events
