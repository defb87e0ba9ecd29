/*
 * Fills a tree widget from the template folders on disk, swaps in language texts for the built-in
 * templates, and checks and writes template files. A fill recurses through the sub-folders, with
 * one FillState passed by reference through every level, and puts all folder items directly under
 * a single root. ShowBuiltInTemplateTexts runs after the fill, because it builds its text keys
 * from the names the fill gave the items. The entry lister is one setting shared by the whole
 * process, so replacing it changes every later listing until it is reset.
 */
#include "app/templatetree/template_files.h"

#include "uibase/helpers.h"
#include "uibase/language.h"

#include <QDir>
#include <QFile>
#include <QTreeWidget>

namespace qor::templatetree
{
namespace
{
EntryLister& lister()
{
    static EntryLister current;
    return current;
}
} // namespace

EntryLister defaultEntryLister()
{
    // Hidden and system entries are listed too, so they become items like any other file.
    return [](const QString& folder) {
        return QDir(folder).entryInfoList(
            QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
    };
}

void setEntryListerForTesting(EntryLister l)
{
    lister() = std::move(l);
}

QFileInfoList listEntries(const QString& folder)
{
    // An empty std::function tests false, so before a lister is set, or after null is set, the
    // default is used.
    return lister() ? lister()(folder) : defaultEntryLister()(folder);
}

void FillTemplateTree(QTreeWidget* tree, const QString& folder, const QString& rootText, FillState& state)
{
    if (state.firstItem) {
        state.root = new QTreeWidgetItem(tree, QStringList{rootText});
        state.folderItem = nullptr;
        state.lastFile = nullptr;
        state.firstItem = false;
    }
    // Counts the files since the last sub-folder at this level only; each recursive call has its
    // own count.
    int files = 0;
    for (const QFileInfo& entry : listEntries(folder)) {
        if (entry.isDir()) {
            FillTemplateTree(tree, entry.absoluteFilePath(), rootText, state);
            // The recursion has moved state.folderItem on to the sub-folder. With a file a, a
            // sub-folder s and a file c in that order, c would land under s if the count were not
            // reset; now it gets a second item for this folder.
            files = 0; // a file after the sub-folder starts a new folder item
            continue;
        }
        ++files;
        const QString name = entry.fileName();
        // Cuts a four-character ending: "Wave.abc" gives "Wave". The lower bound of 0 matters
        // because left() with a negative count returns the whole name.
        const QString text = name.left(std::max<qsizetype>(0, name.size() - 4));
        if (files == 1) {
            state.folderItem = new QTreeWidgetItem(state.root, QStringList{QFileInfo(folder).fileName()});
            state.lastFile = nullptr;
        }
        // Each file item goes after the folder item's last one, which is the one made before it:
        // appended, without looking for that item among the folder's thousands.
        state.lastFile = new QTreeWidgetItem(state.folderItem);
        state.lastFile->setText(0, text);
    }
}

QString templateItemName(const QTreeWidgetItem* item)
{
    if (!item) return QString();
    // Only items whose text was replaced carry the role; for the others the shown text still is
    // the file-system name.
    const QVariant name = item->data(0, kTemplateNameRole);
    return name.isValid() ? name.toString() : item->text(0);
}

QString templateTextName(const QStringList& names)
{
    QString key = QStringLiteral("IDS_TEMPLATE");
    for (const QString& name : names) {
        key += u'_';
        for (QChar c : name)
            key += c.unicode() < 128 && c.isLetterOrNumber() ? c.toUpper() : QChar(u'_');
    }
    return key;
}

namespace
{
// Shows the text of `key` in place of the item's own, keeping its name.
void showText(QTreeWidgetItem* item, const QString& key, bool withDescription)
{
    const QString text = GetLanguageMangr()->GetText(key);
    if (text.isEmpty()) return;
    // Must come before setText: on an item without the role, templateItemName reads the shown
    // text, which would by then be the translated one. On a second run the role is already set, so
    // the name survives.
    item->setData(0, kTemplateNameRole, templateItemName(item));
    item->setText(0, text);
    if (withDescription) item->setToolTip(0, GetLanguageMangr()->GetText(key + QLatin1String("_DESC")));
}
} // namespace

void ShowBuiltInTemplateTexts(QTreeWidgetItem* root)
{
    if (!root) return;
    const QString set = templateItemName(root);
    for (int i = 0; i < root->childCount(); ++i) {
        QTreeWidgetItem* folder = root->child(i);
        const QString folderName = templateItemName(folder);
        for (int j = 0; j < folder->childCount(); ++j) {
            QTreeWidgetItem* file = folder->child(j);
            showText(file, templateTextName({set, folderName, templateItemName(file)}), true);
        }
        showText(folder, templateTextName({set, folderName}), false);
    }
}

bool isAcceptableTemplateName(const QString& name)
{
    // ".." is refused anywhere in the name, so "a..b" fails as well.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.contains(QLatin1String("..")))
        return false;
    for (QChar c : name)
        if (c.category() == QChar::Other_Control) return false;
    return true;
}

bool writeTemplateFile(const QString& folder, const QString& name, const QString& extension, const char* data,
                       int32_t length)
{
    if (!data || length < 0 || !isAcceptableTemplateName(name)) return false;
    const QString dir = GetFileNameFromExePath(folder);
    if (!QDir().mkpath(dir)) return false;
    QFile file(dir + u'/' + name + extension);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // Writes are buffered, so a full disk may show only when close() flushes; that is why the
    // error is read after closing.
    const bool written = file.write(data, length) == length;
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

QString folderAndFileOf(const QString& path)
{
    const qsizetype last = path.lastIndexOf(u'/');
    if (last < 0) return path;
    // For "/Layer/motion/wave.abc" the last slash is at 13 and the one before it at 6, which
    // leaves "motion/wave.abc".
    const qsizetype before = last > 0 ? path.lastIndexOf(u'/', last - 1) : -1;
    if (before < 0) return path.mid(1);
    return path.mid(before + 1);
}

} // namespace qor::templatetree
