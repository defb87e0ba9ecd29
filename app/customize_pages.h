// The options and commands pages of the customize sheet. The commands page only lists what can
// be placed; the drags out of its list are the bars' customize mode's (bar_customizer.h).
// User-interface thread.
#pragma once

#include "app/bar_layout.h"
#include "app/command_bars.h"

#include <QIcon>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;

namespace qor
{
struct PaletteEntry {
    QIcon icon;
    QString caption;
    BarControl control;
};
struct PaletteCategory {
    QString caption;
    std::vector<PaletteEntry> entries;
};
} // namespace qor

class CustomizeOptionsPage : public QWidget
{
    Q_OBJECT

public:
    CustomizeOptionsPage(const qor::BarOptions& options, QWidget* parent = nullptr);

    const qor::BarOptions& options() const { return m_options; }
    void setOptions(const qor::BarOptions& options);

    QCheckBox* largeIcons() const { return m_large; }
    QCheckBox* screenTips() const { return m_tips; }
    QCheckBox* shortcutsInTips() const { return m_keys; }
    QComboBox* textStyle() const { return m_text; }

signals:
    // Each change, as it is made.
    void optionsChanged(const qor::BarOptions& options);

private:
    void read();
    void showOptions(const qor::BarOptions& options);

    qor::BarOptions m_options;
    QCheckBox* m_large;
    QCheckBox* m_tips;
    QCheckBox* m_keys;
    QComboBox* m_text;
};

class CustomizeCommandsPage : public QWidget
{
    Q_OBJECT

public:
    CustomizeCommandsPage(std::vector<qor::PaletteCategory> categories, QWidget* parent = nullptr);

    QListWidget* categoryList() const { return m_categories; }
    QListWidget* commandList() const { return m_commands; }
    QPushButton* resetButton() const { return m_reset; }
    // What the command list's row at index row places; nothing for no row.
    std::optional<qor::BarControl> controlOfRow(int row) const;

signals:
    void resetRequested();

private:
    void showCategory(int row);

    std::vector<qor::PaletteCategory> m_palette;
    QListWidget* m_categories;
    QListWidget* m_commands;
    QPushButton* m_reset;
};
