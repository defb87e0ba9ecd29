/*
 * Implements two pages that exchange plain data with their owner. The options page mirrors a
 * BarOptions value in its widgets: showOptions writes value to widgets silently, and read goes the
 * other way and emits the result. The commands page shows one palette category at a time and
 * translates list rows back into bar controls by position. Neither page changes the bars itself;
 * they emit signals and answer queries.
 */
#include "app/customize_pages.h"

#include "uibase/language.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// The list's images: the toolbar's at about two thirds, so that a row stays a line of text high.
constexpr QSize kListIconSize{29, 24};

QString text(const char* name)
{
    return language_loadstringa(name);
}

// An icon for every row, empty for commands without an image, so that the captions line up.
QIcon rowIcon(const QIcon& icon)
{
    // The transparent pixmap has the list's icon size, so it takes up the same width as a real
    // image.
    if (!icon.isNull()) return icon;
    QPixmap blank(kListIconSize);
    blank.fill(Qt::transparent);
    return QIcon(blank);
}
} // namespace

CustomizeOptionsPage::CustomizeOptionsPage(const qor::BarOptions& options, QWidget* parent)
    : QWidget(parent), m_options(options), m_large(new QCheckBox(text("IDS_CUSTOMIZE_LARGE_ICONS"))),
      m_tips(new QCheckBox(text("IDS_CUSTOMIZE_SCREEN_TIPS"))),
      m_keys(new QCheckBox(text("IDS_CUSTOMIZE_TIP_SHORTCUTS"))), m_text(new QComboBox)
{
    // In the order of qor::ToolbarText.
    m_text->addItems({text("IDS_CUSTOMIZE_TEXT_BELOW"), text("IDS_CUSTOMIZE_TEXT_BESIDE"),
                      text("IDS_CUSTOMIZE_ICONS_ONLY"), text("IDS_CUSTOMIZE_TEXT_ONLY")});
    auto* group = new QGroupBox(text("IDS_CUSTOMIZE_TOOLBAR_GROUP"), this);
    auto* box = new QVBoxLayout(group);
    box->addWidget(m_large);
    box->addWidget(m_tips);
    auto* keys = new QHBoxLayout;
    keys->addSpacing(20);
    keys->addWidget(m_keys);
    box->addLayout(keys);
    auto* form = new QFormLayout;
    form->addRow(text("IDS_CUSTOMIZE_TEXT_LABEL"), m_text);
    box->addLayout(form);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch();

    // The widgets are filled before the signals are connected, so building the page emits no
    // optionsChanged.
    showOptions(m_options);
    for (QCheckBox* check : {m_large, m_tips, m_keys})
        connect(check, &QCheckBox::toggled, this, &CustomizeOptionsPage::read);
    connect(m_text, &QComboBox::currentIndexChanged, this, &CustomizeOptionsPage::read);
}

// Replaces the stored options without emitting optionsChanged, so an owner can call it in response
// to that signal without starting a loop.
void CustomizeOptionsPage::setOptions(const qor::BarOptions& options)
{
    m_options = options;
    showOptions(options);
}

void CustomizeOptionsPage::showOptions(const qor::BarOptions& options)
{
    // All four blockers must be in place before the first setter. Otherwise setChecked on one box
    // would run read, which would store and emit a mix of new and old values.
    const QSignalBlocker b1(m_large), b2(m_tips), b3(m_keys), b4(m_text);
    m_large->setChecked(options.largeIcons);
    m_tips->setChecked(options.screenTips);
    m_keys->setChecked(options.shortcutsInTips);
    // The shortcut option depends on screen tips. Its box is greyed out without them but keeps its
    // check mark, so the choice returns when tips are switched on again.
    m_keys->setEnabled(options.screenTips);
    m_text->setCurrentIndex(int(options.text));
}

// Rebuilds the whole value from the widgets whichever of them changed, so each signal carries a
// complete set of options.
void CustomizeOptionsPage::read()
{
    m_options.largeIcons = m_large->isChecked();
    m_options.screenTips = m_tips->isChecked();
    m_options.shortcutsInTips = m_keys->isChecked();
    // A combo box without a selection reports -1, which is raised to 0, the first text style.
    m_options.text = qor::ToolbarText(std::max(0, m_text->currentIndex()));
    m_keys->setEnabled(m_options.screenTips);
    emit optionsChanged(m_options);
}

CustomizeCommandsPage::CustomizeCommandsPage(std::vector<qor::PaletteCategory> categories, QWidget* parent)
    : QWidget(parent), m_palette(std::move(categories)), m_categories(new QListWidget),
      m_commands(new QListWidget), m_reset(new QPushButton(text("IDS_CUSTOMIZE_RESET")))
{
    auto* hint = new QLabel(text("IDS_CUSTOMIZE_COMMANDS_HINT"));
    hint->setWordWrap(true);
    m_commands->setIconSize(kListIconSize);
    m_commands->setObjectName(QStringLiteral("commandList"));
    m_categories->setObjectName(QStringLiteral("categoryList"));
    // Rows are added in palette order and not sorted, because showCategory and controlOfRow use
    // the row number as an index into m_palette.
    for (const qor::PaletteCategory& c : m_palette)
        m_categories->addItem(c.caption);

    auto* lists = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(text("IDS_CUSTOMIZE_CATEGORIES")));
    left->addWidget(m_categories);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(text("IDS_CUSTOMIZE_COMMANDS")));
    right->addWidget(m_commands);
    lists->addLayout(left, 2);
    lists->addLayout(right, 3);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_reset);
    bottom->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addLayout(lists, 1);
    layout->addLayout(bottom);

    connect(m_categories, &QListWidget::currentRowChanged, this, &CustomizeCommandsPage::showCategory);
    connect(m_reset, &QPushButton::clicked, this, &CustomizeCommandsPage::resetRequested);
    // This comes after the connection on purpose: selecting row 0 triggers showCategory and fills
    // the command list for the first time.
    if (!m_palette.empty()) m_categories->setCurrentRow(0);
}

void CustomizeCommandsPage::showCategory(int row)
{
    m_commands->clear();
    // Row -1 means that no category is current; the command list then stays empty.
    if (row < 0 || row >= int(m_palette.size())) return;
    for (const qor::PaletteEntry& e : m_palette[size_t(row)].entries)
        new QListWidgetItem(rowIcon(e.icon), e.caption, m_commands);
}

// Combines the current category with the given command row. With category 1 current, row 2 yields
// the control of m_palette[1].entries[2]. Both indexes are checked, so a stale or negative row
// gives nullopt.
std::optional<qor::BarControl> CustomizeCommandsPage::controlOfRow(int row) const
{
    const int category = m_categories->currentRow();
    if (category < 0 || category >= int(m_palette.size())) return std::nullopt;
    const auto& entries = m_palette[size_t(category)].entries;
    if (row < 0 || row >= int(entries.size())) return std::nullopt;
    return entries[size_t(row)].control;
}
