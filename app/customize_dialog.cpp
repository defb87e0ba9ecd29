/*
 * Builds the customize sheet and keeps the edited shortcuts in a map of its own until the caller
 * reads them. The menu is flattened into commands, and each becomes a tree row with a key editor
 * in column 1. A finished edit and the clear button both end in assign, which changes the map
 * first and then brings the editors into line with it. The map is the authority; the editors only
 * display it.
 */
#include "app/customize_dialog.h"

#include "app/command_bars.h"
#include "uibase/language.h"
#include "uibase/resources.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequenceEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qor
{
namespace
{
constexpr UINT kRecentFilesPlaceholder = 57616;

// Walks depth first, so a submenu's commands appear where the submenu stands. The category is
// passed down unchanged: a command two levels below File is still listed under File.
void collect(QMenu* menu, const QString& category, std::vector<MenuCommand>& out)
{
    for (QAction* a : menu->actions()) {
        if (a->menu()) {
            collect(a->menu(), category, out);
            continue;
        }
        const UINT id = menuCommandId(a);
        // Actions whose id is 0 have no command to bind a key to and are left out.
        if (id != 0 && id != kRecentFilesPlaceholder)
            out.push_back({category, qor::plainCaption(a->text()), id});
    }
}
} // namespace

std::vector<MenuCommand> menuCommands(QMenu* menu)
{
    std::vector<MenuCommand> out;
    // An action placed directly on the menu bar, without a popup, contributes nothing.
    for (QAction* popup : menu->actions())
        if (popup->menu()) collect(popup->menu(), qor::plainCaption(popup->text()), out);
    return out;
}
} // namespace qor

CCustomizeDialog::CCustomizeDialog(QMenu* menu, std::map<UINT, QString> shortcuts,
                                   const qor::BarOptions& options, std::vector<qor::PaletteCategory> palette,
                                   QWidget* parent)
    : QDialog(parent), m_pages(new QTabWidget(this)), m_tree(new QTreeWidget),
      m_options(new CustomizeOptionsPage(options)), m_commands(new CustomizeCommandsPage(std::move(palette)))
{
    setWindowTitle(language_loadstringa("IDS_CUSTOMIZE_TITLE"));
    m_pages->addTab(makeKeyboardPage(menu, std::move(shortcuts)),
                    language_loadstringa("IDS_CUSTOMIZE_PAGE_KEYBOARD"));
    m_pages->addTab(m_options, language_loadstringa("IDS_CUSTOMIZE_PAGE_OPTIONS"));
    m_pages->addTab(m_commands, language_loadstringa("IDS_CUSTOMIZE_PAGE_COMMANDS"));

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(language_loadstringa("IDOK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(language_loadstringa("IDCANCEL"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addWidget(buttons);
    resize(540, 580);
}

QWidget* CCustomizeDialog::makeKeyboardPage(QMenu* menu, std::map<UINT, QString> shortcuts)
{
    auto* page = new QWidget;
    m_tree->setColumnCount(2);
    m_tree->setHeaderLabels(
        {language_loadstringa("IDS_CUSTOMIZE_COMMAND"), language_loadstringa("IDS_CUSTOMIZE_SHORTCUT")});
    m_tree->setRootIsDecorated(true);
    QTreeWidgetItem* group = nullptr;
    for (const qor::MenuCommand& c : qor::menuCommands(menu)) {
        // A new group starts when the category differs from the previous command's. This relies on
        // menuCommands returning a popup's commands consecutively; neighbouring popups with equal
        // captions would share one group.
        if (!group || group->text(0) != c.category) {
            group = new QTreeWidgetItem(m_tree, {c.category});
            // Without the selectable flag a heading can't be selected by a click.
            group->setFlags(Qt::ItemIsEnabled);
            group->setExpanded(true);
        }
        auto* item = new QTreeWidgetItem(group, {c.caption});
        item->setData(0, Qt::UserRole, c.command);
        // Indexing the map inserts an empty string for a command without a shortcut, so it gets an
        // empty editor and an empty entry in m_shortcuts.
        auto* editor = new QKeySequenceEdit(QKeySequence(shortcuts[c.command]), m_tree);
        m_tree->setItemWidget(item, 1, editor);
        m_editors[c.command] = editor;
        m_shortcuts[c.command] = shortcuts[c.command];
        // The lambda outlives this iteration, so it takes the id by value instead of a reference
        // to c.
        const UINT command = c.command;
        connect(editor, &QKeySequenceEdit::editingFinished, this, [this, command, editor] {
            assign(command, editor->keySequence().toString(QKeySequence::PortableText));
        });
    }
    m_tree->expandAll();
    // The first command is the current one, for the clear button.
    if (m_tree->topLevelItemCount() > 0 && m_tree->topLevelItem(0)->childCount() > 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(0)->child(0));
    m_tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_tree->header()->setStretchLastSection(true);

    auto* clear = new QPushButton(language_loadstringa("IDS_CUSTOMIZE_CLEAR"), page);
    connect(clear, &QPushButton::clicked, this, &CCustomizeDialog::clearSelected);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(clear);
    bottom->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_tree);
    layout->addLayout(bottom);
    return page;
}

QKeySequenceEdit* CCustomizeDialog::editorOf(UINT command) const
{
    auto it = m_editors.find(command);
    return it == m_editors.end() ? nullptr : it->second;
}

void CCustomizeDialog::clearSelected()
{
    // Group rows carry no UserRole data, so clearing with a heading current, or with no current
    // row, changes nothing.
    const QTreeWidgetItem* item = m_tree->currentItem();
    const QVariant command = item ? item->data(0, Qt::UserRole) : QVariant();
    if (command.isValid()) assign(command.toUInt(), QString());
}

// Handles typed and cleared keys alike. If B is given the keys that A holds, the map loses A's
// entry text first, and the loop then empties A's editor as well.
void CCustomizeDialog::assign(UINT command, const QString& keys)
{
    qor::assignShortcut(m_shortcuts, command, keys);
    // Show what the assignment took from the other commands.
    for (const auto& [id, editor] : m_editors) {
        const QKeySequence shown(m_shortcuts[id]);
        // Only editors that differ are rewritten, with their signals held back so that the
        // correction isn't reported as another change.
        if (editor->keySequence() != shown) {
            const QSignalBlocker block(editor);
            editor->setKeySequence(shown);
        }
    }
}
