// The clipboard record of the motion panel's frames, format "OptionsMotionDlg_CLIPBOARD"
// (little-endian): u32 kind; kind 1 (frames): u32 count, then count times u32 length and a block
// record of that length; kind 2 (one value): i32 value.
//
// Rules: no widgets; the decoder reads nothing past the bytes it is given. A record that does
// not fit entirely ends the list: the records before it are kept.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace qor::motion
{

inline QString motionFrameClipboardFormat()
{
    return QStringLiteral("OptionsMotionDlg_CLIPBOARD");
}

struct MotionFrameClipboard {
    enum Kind : uint32_t { Frames = 1, Value = 2 };
    uint32_t kind = Frames;
    std::vector<QByteArray> records; // kind 1: the block records in order
    int32_t value = 0;               // kind 2
};

QByteArray encodeMotionFrameClipboard(const MotionFrameClipboard& content);
// Nothing for fewer than 4 bytes, a kind other than 1 or 2, or a kind 2 without its value.
std::optional<MotionFrameClipboard> decodeMotionFrameClipboard(const QByteArray& bytes);

} // namespace qor::motion
