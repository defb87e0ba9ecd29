#include "app/command_bars.h"

#include <QDataStream>
#include <QIODevice>

namespace qor
{
namespace
{
constexpr quint32 kMagic = 0x51434231; // "QCB1"
constexpr quint32 kVersion = 1;
constexpr quint32 kMaxShortcuts = 4096;
} // namespace

std::map<UINT, QString> effectiveShortcuts(const CommandBarsState& state)
{
    std::map<UINT, QString> shortcuts;
    for (const Accelerator& a : kAccelerators80)
        shortcuts[a.command] = QString::fromLatin1(a.keys);
    for (const auto& [command, keys] : state.shortcuts)
        assignShortcut(shortcuts, command, keys);
    std::erase_if(shortcuts, [](const auto& entry) { return entry.second.isEmpty(); });
    return shortcuts;
}

void assignShortcut(std::map<UINT, QString>& shortcuts, UINT command, const QString& keys)
{
    if (!keys.isEmpty())
        for (auto& [other, otherKeys] : shortcuts)
            if (other != command && otherKeys == keys) otherKeys.clear();
    shortcuts[command] = keys;
}

QByteArray encodeCommandBars(const CommandBarsState& state)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kMagic << kVersion << state.toolbarVisible << quint32(state.shortcuts.size());
    for (const auto& [command, keys] : state.shortcuts)
        out << quint32(command) << keys;
    return bytes;
}

std::optional<CommandBarsState> decodeCommandBars(const QByteArray& bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0, version = 0, count = 0;
    CommandBarsState state;
    in >> magic >> version >> state.toolbarVisible >> count;
    if (in.status() != QDataStream::Ok || magic != kMagic || version != kVersion || count > kMaxShortcuts)
        return std::nullopt;
    for (quint32 i = 0; i < count; ++i) {
        quint32 command = 0;
        QString keys;
        in >> command >> keys;
        if (in.status() != QDataStream::Ok) return std::nullopt;
        state.shortcuts[UINT(command)] = keys;
    }
    if (!in.atEnd()) return std::nullopt;
    return state;
}

} // namespace qor
