// Captions of template controls from the language texts.
#pragma once

class QWidget;

namespace qor::flow
{

// The caption of control id of dialog (a label or a button) becomes the language text of name.
void relabel(QWidget* dialog, int id, const char* name);

} // namespace qor::flow
