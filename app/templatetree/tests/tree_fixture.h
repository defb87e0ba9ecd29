// Shared pieces of the template tree tests: a recording frame and the tree as text pairs.
#pragma once

#include "app/templatetree/tree_dialogs.h"

#include <QByteArray>
#include <QDir>
#include <QPoint>
#include <QTreeWidget>

#include <string>
#include <utility>
#include <vector>

struct ChosenTemplate {
    QByteArray bytes;
    QPoint point;
    QString folderAndFile;
};

class RecordingTreeEvents : public ITreeNavigationEvent
{
public:
    bool OnTemplateChosen(const char* data, int32_t length, const QPoint* screenPoint,
                          QString folderAndFile) override
    {
        chosen.push_back({QByteArray(data, length), screenPoint ? *screenPoint : QPoint(), folderAndFile});
        return true;
    }
    std::vector<ChosenTemplate> chosen;
};

using TextPairs = std::vector<std::pair<std::string, std::string>>;

inline void collectPairs(QTreeWidgetItem* item, TextPairs& out)
{
    out.emplace_back(item->parent() ? item->parent()->text(0).toStdString() : std::string(),
                     item->text(0).toStdString());
    for (int i = 0; i < item->childCount(); ++i)
        collectPairs(item->child(i), out);
}

// Every item in pre-order as (parent text, text); the root's parent text is empty.
inline TextPairs treePairs(QTreeWidget* tree)
{
    TextPairs out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        collectPairs(tree->topLevelItem(i), out);
    return out;
}

// Entries by name, folders and files mixed, so a layout's order is fixed.
inline qor::templatetree::EntryLister byNameLister()
{
    return [](const QString& folder) {
        return QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    };
}
