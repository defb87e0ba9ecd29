/*
 * Cuts names to a length in UTF-16 units, turns a list position into a box type, and checks a name
 * character by character before asking whether it may be empty.
 */
#include "flowchart/flowcontrol/boxsettings/box_names.h"

namespace qor::flow
{

QString cutText(const QString& text, int maxUnits)
{
    if (maxUnits <= 0) return QString();
    if (text.size() <= maxUnits) return text;
    int n = maxUnits;
    // Reading at(n) is in range because the text is longer than n here. With 19 letters and a
    // two-unit character cut to 20, n drops to 19.
    if (text.at(n - 1).isHighSurrogate() && text.at(n).isLowSurrogate()) --n;
    return text.left(n);
}

int newBoxType(int typeIndex)
{
    switch (typeIndex) {
    case 0:
        return records::FlowChart;
    case 1:
        return records::Motion;
    default:
        return -1;
    }
}

bool nameTakesCharacter(NamePurpose purpose, QChar c)
{
    if (purpose == NamePurpose::Rename) return true;
    return c != u'/' && c != u'\\';
}

NameCheck checkName(NamePurpose purpose, const QString& name)
{
    for (QChar c : name)
        if (!nameTakesCharacter(purpose, c)) return NameCheck::Forbidden;
    if (purpose == NamePurpose::SaveToCommandBox && name.isEmpty()) return NameCheck::Empty;
    return NameCheck::Accepted;
}

} // namespace qor::flow
