#include "app/templatetree/builtin_names.h"

#include "app/templatetree/template_files.h"
#include "flowchart/records/flow_chart_records.h"
#include "uibase/helpers.h"
#include "uibase/language.h"

#include <QDir>
#include <QFileInfo>

namespace qor::templatetree
{

namespace
{

// The language text the built-in tree shows for the template at path; empty for a path outside
// the built-in sets or a template without a text.
QString shownText(const QString& path)
{
    for (const char* set : {kFlowLayerDir, kMotionLayerDir}) {
        const QString root = GetFileNameFromExePath(QLatin1String(set)) + u'/';
        if (!path.startsWith(root)) continue;
        const QFileInfo file(path);
        // The tree's item is the file name without its extension.
        const QString name = file.fileName().chopped(4);
        const QString setName = QString::fromLatin1(set).section(u'/', -1);
        return GetLanguageMangr()->GetText(templateTextName({setName, file.dir().dirName(), name}));
    }
    return QString();
}

QByteArray renamedBox(const QByteArray& bytes, const QString& name)
{
    records::FlowChartRecords chart;
    const int32_t id = chart.readCommandBox(bytes.constData(), int(bytes.size()), 0, 0, 0);
    records::CBaseBlock* box = id ? chart.findBox(id) : nullptr;
    // Logic and voice boxes take their names from their kind when the drop makes them.
    if (!box || (box->type != records::Motion && box->type != records::FlowChart)) return bytes;
    box->setNameText(name);
    const QByteArray renamed = chart.writeCommandBox(0, id);
    return renamed.isEmpty() ? bytes : renamed;
}

} // namespace

DroppedTemplate droppedAsShown(const QString& path, const QByteArray& bytes)
{
    DroppedTemplate dropped{bytes, folderAndFileOf(path)};
    const QString text = shownText(path);
    if (text.isEmpty() || !isAcceptableTemplateName(text)) return dropped;
    if (path.endsWith(QLatin1String(".abc"))) {
        dropped.bytes = renamedBox(bytes, text);
    } else if (path.endsWith(QLatin1String(".bbc"))) {
        const QString folder = dropped.folderAndFile.section(u'/', 0, -2);
        dropped.folderAndFile = folder + u'/' + text + QLatin1String(".bbc");
    }
    return dropped;
}

} // namespace qor::templatetree
