// A built-in template as a drop reports it: named as the tree shows it.
#pragma once

#include <QByteArray>
#include <QString>

namespace qor::templatetree
{

// What a drop of the template file at path (absolute) reports: its bytes and its folder and
// file ("action/Salute.bbc").
struct DroppedTemplate {
    QByteArray bytes;
    QString folderAndFile;
};

// A template of the built-in sets whose tree item shows a language text is reported under that
// text, so that what the drop makes is named as the tree showed it: a motion or sub-chart box
// (".abc", which the chart names from its record) with the text as the box's name, a block group
// (".bbc", which the layer names from the file) with the text as the file's name. Anything else
// (a user's template, one without a text, logic and voice boxes, bytes that do not read) is
// reported as it is.
DroppedTemplate droppedAsShown(const QString& path, const QByteArray& bytes);

} // namespace qor::templatetree
