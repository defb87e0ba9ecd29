// Rules of the names and descriptions that the create-command-box dialog and the name dialog take,
// and of the type list of the create dialog.
#pragma once

#include "flowchart/records/port_info.h"

#include <QString>

namespace qor::flow
{

// In UTF-16 units, as the box record's name and description arrays and a port's name.
inline constexpr int kMaxBoxNameLength = 20;
inline constexpr int kMaxBoxDescriptionLength = 50;

// text cut to at most maxUnits UTF-16 units, never between the two halves of a character.
QString cutText(const QString& text, int maxUnits);

// The create dialog's type list, in display order: the language names of the items, and the box
// type each item makes. Item 1 (a motion box) is selected when the dialog opens.
inline constexpr const char* kNewBoxTypeNames[] = {"IDS_STRING_ROBOTACTION_FLOWCHART",
                                                   "IDS_STRING_ROBOTACTION_MOTION"};
inline constexpr int kNewBoxTypeInitialIndex = 1;
// FlowChart for item 0, Motion for item 1; -1 for any other index.
int newBoxType(int typeIndex);

// A new box needs a name; its description may be empty.
inline bool newBoxNameAccepted(const QString& name)
{
    return !name.isEmpty();
}

// What the name dialog is run for.
enum class NamePurpose {
    SaveToCommandBox, // the name becomes a template file's name
    Rename,           // the name becomes a node's caption
};

enum class NameCheck {
    Accepted,
    Empty,     // refused with the message "IDS_STRING_NAMEINPUTEMPTY"
    Forbidden, // holds a character the purpose does not take
};

// A template's file name is the box name: "/" and "\" would put the file elsewhere or hide it,
// so saving to a command box takes neither. A rename takes every character.
bool nameTakesCharacter(NamePurpose purpose, QChar c);
// Saving to a command box needs a name; a rename takes an empty one.
NameCheck checkName(NamePurpose purpose, const QString& name);

} // namespace qor::flow
