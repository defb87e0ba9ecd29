// The dialog framework's data exchange of an integer edit field, which a dialog runs when OK is
// pressed: the field's text read as an integer and checked against a range, or refused with the
// framework's message.
//
// Rules:
// - User-interface thread only.
// - A refused field keeps the dialog open: the caller returns from its OK without closing.
#pragma once

#include "uibase/uibase_export.h"

#include <QString>

#include <optional>

class QLineEdit;
class QPlainTextEdit;

namespace qor
{

// The text as the framework reads an integer: blanks (spaces or tabs), an optional sign, decimal
// digits, blanks. A number past the int range reads as the nearest int, which a range check then
// refuses. Nothing for text that is no integer ("", "x", "12x", "1 2").
QOR_UIBASE_EXPORT std::optional<int> readDialogInt(const QString& text);

// Reads the field into value when it holds an integer from min to max (both included) and answers
// true. Otherwise shows the framework's message in a box over the field's window (the language
// text "AFX_IDP_PARSE_INT", or "AFX_IDP_PARSE_INT_RANGE" with %1 and %2 filled with min and max),
// gives the field the focus with its text selected, leaves value as it was and answers false.
QOR_UIBASE_EXPORT bool exchangeIntField(QLineEdit* field, int& value, int min, int max);

// The text limit of a multi-line edit field (a one-line field has QLineEdit::setMaxLength): from
// now on the field holds at most maxUnits UTF-16 units; what typing or pasting would put past the
// limit is dropped where it was put (never half a character), and text already there is cut.
QOR_UIBASE_EXPORT void limitText(QPlainTextEdit* field, int maxUnits);

} // namespace qor
