// The template folders under the program folder and the tree fill that shows them.
#pragma once

#include <QFileInfoList>
#include <QString>
#include <Qt>

#include <cstdint>
#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

namespace qor::templatetree
{

// Folders of the template sets, relative to the program folder.
inline constexpr const char* kFlowLayerDir = "Layer/FlowLayer";
inline constexpr const char* kMotionLayerDir = "Layer/motionLayer";
inline constexpr const char* kNewFlowDir = "Layer/newFlow";
inline constexpr const char* kNewMotionDir = "Layer/newMotion";

// Lists the entries of one folder (no dot entries). The default keeps the file system's own
// order; tests give a fixed one.
using EntryLister = std::function<QFileInfoList(const QString& folder)>;
EntryLister defaultEntryLister();
void setEntryListerForTesting(EntryLister lister); // null restores the default
QFileInfoList listEntries(const QString& folder);

// The handles shared by every level of one fill.
struct FillState {
    bool firstItem = true;
    QTreeWidgetItem* root = nullptr;
    QTreeWidgetItem* folderItem = nullptr;
    QTreeWidgetItem* lastFile = nullptr;
};

// Adds the root item (once), then one folder item under the root for each run of files in a
// folder; sub-folders are walked and flattened. A missing folder adds the root only.
void FillTemplateTree(QTreeWidget* tree, const QString& folder, const QString& rootText, FillState& state);

// What an item stands for in the file system (the set's root text, a folder's name, a template's
// file name without its extension), kept apart from the text it shows.
inline constexpr int kTemplateNameRole = Qt::UserRole + 1;
QString templateItemName(const QTreeWidgetItem* item);

// The built-in templates under their language texts: a folder item F of the set under root R
// shows the text named "IDS_TEMPLATE_<R>_<F>", a template T in it the text "IDS_TEMPLATE_<R>_<F>_<T>"
// with the text of that name + "_DESC" as its tooltip (names in upper case, other characters
// than letters and digits as "_"). Items without a text show their file-system names.
QString templateTextName(const QStringList& names);
void ShowBuiltInTemplateTexts(QTreeWidgetItem* root);

// A template name the user typed may only name a file inside its folder.
bool isAcceptableTemplateName(const QString& name);

// Writes bytes to folder/name+extension (folder relative to the program folder), making the
// folder first. False when the name is refused or the file cannot be written.
bool writeTemplateFile(const QString& folder, const QString& name, const QString& extension, const char* data,
                       int32_t length);

// The part of an absolute template path after its second-to-last "/": "motion/wave.abc".
QString folderAndFileOf(const QString& path);

} // namespace qor::templatetree
