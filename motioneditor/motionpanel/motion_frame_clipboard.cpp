/*
 * Turns copied frames or a single value into bytes and back. Both directions go field by field
 * through putU32 and getU32, which fix the byte order whatever the machine, and the kind written
 * first decides what follows.
 */
#include "motioneditor/motionpanel/motion_frame_clipboard.h"

namespace qor::motion
{

namespace
{

void putU32(QByteArray& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

// Moves at forward only on success, so a failed read leaves the position unchanged.
bool getU32(const QByteArray& in, qsizetype& at, uint32_t* v)
{
    if (in.size() - at < 4) return false;
    *v = 0;
    for (int i = 0; i < 4; ++i)
        *v |= uint32_t(uchar(in[at + i])) << (8 * i);
    at += 4;
    return true;
}

} // namespace

QByteArray encodeMotionFrameClipboard(const MotionFrameClipboard& content)
{
    QByteArray out;
    putU32(out, content.kind);
    if (content.kind == MotionFrameClipboard::Value) {
        // The cast keeps the bit pattern: -1 is stored as FF FF FF FF and decodes to -1 again.
        putU32(out, uint32_t(content.value));
        return out;
    }
    putU32(out, uint32_t(content.records.size()));
    for (const QByteArray& record : content.records) {
        putU32(out, uint32_t(record.size()));
        out.append(record);
    }
    return out;
}

std::optional<MotionFrameClipboard> decodeMotionFrameClipboard(const QByteArray& bytes)
{
    qsizetype at = 0;
    MotionFrameClipboard content;
    if (!getU32(bytes, at, &content.kind)) return std::nullopt;
    if (content.kind == MotionFrameClipboard::Value) {
        uint32_t v = 0;
        if (!getU32(bytes, at, &v)) return std::nullopt;
        content.value = int32_t(v);
        return content;
    }
    if (content.kind != MotionFrameClipboard::Frames) return std::nullopt;
    uint32_t count = 0;
    // Frames without a readable count decode to an empty list, not to a failure.
    if (!getU32(bytes, at, &count)) return content;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t length = 0;
        if (!getU32(bytes, at, &length)) break;
        // Compared with the bytes left before anything is copied, in 64 bits so that a huge length
        // cannot turn negative.
        if (uint64_t(length) > uint64_t(bytes.size() - at)) break;
        content.records.push_back(bytes.mid(at, qsizetype(length)));
        at += qsizetype(length);
    }
    return content;
}

} // namespace qor::motion
