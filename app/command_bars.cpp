/*
 * Turns the command-bar state into a byte array and back, and works out the shortcuts in force.
 * encodeCommandBars writes the fields in one fixed order, with a bar's controls as counted, nested
 * lists; decodeCommandBars reads them in the same order and gives up on the first value out of
 * bounds, so a caller gets a whole state or nothing. effectiveShortcuts lays the user's keys over
 * the built-in accelerators through assignShortcut, which keeps a key sequence on one command.
 */
#include "app/command_bars.h"

#include <QDataStream>
#include <QIODevice>
#include <QRegularExpression>

namespace qor
{
namespace
{
constexpr quint32 kMagic = 0x51434231; // "QCB1"
// 1: toolbar shown and shortcuts; 2: also the options and the bars' layout.
constexpr quint32 kVersion = 2;
// Checked before the loops, so a damaged count cannot start a huge read. The limit on controls
// applies to each list, not to the whole layout.
constexpr quint32 kMaxShortcuts = 4096;
constexpr quint32 kMaxControls = 1024;
// The menu bar, a menu, a menu in a menu.
constexpr int kMaxLevels = 3;

// Bits of one saved byte: screen tips with large icons give 1 + 4 = 5. Changed values would
// misread states already saved.
enum OptionFlag : quint8 { kScreenTips = 1, kShortcutsInTips = 2, kLargeIcons = 4 };

void writeControls(QDataStream& out, const std::vector<BarControl>& controls)
{
    out << quint32(controls.size());
    for (const BarControl& c : controls) {
        out << quint32(c.command) << qint32(c.popup) << c.caption << c.beginGroup;
        // Commands write an empty list too, so the reader needs no separate case for them.
        writeControls(out, c.items);
    }
}

bool readControls(QDataStream& in, std::vector<BarControl>& controls, int level)
{
    quint32 count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok || count > kMaxControls) return false;
    // Level 3 is reached for the controls of level 2, whose own count must be there but can only
    // be zero.
    if (count > 0 && level >= kMaxLevels) return false;
    for (quint32 i = 0; i < count; ++i) {
        BarControl c;
        quint32 command = 0;
        qint32 popup = 0;
        in >> command >> popup >> c.caption >> c.beginGroup;
        if (in.status() != QDataStream::Ok) return false;
        c.command = UINT(command);
        c.popup = popup;
        if (!readControls(in, c.items, level + 1)) return false;
        controls.push_back(std::move(c));
    }
    return true;
}
} // namespace

// Large icons turn 42 x 35 into 84 x 70.
QSize toolbarIconSize(const BarOptions& options)
{
    return options.largeIcons ? kToolbarImageSize * 2 : kToolbarImageSize;
}

QString plainCaption(QString caption)
{
    static const QRegularExpression mnemonic(QStringLiteral("\\(&.\\)"));
    // Removed with its brackets first; dropping only the & would leave "(F)" in the caption.
    caption.remove(mnemonic);
    return caption.remove(QLatin1Char('&')).trimmed();
}

std::map<UINT, QString> effectiveShortcuts(const CommandBarsState& state)
{
    std::map<UINT, QString> shortcuts;
    for (const Accelerator& a : kAccelerators80)
        shortcuts[a.command] = QString::fromLatin1(a.keys);
    // The user's entries come second so that they win: "Ctrl+N" given to 57601 clears the keys of
    // 57600. An entry with empty keys switches off a built-in accelerator and is then erased
    // below.
    for (const auto& [command, keys] : state.shortcuts)
        assignShortcut(shortcuts, command, keys);
    std::erase_if(shortcuts, [](const auto& entry) { return entry.second.isEmpty(); });
    return shortcuts;
}

void assignShortcut(std::map<UINT, QString>& shortcuts, UINT command, const QString& keys)
{
    // Empty keys mean no shortcut, which many commands may share, so nobody loses theirs.
    if (!keys.isEmpty())
        for (auto& [other, otherKeys] : shortcuts)
            if (other != command && otherKeys == keys) otherKeys.clear();
    shortcuts[command] = keys;
}

QByteArray encodeCommandBars(const CommandBarsState& state)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Fixed, so the format does not depend on the Qt release in use; the reader sets the same one.
    out.setVersion(QDataStream::Qt_6_0);
    out << kMagic << kVersion << state.toolbarVisible << quint32(state.shortcuts.size());
    for (const auto& [command, keys] : state.shortcuts)
        out << quint32(command) << keys;
    const BarOptions& o = state.options;
    const quint8 flags = (o.screenTips ? kScreenTips : 0) | (o.shortcutsInTips ? kShortcutsInTips : 0) |
                         (o.largeIcons ? kLargeIcons : 0);
    out << flags << quint8(o.text) << state.layout.has_value();
    if (state.layout) {
        writeControls(out, state.layout->toolbar);
        writeControls(out, state.layout->menuBar);
    }
    return bytes;
}

std::optional<CommandBarsState> decodeCommandBars(const QByteArray& bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0, version = 0, count = 0;
    CommandBarsState state;
    in >> magic >> version >> state.toolbarVisible >> count;
    // A short read shows in the status, so truncated bytes end here too.
    if (in.status() != QDataStream::Ok || magic != kMagic || version < 1 || version > kVersion ||
        count > kMaxShortcuts)
        return std::nullopt;
    for (quint32 i = 0; i < count; ++i) {
        quint32 command = 0;
        QString keys;
        in >> command >> keys;
        if (in.status() != QDataStream::Ok) return std::nullopt;
        state.shortcuts[UINT(command)] = keys;
    }
    if (version >= 2) {
        quint8 flags = 0, text = 0;
        bool hasLayout = false;
        in >> flags >> text >> hasLayout;
        // Tested before the cast below: a text of 4 or an unknown flag such as 8 rejects the
        // state.
        if (in.status() != QDataStream::Ok || text > quint8(ToolbarText::TextOnly) ||
            (flags & ~(kScreenTips | kShortcutsInTips | kLargeIcons)))
            return std::nullopt;
        state.options = {bool(flags & kScreenTips), bool(flags & kShortcutsInTips), bool(flags & kLargeIcons),
                         ToolbarText(text)};
        if (hasLayout) {
            BarLayout layout;
            // The toolbar's controls have no controls of their own: it counts as a menu in a menu.
            if (!readControls(in, layout.toolbar, kMaxLevels - 1) || !readControls(in, layout.menuBar, 0))
                return std::nullopt;
            // Only the structure has been checked; unknown commands and popup numbers are left to
            // sanitizeLayout.
            state.layout = std::move(layout);
        }
    }
    if (!in.atEnd()) return std::nullopt;
    return state;
}

} // namespace qor
