// Where the frame pictures of a motion box lie, for the flow-chart editor that opens and deletes
// boxes and the motion editor that draws and reads the pictures.
//
// A box's folder below "Robot/ActionList" of the program folder is "Motion<node id>" for a box of
// the action's chart and "<chart key>/Motion<node id>" for a box of a chart keyed apart (an event
// handler's chart: "Event<type>"), so boxes of two charts that share a node id never share
// pictures. The folders are a cache, made again when missing and never stored in a document.
// The flow-chart editor hands the box it opens (node id and folder) to its motion editor, and
// writes the node id as "CurrentActionId" of section "Config" of "Robot/Config.ini" for readers
// outside the program.
//
// Rules: a chart key is empty or 1 to 32 ASCII letters and digits; the functions need no window.
#pragma once

#include <QString>
#include <QStringList>

namespace qor
{

inline bool isMotionChartKey(const QString& key)
{
    if (key.size() > 32) return false;
    for (QChar c : key)
        if (c.unicode() > 0x7f || !c.isLetterOrNumber()) return false;
    return true;
}

// The folder of box nodeId of the chart with that key; a key that is not one counts as empty.
inline QString motionBoxFolderName(const QString& chartKey, int nodeId)
{
    const QString box = QStringLiteral("Motion%1").arg(nodeId);
    return chartKey.isEmpty() || !isMotionChartKey(chartKey) ? box : chartKey + QLatin1Char('/') + box;
}

// The folder of the open box: the folder handed over with it when that is a folder of box nodeId
// (of any chart), else the action chart's folder of that box. A text that names another box,
// holds another form or leads elsewhere is not used.
inline QString currentMotionBoxFolderName(const QString& stored, int nodeId)
{
    const QStringList parts = stored.split(QLatin1Char('/'));
    const bool keyed = parts.size() == 2 && !parts.front().isEmpty() && isMotionChartKey(parts.front());
    if ((parts.size() == 1 || keyed) && parts.back() == QStringLiteral("Motion%1").arg(nodeId)) return stored;
    return motionBoxFolderName(QString(), nodeId);
}

} // namespace qor
