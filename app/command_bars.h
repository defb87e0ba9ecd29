// The command bars of the main frame: the "Standard" toolbar (toolbar 80), the keyboard
// accelerators (table 80) and the saved command-bar state "CommandBars" (toolbar shown or not,
// the shortcuts, toolbar options and bar layout the user customized). Window-free.
#pragma once

#include "app/bar_layout.h"
#include "common/qor_types.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <array>
#include <map>
#include <optional>

namespace qor
{

struct ToolbarButton {
    UINT command;
    bool groupStart; // a separator before it
    const char* textKey;
};

// Toolbar 80; each button's image is the resource library's icon of its command id.
inline constexpr std::array<ToolbarButton, 7> kToolbar80 = {{
    {57600, false, "ID_FILE_NEW"},
    {57601, false, "ID_FILE_OPEN"},
    {57603, false, "ID_FILE_SAVE"},
    {32773, true, "ID_DEVICE_CONNECT"},
    {32775, false, "ID_DEVICE_DISCONNECT"},
    {32780, false, "ID_SYSTEM_SETTING"},
    {32778, true, "ID_DEVICE_PLAY"},
}};
inline constexpr QSize kToolbarImageSize{42, 35};
// The recent files' place in the File menu: not a command the user places.
inline constexpr UINT kRecentFilesCommand = 57616;
inline constexpr char kToolbarName[] = "Standard";

struct Accelerator {
    UINT command;
    const char* keys; // QKeySequence's portable text
};
// Accelerator table 80.
inline constexpr std::array<Accelerator, 3> kAccelerators80 = {{
    {57600, "Ctrl+N"},
    {57601, "Ctrl+O"},
    {57603, "Ctrl+S"},
}};

// Keys of the application profile.
inline constexpr char kProfileCommandBars[] = "CommandBars";
inline constexpr char kProfileNormalLayout[] = "NormalLayout";

// How the toolbar's buttons show their caption.
enum class ToolbarText { BelowIcon = 0, BesideIcon = 1, IconOnly = 2, TextOnly = 3 };

// The options page of the customize sheet.
struct BarOptions {
    bool screenTips = true;       // tooltips on the toolbar's buttons
    bool shortcutsInTips = false; // "Save (Ctrl+S)"
    bool largeIcons = false;      // twice the images' size
    ToolbarText text = ToolbarText::BelowIcon;

    bool operator==(const BarOptions&) const = default;
};
// The toolbar's image size for the options.
QSize toolbarIconSize(const BarOptions& options);

struct CommandBarsState {
    bool toolbarVisible = true;
    // Command id -> shortcut (portable text; empty: none). Commands not listed keep their
    // accelerator.
    std::map<UINT, QString> shortcuts;
    BarOptions options;
    // The bars as the user arranged them; nothing: as shipped.
    std::optional<BarLayout> layout;

    bool operator==(const CommandBarsState&) const = default;
};

// The shortcut of every command that has one: table 80, replaced by the customized ones.
std::map<UINT, QString> effectiveShortcuts(const CommandBarsState& state);
// Gives command the keys and takes them from any other command that had them (one command per
// key sequence, or the keys would trigger neither).
void assignShortcut(std::map<UINT, QString>& shortcuts, UINT command, const QString& keys);

QByteArray encodeCommandBars(const CommandBarsState& state);
// Nothing for bytes that are not a state this program wrote (loaded silently: the defaults
// stay). States of earlier versions (toolbar and shortcuts only) load with the shipped layout
// and the default options.
std::optional<CommandBarsState> decodeCommandBars(const QByteArray& bytes);

// A menu caption without its mnemonic marks: "&File", "文件(&F)" -> "File", "文件".
QString plainCaption(QString caption);

} // namespace qor
